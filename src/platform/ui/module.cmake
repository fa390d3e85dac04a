torvane_module(ui DEPS torvane_core torvane_render torvane_tween PkgConfig::IMGUI SDL2::SDL2 OpenGL::GL)
