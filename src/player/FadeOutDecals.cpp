/*
 * Takes a pooled bullet mark from placement to return. InitializeDecal() restarts the clock and
 * restores the alpha that awake() read from the material; update() then writes alphaAt() into the
 * material until the mark's time is up. A reused mark needs InitializeDecal() again, because
 * startTime and the faded alpha carry over from its last use.
 */
#include "player/FadeOutDecals.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

TORVANE_REGISTER_COMPONENT(FadeOutDecals)

void FadeOutDecals::describe(eng::ClassBuilder<FadeOutDecals>& c) {
  c.field("markDuration", &FadeOutDecals::markDuration, "time fully visible; gone after twice this")
      .unit("s")
      .range(0, 3600);
  c.field("fadePerSecond", &FadeOutDecals::fadePerSecond, "alpha lost once the mark fades").unit("/s");
  c.field("parentObj", &FadeOutDecals::parentObj, "the pool object the mark returns under");
  c.op("InitializeDecal", &FadeOutDecals::InitializeDecal);
}

void FadeOutDecals::awake() {
  RendererComponent = gameObject().getComponentInChildren<eng::MeshRenderer>(true);
  if (eng::MeshRenderer* r = RendererComponent.get()) baseAlpha_ = r->material.color.a;
  if (!parentObj)
    if (eng::Transform* p = transform().parent()) parentObj = &p->gameObject();
}

float FadeOutDecals::alphaAt(float age) const {
  if (age <= markDuration) return baseAlpha_;
  // With the default settings and a base alpha of 1, age 10.25 gives 1 - 0.25 = 0.75, and from age
  // 11 the clamp holds it at 0.
  return std::clamp(baseAlpha_ - (age - markDuration) * fadePerSecond, 0.0f, 1.0f);
}

void FadeOutDecals::InitializeDecal() {
  startTime = eng::Time::time();
  if (eng::MeshRenderer* r = RendererComponent.get()) {
    tempColor = r->material.color;
    tempColor.a = baseAlpha_;
    r->material.color = tempColor;
  }
}

void FadeOutDecals::update() {
  float age = eng::Time::time() - startTime;
  if (eng::MeshRenderer* r = RendererComponent.get()) r->material.color.a = alphaAt(age);
  if (age >= 2.0f * markDuration) {
    if (eng::Object* p = parentObj.get()) transform().setParent(&p->transform(), true);
    // Local scale is relative to the parent, so it is reset after the reparenting, not before.
    transform().setLocalScale({1, 1, 1});
    gameObject().setActive(false);
  }
}
