torvane_module(nav DEPS torvane_core torvane_physics Recast::Recast Recast::Detour Recast::DetourCrowd Recast::DetourTileCache)
