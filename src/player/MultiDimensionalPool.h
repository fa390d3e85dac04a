#pragma once
// One entry of the object pool: a template, how many copies of it the scene makes at start, and the
// copies themselves in creation order, handed out in turn.
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

struct MultiDimensionalPool {
  eng::TemplateRef templateObject;
  int poolSize = 0;
  int nextActive = 0;
  bool ignorePlayerCollision = false;
  std::vector<eng::Ref<eng::Object>> pooledObjs;  // made at start, not content

  static void describe(eng::RecordBuilder<MultiDimensionalPool>& b) {
    b.field("templateObject", &MultiDimensionalPool::templateObject, "what is copied");
    b.field("poolSize", &MultiDimensionalPool::poolSize, "number of copies").range(0, 4096);
    b.field("nextActive", &MultiDimensionalPool::nextActive, "copy handed out next");
    b.field("ignorePlayerCollision", &MultiDimensionalPool::ignorePlayerCollision,
            "copies never collide with the player's capsule");
  }
};
