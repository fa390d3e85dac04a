torvane_module(audio DEPS torvane_core OpenAL::OpenAL)
