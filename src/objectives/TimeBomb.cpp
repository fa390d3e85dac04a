/*
 * Runs a bomb that the player defuses by looking at it from nearby. Each frame update advances the
 * clock and lamp, then casts a ray from the view; the ray's result starts or stops a tween that
 * counts `defusetime` down to 1. The tween's steps redraw the dash bar, and its end marks the bomb
 * defused, counts the task and schedules the closing effects. From then on `IsDifuseBump` stops
 * update, so neither the clock nor the look ray touches the bomb again.
 */
#include "objectives/TimeBomb.h"

#include <cmath>

#include "mission/GP_manager.h"
#include "objectives/ExtraTask.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Format.h"
#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/host/MiniMapMarker.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/tween/Tween.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(TimeBomb)

void TimeBomb::describe(eng::ClassBuilder<TimeBomb>& c) {
  c.field("TxtTimeBump", &TimeBomb::TxtTimeBump, "3-D text of the bomb's clock");
  c.field("Bar", &TimeBomb::Bar, "3-D text of the defusing bar");
  c.field("RemainingTime", &TimeBomb::RemainingTime,
          "length of the bomb's countdown until the mission's length is taken")
      .unit("s");
  c.field("defusetime", &TimeBomb::defusetime,
          "defusing progress, counting down toward 1 while defusing; 6 takes 3 s")
      .range(1, 60);
  c.field("mainCamera", &TimeBomb::mainCamera, "the player's view (the weapon camera replaces it)");
  c.field("AsBombDifuse", &TimeBomb::AsBombDifuse, "the defused sound");
  c.field("SparkEffect", &TimeBomb::SparkEffect, "sparks shown after defusing");
  c.field("TxtDiffuse", &TimeBomb::TxtDiffuse, "text shown once the sparks are gone");
  c.field("MMIcon", &TimeBomb::MMIcon, "the bomb's mini-map mark");
  c.field("blinkLight", &TimeBomb::blinkLight, "lamp that blinks while the bomb counts");
  c.field("remainingTimeDelay", &TimeBomb::remainingTimeDelay, "delay after start before the length is taken")
      .unit("s");
  c.field("lookRange", &TimeBomb::lookRange, "reach of the look ray").unit("m").range(0.1, 100);
  c.field("defuseDistance", &TimeBomb::defuseDistance, "distance within which looking defuses")
      .unit("m")
      .range(0.1, 100);
  c.field("defuseRate", &TimeBomb::defuseRate, "defusing per unit of progress").unit("s").range(0.01, 10);
  c.field("sparkSeconds", &TimeBomb::sparkSeconds, "the sparks show this long before the defused text")
      .unit("s");
  c.field("removeDelay", &TimeBomb::removeDelay, "delay from defusing to removal").unit("s");
  c.field("blinkInterval", &TimeBomb::blinkInterval, "time per blink of the lamp").unit("s").range(0.05, 10);
  c.field("lookMask", &TimeBomb::lookMask, "layers the look ray can hit");
  c.field("lookTag", &TimeBomb::lookTag, "tag of the bomb's own collider");
  c.op("SetRemainingTime", &TimeBomb::SetRemainingTime);
  c.op("UpdateDefusingBomb", &TimeBomb::UpdateDefusingBomb);
  c.op("EndDefusingBomb", &TimeBomb::EndDefusingBomb);
  c.op("EndBomb", &TimeBomb::EndBomb);
}

void TimeBomb::start() {
  timer = 0;
  // The weapon camera wins over a camera set in the content, and the main camera is used only when
  // neither is there. Without any camera `Target` stays as it was, and lookStep does nothing while
  // it is empty.
  if (eng::Object* wc = eng::World::instance().find("Weapon Camera"))
    if (auto* cam = wc->getComponent<eng::Camera>()) mainCamera = cam;
  if (!mainCamera) mainCamera = eng::Camera::main();
  if (eng::Camera* cam = mainCamera.get()) Target = &cam->gameObject();
  if (SparkEffect) SparkEffect->setActive(false);
  if (TxtDiffuse) TxtDiffuse->setActive(false);
  // The name matches the op listed in describe. Until it runs, update leaves the clock text alone.
  invoke("SetRemainingTime", remainingTimeDelay);
  ExtraTask::report(gameObject(), "counting");
}

void TimeBomb::SetRemainingTime() {
  // The setting is in minutes: 3 gives 180 s.
  RemainingTime = PlayerPref::DefuseBombTime * 60.0f;
  remainingTimeSet_ = true;
  updateClock();
}

void TimeBomb::update() {
  // Keeps updateClock from writing over "STOP" on a defused bomb.
  if (IsDifuseBump) return;
  timer += eng::Time::deltaTime();
  blink();
  if (remainingTimeSet_) updateClock();
  lookStep();
}

void TimeBomb::updateClock() {
  // The mission's clock when a controller runs it: content built after the clock started (a
  // replay) would otherwise read more time than the mission has left.
  float elapsed = GP_manager::ins ? GP_manager::timer : timer;
  // With 180 s to run and 50 s elapsed, 130 s are left, split into 2 minutes and 10 seconds.
  // `temp` may go below zero; the two parts are held at 0.
  temp = RemainingTime - elapsed;
  minutes = std::floor(std::max(temp, 0.0f) / 60.0f);
  seconds = std::fmod(std::max(temp, 0.0f), 60.0f);
  if (eng::TextMesh* t = TxtTimeBump.get()) {
    t->setText(eng::fmt::minSec2(temp, eng::fmt::ClockRounding::Countdown));
    reportText("clock", t->text);
  }
}

void TimeBomb::reportText(const char* what, const std::string& text) const {
  // Keyed by object name, so bombs that share a name write to the same entries.
  eng::RunReport::set("bombs." + gameObject().name() + "." + what, text);
}

void TimeBomb::onDestroy() {
  eng::RunReport::set("bombs." + gameObject().name() + ".removed",
                      static_cast<double>(eng::Time::timeSinceLevelLoad()));
}

void TimeBomb::blink() {
  eng::Object* lamp = blinkLight.get();
  if (!lamp) return;
  blinkTimer_ += eng::Time::deltaTime();
  if (blinkTimer_ < blinkInterval) return;
  // Starting again from 0 drops any excess, so a long frame flips the lamp once. At 0.5 s per flip
  // a full on and off cycle takes about 1 s.
  blinkTimer_ = 0;
  lamp->setActive(!lamp->activeSelf());
}

bool TimeBomb::isOwnCollider(const eng::Object& hit) const {
  if (!hit.transform().isChildOf(transform())) return false;
  // The tag may sit on the collider's object or on a parent up to the bomb itself. The climb ends
  // at the bomb, so a tag on something above it doesn't count.
  for (const eng::Object* o = &hit; o; o = o->parent()) {
    if (o->compareTag(lookTag)) return true;
    if (o == &gameObject()) break;
  }
  return false;
}

void TimeBomb::lookStep() {
  eng::Object* view = Target.get();
  if (!view) return;
  const eng::Transform& cam = view->transform();
  playerDistance = glm::length(cam.position() - transform().position());
  // Starting needs the ray to hit the bomb within `lookRange`. Once started, a ray that hits
  // nothing doesn't interrupt while the view is nearer than `defuseDistance`.
  auto hit = eng::Physics::raycast(cam.position(), cam.forward(), lookRange,
                                   static_cast<eng::LayerMask>(lookMask), eng::QueryTriggers::Ignore);
  const bool near = playerDistance < defuseDistance;
  if (hit && hit->collider && isOwnCollider(hit->collider->gameObject())) {
    // The flag keeps a steady look from starting a new tween each frame.
    if (near && !IsStartDufusingBomp)
      startDefusing();
    else if (!near && IsStartDufusingBomp)
      stopDefusing();
  } else if (hit || !near) {
    // Another collider between the eye and the bomb, or the player walked off. Looking at the
    // sky (nothing hit) within reach keeps the defusing going.
    if (IsStartDufusingBomp) stopDefusing();
  }
}

void TimeBomb::startDefusing() {
  IsStartDufusingBomp = true;
  eng::Ref<TimeBomb> self(this);
  // The duration follows the progress left: from 6 it takes 6 * 0.5 = 3 s, and after a break at 4
  // it runs from 4 to 1 in 2 s. The callbacks hold a handle and test it, so they do nothing once
  // the bomb is gone.
  eng::Tween::value(
      gameObject(), defusetime, 1.0f, defusetime * defuseRate, eng::Ease::Linear,
      [self](float t) {
        if (self) self->UpdateDefusingBomb(t);
      },
      [self](float) {
        if (self) self->EndDefusingBomb();
      });
}

// `defusetime` is left at its last value, which is what lets the next look resume instead of
// starting over.
void TimeBomb::stopDefusing() {
  eng::Tween::stop(gameObject());
  IsStartDufusingBomp = false;
}

const char* TimeBomb::barFor(float t) {
  static const char* const kBars[] = {"", "-", "--", "---", "----", "-----", "------"};
  // Written as a negation so that NaN is refused too. Within range the fraction is cut off: 3.7
  // gives three dashes.
  if (!(t >= 0) || t >= 7) return nullptr;
  return kBars[static_cast<int>(t)];
}

void TimeBomb::UpdateDefusingBomb(float t) {
  // Stored even when no bar fits the value, since startDefusing takes its start and duration from
  // here.
  defusetime = t;
  if (const char* bar = barFor(t))
    if (eng::TextMesh* b = Bar.get()) {
      b->setText(bar);
      reportText("bar", bar);
    }
}

void TimeBomb::EndDefusingBomb() {
  // Once: a defused bomb is never counted again, whatever the look ray does afterwards.
  if (counted_) return;
  counted_ = true;
  IsStartDufusingBomp = false;
  ExtraTask::complete("Diffuse Bomb  ");
  if (eng::AudioSource* s = AsBombDifuse.get()) s->play();
  // The bomb's own sound source is switched off, unless it is the one that has just begun the
  // defused sound.
  if (auto* own = getComponent<eng::AudioSource>(); own && own != AsBombDifuse.get()) own->setEnabled(false);
  IsDifuseBump = true;
  if (eng::TextMesh* t = TxtTimeBump.get()) t->setText("STOP");
  reportText("clock", "STOP");
  if (eng::TextMesh* b = Bar.get()) b->setText("");
  reportText("bar", "");
  if (SparkEffect) SparkEffect->setActive(true);
  if (eng::Object* lamp = blinkLight.get()) lamp->setActive(false);
  ExtraTask::report(gameObject(), "defused", true);
  // Only with this setting are the map mark and the bomb removed; otherwise this method leaves
  // both in place.
  if (PlayerPref::is_apply_chang) {
    ExtraTask::removeMarker(MMIcon.get());
    eng::World::instance().destroy(&gameObject(), removeDelay);
  }
  invoke("EndBomb", sparkSeconds);
}

// Swaps the sparks for the defused text and clears "STOP" from the clock.
void TimeBomb::EndBomb() {
  if (SparkEffect) SparkEffect->setActive(false);
  if (TxtDiffuse) TxtDiffuse->setActive(true);
  if (eng::TextMesh* t = TxtTimeBump.get()) t->setText("");
}
