torvane_module(host DEPS torvane_core torvane_ui)
