#include "objectives/ComputerDestroy.h"

#include "objectives/ExtraTask.h"
#include "platform/core/Object.h"
#include "platform/host/MiniMapMarker.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tween.h"

TORVANE_REGISTER_COMPONENT(ComputerDestroy)

void ComputerDestroy::describe(eng::ClassBuilder<ComputerDestroy>& c) {
  c.field("Firecomplete", &ComputerDestroy::Firecomplete, "the computer is destroyed");
  c.field("lcd", &ComputerDestroy::lcd, "the screen object (its renderers flicker, then go off)");
  c.field("MMIcon", &ComputerDestroy::MMIcon, "the computer's mini-map mark");
  c.field("fireEffect", &ComputerDestroy::fireEffect, "fire and smoke shown once destroyed");
  c.field("flickerSeconds", &ComputerDestroy::flickerSeconds, "the screen flickers this long")
      .unit("s")
      .range(0, 10);
  c.op("FireAtComputer", &ComputerDestroy::FireAtComputer);
}

void ComputerDestroy::start() {
  if (eng::Object* fire = fireEffect.get()) fire->setActive(false);
  ExtraTask::report(gameObject(), "intact");
}

void ComputerDestroy::setScreen(bool on) {
  screenOn_ = on;
  if (eng::Object* screen = lcd.get())
    for (auto* r : screen->getComponentsInChildren<eng::MeshRenderer>(true)) r->setEnabled(on);
}

void ComputerDestroy::FireAtComputer() {
  if (Firecomplete) return;
  Firecomplete = true;
  ExtraTask::complete("Target Destroy  ");
  eng::Ref<ComputerDestroy> self(this);
  // Each step of the tween toggles the screen; the end leaves it off.
  eng::Tween::value(
      gameObject(), 2.0f, 1.0f, flickerSeconds, eng::Ease::Linear,
      [self](float) {
        if (self) self->setScreen(!self->screenOn_);
      },
      [self](float) {
        if (self) self->setScreen(false);
      });
  if (eng::Object* fire = fireEffect.get()) fire->setActive(true);
  ExtraTask::removeMarker(MMIcon.get());
  ExtraTask::report(gameObject(), "destroyed", true);
}
