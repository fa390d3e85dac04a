/*
 * Pulses the material's glow through two tweens that start each other when they end, and raises
 * the mines warning when the player comes near. SetPower receives the tweened values, while update
 * finds the player and measures the distance. The warning flag lives in PlayerPref and is shared,
 * so the first light to notice the player speaks for the others.
 */
#include "world/MineLight.h"

#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tween.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(MineLight)

void MineLight::describe(eng::ClassBuilder<MineLight>& c) {
  c.field("warnDistance", &MineLight::warnDistance, "the player this close raises the mines warning")
      .unit("m")
      .range(0, 1000);
  c.field("pulseSeconds", &MineLight::pulseSeconds, "one rise or fall of the glow").unit("s").range(0.01, 60);
  c.field("warningText", &MineLight::warningText, "notice text when the mission has no mines notice of its own");
  c.op("PulseUp", &MineLight::PulseUp);
  c.op("PulseDown", &MineLight::PulseDown);
  c.op("SetPower", &MineLight::SetPower);
}

void MineLight::awake() {
  rend = getComponent<eng::MeshRenderer>();
  // Kept unscaled because SetPower multiplies it afresh each time; scaling the current colour
  // instead would fade it toward black.
  if (eng::MeshRenderer* r = rend.get()) baseEmission_ = r->material.emission;
  if (eng::Object* p = eng::World::instance().find("FPS Player")) Target = p;
  PulseUp();
}

void MineLight::PulseUp() {
  // Both operations are looked up by the names registered in describe, so a rename has to be made
  // in both places. A full rise and fall takes twice `pulseSeconds`, 0.7 s by default.
  eng::Tween::value(gameObject(), 0.25f, 1.0f, pulseSeconds, eng::Ease::InOutCubic, "SetPower", "PulseDown");
}

void MineLight::PulseDown() {
  eng::Tween::value(gameObject(), 1.0f, 0.25f, pulseSeconds, eng::Ease::InOutCubic, "SetPower", "PulseUp");
}

void MineLight::SetPower(float v) {
  eng::MeshRenderer* r = rend.get();
  if (!r) return;
  r->material.setFloat("_InnerColorPower", v);
  // Our renderer shows the power as the glow's strength.
  r->material.emission = eng::Color{baseEmission_.r * v, baseEmission_.g * v, baseEmission_.b * v, baseEmission_.a};
}

void MineLight::update() {
  // The mission's content is built before the player rig is active: look again until it is found.
  if (!Target)
    if (eng::Object* p = eng::World::instance().find("FPS Player")) Target = p;
  eng::Object* t = Target.get();
  if (!t) return;
  playerDistance = glm::distance(transform().position(), t->transform().position());
  if (!PlayerPref::isMinesTextShow && playerDistance <= warnDistance) {
    // Set before the notice is sent, and it stays set even if no GP_Manager is found.
    PlayerPref::isMinesTextShow = true;
    eng::RunReport::set("events.mines_warning", static_cast<double>(eng::Time::timeSinceLevelLoad()));
    // The in-mission notices slide their mines notice in; without one the objective notice says it.
    if (eng::Object* gp = eng::World::instance().find("GP_Manager"))
      if (!gp->broadcastMessage("MinesNearby_in")) gp->sendMessage("ExtraTaskCompleteShow", eng::Value(warningText));
  }
}
