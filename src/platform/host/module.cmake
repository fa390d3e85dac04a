torvane_module(host DEPS torvane_core torvane_ui torvane_store)
