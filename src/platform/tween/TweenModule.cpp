// The engine module that advances tweens after update, on game time.
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"

namespace eng {
namespace {
class TweenModule final : public Module {
 public:
  TweenModule() { Tween::clear(); }
  ~TweenModule() override { Tween::clear(); }
  const char* name() const override { return "tween"; }
  void afterUpdate() override { Tween::advance(Time::deltaTime()); }
};
}  // namespace

void installTweenModule(Engine& engine) {
  engine.addModule(std::make_unique<TweenModule>());
}

}  // namespace eng
