#pragma once
// The snowman: it keeps turned toward the player and stays hidden (ducked in the snow) while it is
// off screen or farther than `seeDistance`; seen within that distance it shows itself, and only then
// can a vehicle's suspension ("colSuspension") running into it blow it up.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflection.h"

namespace eng {
class Animator;
class MeshRenderer;
}  // namespace eng

class snowman : public eng::Component {
  TORVANE_COMPONENT(snowman, eng::Component)

 public:
  eng::Ref<eng::Object> targetObj;
  float seeDistance = 60.0f;
  eng::TemplateRef exploderObj;
  eng::Ref<eng::Animator> anim;     // the first below it
  std::string behaviour = "hidden";
  float n = 0;  // distance to the target
  bool isVisible = false;

  static void describe(eng::ClassBuilder<snowman>& c);
  void awake() override;
  void update() override;
  void onTriggerEnter(eng::Collider& other) override;
  void reset();

 private:
  eng::Ref<eng::MeshRenderer> rend_;
};
