torvane_module(render DEPS torvane_core SDL2::SDL2 OpenGL::GL PkgConfig::STB)
