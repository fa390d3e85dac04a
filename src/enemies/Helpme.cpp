/*
 * Drives a character that runs to the target and plays an attack when near it. Creation sets up
 * the whole timetable: optional talk during the intro, the run, and the removal. From then on
 * update watches for the intro being skipped, which starts the run at once, and measures the
 * distance for the attack, which a change of the state string keeps from repeating. The times of
 * the first run and of the object's end go to the run report.
 */
#include "enemies/Helpme.h"

#include "enemies/EnemyLinks.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "profile/PlayerPref.h"
#include "mission/AccessibilityHud.h"

TORVANE_REGISTER_COMPONENT(Helpme)

void Helpme::describe(eng::ClassBuilder<Helpme>& c) {
  c.field("Target", &Helpme::Target, "whom it runs at; \"FPS Player\" when empty");
  c.field("asFlycamera", &Helpme::asFlycamera, "voice during the fly-over");
  c.field("asPleaseHelpme", &Helpme::asPleaseHelpme, "the call for help");
  c.field("behavior", &Helpme::behavior,
          "\"SeeTarget\" calls for help; \"default\" has turned on the player");
  c.field("IsFirstPerson", &Helpme::IsFirstPerson, "talks during the intro before it runs");
  c.field("runDelay", &Helpme::runDelay, "delay from creation to the run").unit("s").range(0, 3600);
  c.field("lifeSeconds", &Helpme::lifeSeconds, "delay from creation to removal").unit("s").range(0, 36000);
  c.field("attackDistance", &Helpme::attackDistance, "it turns on the player this close (inclusive)")
      .unit("m")
      .range(0, 1000);
  c.op("playFlycamera", &Helpme::playFlycamera);
  c.op("playPleaseHelpme", &Helpme::playPleaseHelpme);
  c.op("Talkanimation", &Helpme::Talkanimation);
  c.op("Runanimation", &Helpme::Runanimation);
  c.op("setDestination", &Helpme::setDestination);
}

void Helpme::awake() {
  anim = getComponent<eng::Animator>();
  if (!anim) anim = gameObject().getComponentInChildren<eng::Animator>(true);
  agr = getComponent<eng::NavMeshAgent>();
  if (!Target) Target = enemylinks::player();
  if (IsFirstPerson) {
    invoke("playFlycamera", 0.5f);
    invoke("playPleaseHelpme", 9.0f);
    invoke("Talkanimation", 9.0f);
  }
  invoke("Runanimation", runDelay);
  invoke("setDestination", runDelay);
  // Removal is timed from creation, not from the run, so a longer runDelay leaves less time for
  // running.
  eng::World::instance().destroy(&gameObject(), lifeSeconds);
}

void Helpme::onDestroy() {
  // An object torn down because the program is quitting is not recorded as gone.
  if (eng::World::instance().quitRequested()) return;
  eng::RunReport::set("events.helpme_gone", static_cast<double>(eng::Time::timeSinceLevelLoad()));
}

void Helpme::playFlycamera() {
  if (eng::AudioSource* s = asFlycamera.get()) s->play();
}
void Helpme::playPleaseHelpme() {
  if (eng::AudioSource* s = asPleaseHelpme.get()) s->play();
  AccessibilityHud::caption("\"Please help me!\"", transform().position());
}
void Helpme::Talkanimation() {
  if (eng::Animator* a = anim.get()) a->play("Talk");
}
void Helpme::Runanimation() {
  if (eng::Animator* a = anim.get()) a->play("Run");
  // A skipped intro can make this run twice, once from update and again from the timer set in
  // awake; the flag keeps the first time in the report.
  if (!ranReported_) {
    ranReported_ = true;
    eng::RunReport::set("events.helpme_run", static_cast<double>(eng::Time::timeSinceLevelLoad()));
  }
}
void Helpme::setDestination() {
  eng::NavMeshAgent* a = agr.get();
  eng::Object* t = enemylinks::targetOrPlayer(Target);
  // The goal is a position, not the target itself, so it stays put while the target moves until
  // this is called again.
  if (a && t) a->setDestination(t->transform().position());
}

void Helpme::update() {
  if (PlayerPref::isSkipCamera && !isSetTarget) {
    isSetTarget = true;
    // A talk timer still waiting would otherwise replace the run clip when it fires at 9 s.
    cancelInvoke("Talkanimation");
    Runanimation();
    setDestination();
  }
  eng::Object* t = enemylinks::targetOrPlayer(Target);
  if (!t) return;
  TargetDistance = glm::distance(t->transform().position(), transform().position());
  if (behavior == "SeeTarget" && TargetDistance <= attackDistance) {
    if (eng::Animator* a = anim.get()) a->play("attack");
    behavior = "default";
  }
}
