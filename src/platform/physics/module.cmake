torvane_module(physics DEPS torvane_core PkgConfig::BULLET)
