#pragma once
// Shows a character's health bar only while the main camera is within `showDistance` of it, and
// answers whether a point lies inside the main camera's view.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace eng {
class Camera;
}

class EnemyVisible : public eng::Component {
  TORVANE_COMPONENT(EnemyVisible, eng::Component)

 public:
  eng::Ref<eng::Object> Target;     // own
  eng::Ref<eng::Object> HealthBar;
  eng::Ref<eng::Camera> mainCamera;  // of "Main Camera"
  bool isEnemyVisible = true;        // not used by the logic
  float playerDistance = 0;
  float showDistance = 15.0f;

  static void describe(eng::ClassBuilder<EnemyVisible>& c);
  void awake() override;
  void update() override;
  bool I_Can_See(const eng::Vec3& point) const;
};
