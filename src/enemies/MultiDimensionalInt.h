#pragma once
// One wave of a WaveManager's table. Its four arrays run in parallel: element i belongs to the
// wave manager's spawner i.
#include <vector>

#include "platform/core/Reflection.h"

struct MultiDimensionalInt {
  std::vector<int> NpcCounts;
  std::vector<int> NpcLoads;
  std::vector<float> NpcDelay;
  std::vector<eng::TemplateRef> NpcTypes;

  static void describe(eng::RecordBuilder<MultiDimensionalInt>& b) {
    b.field("NpcCounts", &MultiDimensionalInt::NpcCounts, "characters each spawner creates in this wave");
    b.field("NpcLoads", &MultiDimensionalInt::NpcLoads, "most alive at once, per spawner");
    b.field("NpcDelay", &MultiDimensionalInt::NpcDelay, "time between two spawns, per spawner").unit("s");
    b.field("NpcTypes", &MultiDimensionalInt::NpcTypes, "character template, per spawner");
  }
  // The shortest of the four arrays: the number of spawners this wave can drive.
  size_t width() const {
    size_t w = NpcCounts.size();
    for (size_t n : {NpcLoads.size(), NpcDelay.size(), NpcTypes.size()}) w = n < w ? n : w;
    return w;
  }
};
