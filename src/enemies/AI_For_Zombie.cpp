#include "enemies/AI_For_Zombie.h"

#include "mission/GP_manager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/RunReport.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "player/FPSPlayer.h"
#include "profile/PlayerPref.h"
#include "mission/AccessibilityHud.h"

TORVANE_REGISTER_COMPONENT(AI_For_Zombie)

namespace {
// The mission controller at the moment of a report; none outside a mission (or with the mission
// links switched off), and then only the report is skipped.
GP_manager* controller() {
  if (!PlayerPref::is_apply_chang) return nullptr;
  eng::Object* o = eng::World::instance().find("GP_Manager");
  return o ? o->getComponent<GP_manager>() : nullptr;
}
}  // namespace

void AI_For_Zombie::describe(eng::ClassBuilder<AI_For_Zombie>& c) {
  c.field("Target", &AI_For_Zombie::Target, "what the zombie walks to; the player when empty");
  c.field("Zombie_power", &AI_For_Zombie::Zombie_power, "power; the zombie dies at 0 or below");
  c.field("acHurt", &AI_For_Zombie::acHurt, "hurt cry, a clip of the audio library");
  c.field("acDeath", &AI_For_Zombie::acDeath, "death cry, a clip of the audio library");
  c.field("behavior", &AI_For_Zombie::behavior,
          "\"SeeTarget\" strikes when close; \"default\" has struck");
  c.field("captionDistance", &AI_For_Zombie::captionDistance, "closer and behind the view, it is captioned")
      .unit("m")
      .range(0, 100);
  c.field("strikeDistance", &AI_For_Zombie::strikeDistance, "strike reach (inclusive)").unit("m");
  c.field("strikeDamage", &AI_For_Zombie::strikeDamage, "damage of the zombie's one blow").unit("hit points");
  c.field("removeAfterStrike", &AI_For_Zombie::removeAfterStrike, "delay from the blow to removal").unit("s");
  c.field("removeAfterDeath", &AI_For_Zombie::removeAfterDeath, "delay from death to removal").unit("s");
  c.op("ApplyDemange", &AI_For_Zombie::ApplyDemange);
  c.op("Hit", &AI_For_Zombie::Hit);
}

void AI_For_Zombie::awake() {
  nav = getComponent<eng::NavMeshAgent>();
  anim = getComponent<eng::Animator>();
  if (!anim) anim = gameObject().getComponentInChildren<eng::Animator>(true);
  if (anim) eng::Log::debug("anim   ==   play  ");
  if (eng::Object* p = eng::World::instance().find("FPS Player")) fpsplayer = p->getComponent<FPSPlayer>();
}

void AI_For_Zombie::start() {
  // The destination is taken once, in the first frame of the zombie's life, so that a spawner can
  // hand over the target right after creating it. It is never updated: the zombie walks to where
  // the target stood when it appeared.
  if (!Target) {
    if (eng::Object* p = eng::World::instance().find("FPS Player")) Target = p;
  }
  eng::Object* t = Target.get();
  if (!t) {
    eng::Log::warning("AI_For_Zombie: " + gameObject().path() + " has no target; it stands still");
    return;
  }
  if (eng::NavMeshAgent* agent = nav.get())
    destinationSet_ = agent->setDestination(t->transform().position());
}

void AI_For_Zombie::update() {
  if (eng::Object* t = Target.get())
    TargetDistance = glm::distance(t->transform().position(), transform().position());
  if (behavior == "default") return;
  // A dead zombie no longer strikes: its body lies there until it is removed.
  if (Is_zombie_kill) return;
  if (behavior == "SeeTarget" && Target)
    AccessibilityHud::threatBehind("Zombie behind you", transform().position(), captionDistance);
  if (behavior == "SeeTarget" && Target && TargetDistance <= strikeDistance) {
    eng::Log::debug("behavior   = rrrrrr  ");
    behavior = "default";
    Hit();
    eng::World::instance().destroy(&gameObject(), removeAfterStrike);
  }
}

void AI_For_Zombie::Hit() {
  if (FPSPlayer* p = fpsplayer.get()) p->ApplyDamage(strikeDamage, nullptr, true);
}

void AI_For_Zombie::ApplyDemange(float demage) {
  if (Is_zombie_kill) return;
  Zombie_power -= demage;
  eng::AudioSource* voice = getComponent<eng::AudioSource>();
  if (Zombie_power > 0) {
    if (eng::Animator* a = anim.get()) a->play("hit", -1, 0.0f);
    if (voice && PlayerPref::IsSoundOn && !is_play_hurtsound) {
      voice->setClip(eng::AudioLibrary::get(acHurt));
      voice->play();
      is_play_hurtsound = true;
    }
    return;
  }
  PlayerPref::KillEnemy += 1;
  eng::RunReport::count("killed.zombies");
  if (GP_manager* gp = controller()) gp->KillEnemy();
  if (eng::Animator* a = anim.get())
    a->play(eng::Random::Range(0, 100) % 2 == 0 ? "death1" : "death2", -1, 0.0f);
  if (voice && PlayerPref::IsSoundOn && !acDeath.empty()) {
    voice->setClip(eng::AudioLibrary::get(acDeath));
    voice->play();
  }
  Is_zombie_kill = true;
  if (auto* body = getComponent<eng::CapsuleCollider>()) body->setEnabled(false);
  eng::World::instance().destroy(&gameObject(), removeAfterDeath);
  if (eng::NavMeshAgent* agent = nav.get()) agent->stop();
}
