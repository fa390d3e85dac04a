#include "platform/anim/AnimModule.h"

#include <vector>

#include "platform/anim/AnimPose.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/core/Time.h"

namespace eng {
namespace {
class AnimModule final : public Module {
 public:
  const char* name() const override { return "anim"; }
  void afterUpdate() override {
    const float dt = Time::deltaTime();
    // Copies as handles: events may enable, disable or destroy components while we walk.
    work_.clear();
    for (Animation* a : Animation::active()) work_.emplace_back(a);
    for (auto& r : work_)
      if (auto* a = static_cast<Animation*>(r.get()); a && a->isActiveAndEnabled()) a->step(dt);
    work_.clear();
    for (Animator* a : Animator::active()) work_.emplace_back(a);
    for (auto& r : work_)
      if (auto* a = static_cast<Animator*>(r.get()); a && a->isActiveAndEnabled()) a->step(dt);
  }

 private:
  std::vector<Ref<Component>> work_;
};
}  // namespace

void installAnimModule(Engine& engine) {
  // Referencing the classes keeps their registration in a static link.
  (void)Animation::staticClass();
  (void)Animator::staticClass();
  // A drawn frame reads every transform; poses that wait for a reader pay off only headless.
  AnimPose::setDeferred(engine.config().headless);
  engine.addModule(std::make_unique<AnimModule>());
}

}  // namespace eng
