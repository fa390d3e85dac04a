/*
 * Runs a boss encounter from a state string and timers. Creation schedules the laugh, while update
 * measures the distance to the target and, once it is short enough in the "SeeTarget" state,
 * starts the attack and schedules the view punch and the clearing of the zombies. The state then
 * changes, so the attack happens once unless something sets the state back. KillAllZombie is a
 * separate way to end the scene, silencing the voices and clearing the zombies at once.
 */
#include "enemies/EvilLaughing3level.h"

#include "enemies/EnemyLinks.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "profile/AccessOptions.h"
#include "mission/AccessibilityHud.h"

TORVANE_REGISTER_COMPONENT(EvilLaughing3level)

void EvilLaughing3level::describe(eng::ClassBuilder<EvilLaughing3level>& c) {
  c.field("asEvilLaughing", &EvilLaughing3level::asEvilLaughing, "the laugh");
  c.field("asIWillKillYou", &EvilLaughing3level::asIWillKillYou, "the threat");
  c.field("asAttack", &EvilLaughing3level::asAttack, "the attack shout");
  c.field("behavior", &EvilLaughing3level::behavior,
          "\"SeeTarget\" waits for the player; \"default\" has laughed");
  c.field("Target", &EvilLaughing3level::Target, "the player; \"FPS Player\" when empty");
  c.field("AllZombie", &EvilLaughing3level::AllZombie, "the encounter's zombies");
  c.field("attackDistance", &EvilLaughing3level::attackDistance,
          "it laughs at the player this close (inclusive)")
      .unit("m")
      .range(0, 1000);
  c.field("punchDegrees", &EvilLaughing3level::punchDegrees, "punch of the view about x")
      .unit("degrees")
      .range(-360, 360);
  c.field("punchSeconds", &EvilLaughing3level::punchSeconds, "length of the punch").unit("s").range(0, 60);
  c.op("playLaugh", &EvilLaughing3level::playLaugh);
  c.op("Shakecamera", &EvilLaughing3level::Shakecamera);
  c.op("removeZombies", &EvilLaughing3level::removeZombies);
  c.op("KillAllZombie", &EvilLaughing3level::KillAllZombie);
}

void EvilLaughing3level::awake() {
  anim_ = gameObject().getComponentInChildren<eng::Animator>(true);
  if (!Target) Target = enemylinks::player();
  // This timer does not depend on the distance, so the laugh can also sound after an early attack.
  invoke("playLaugh", 4.0f);
}

void EvilLaughing3level::playLaugh() {
  if (eng::AudioSource* s = asEvilLaughing.get()) s->play();
}

void EvilLaughing3level::update() {
  eng::Object* t = enemylinks::targetOrPlayer(Target);
  if (!t) return;
  TargetDistance = glm::distance(t->transform().position(), transform().position());
  // Only a greater distance returns here, so with the default limit 6.0 m attacks and 6.1 m does
  // not.
  if (behavior != "SeeTarget" || TargetDistance > attackDistance) return;
  if (eng::Animator* a = anim_.get()) a->play("attack");
  if (eng::AudioSource* s = asAttack.get()) s->play();
  AccessibilityHud::caption("Evil laughter", transform().position());
  invoke("Shakecamera", 1.0f);
  invoke("removeZombies", 10.0f);
  // Without this change every update in range would replay the attack and queue two more timers.
  behavior = "default";
}

void EvilLaughing3level::Shakecamera() {
  // The view is punched, not the player's body: the main camera's rig turns and springs back while
  // the physics body stays upright.
  if (!AccessOptions::cameraShake()) return;
  eng::Object* rig = nullptr;
  if (eng::Camera* cam = eng::Camera::main()) rig = &cam->gameObject();
  // With no main camera the target itself is turned instead; with neither, nothing happens.
  if (!rig) rig = Target.get();
  if (rig) eng::Tween::punchRotation(*rig, {punchDegrees, 0, 0}, punchSeconds);
}

void EvilLaughing3level::removeZombies() {
  if (eng::Object* z = AllZombie.get()) eng::World::instance().destroy(z);
}

void EvilLaughing3level::KillAllZombie() {
  for (auto* s : {asEvilLaughing.get(), asIWillKillYou.get(), asAttack.get()})
    if (s) s->stop();
  removeZombies();
}
