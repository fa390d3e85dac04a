/*
 * Turns the snowman toward its target each frame and switches it between "hidden" and "idle" by
 * whether its mesh is on screen and how far off the target is. awake finds the animator and
 * renderer that update and the trigger handler then work with. The behaviour string is the state
 * they share, and the animator's "hidden" flag is set along with it.
 */
#include "enemies/snowman.h"

#include "enemies/EnemyLinks.h"
#include "platform/anim/Animator.h"
#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

TORVANE_REGISTER_COMPONENT(snowman)

void snowman::describe(eng::ClassBuilder<snowman>& c) {
  c.field("targetObj", &snowman::targetObj, "whom it watches; \"FPS Player\" when empty");
  c.field("seeDistance", &snowman::seeDistance, "seen this close it shows itself").unit("m").range(0, 10000);
  c.field("exploderObj", &snowman::exploderObj, "explosion placed where it stood");
  c.field("behaviour", &snowman::behaviour, "\"hidden\" or \"idle\"");
  c.op("reset", &snowman::reset);
}

void snowman::awake() {
  anim = gameObject().getComponentInChildren<eng::Animator>(true);
  rend_ = gameObject().getComponentInChildren<eng::MeshRenderer>(true);
  if (!targetObj) targetObj = enemylinks::player();
  // The animator starts in step with the behaviour set in the scene, so a snowman placed as "idle"
  // is not ducked.
  if (eng::Animator* a = anim.get()) a->setBool("hidden", behaviour == "hidden");
}

void snowman::update() {
  eng::MeshRenderer* r = rend_.get();
  isVisible = r && r->isVisible();
  eng::Object* t = enemylinks::targetOrPlayer(targetObj);
  if (!t) return;
  eng::Transform& me = transform();
  const eng::Vec3 to = t->transform().position() - me.position();
  n = glm::length(to);
  // Keeps the division by n off a near-zero length; with the target on the same spot the heading
  // stays as it is.
  if (n > 1e-4f) {
    // Each frame covers a share of the turn still left: at 0.02 s it is 5 * 0.02 = 0.1, a tenth.
    eng::Quat want = eng::math::slerp(me.rotation(), eng::math::lookRotation(to / n), 5.0f * eng::Time::deltaTime());
    // Only the turn about the vertical.
    eng::Vec3 e = eng::math::eulerAngles(want);
    me.setRotation(eng::math::euler({0, e.y, 0}));
  }
  if (behaviour == "hidden" && isVisible && n <= seeDistance) {
    behaviour = "idle";
    if (eng::Animator* a = anim.get()) a->setBool("hidden", false);
    eng::RunReport::set("events.snowman_shown." + gameObject().name(),
                        static_cast<double>(eng::Time::timeSinceLevelLoad()));
  } else if (behaviour == "idle" && !isVisible && n > seeDistance) {
    // Ducking again needs both conditions: at 70 m with a seeDistance of 60 it stays up while
    // still on screen.
    behaviour = "hidden";
    if (eng::Animator* a = anim.get()) a->setBool("hidden", true);
  }
}

void snowman::onTriggerEnter(eng::Collider& other) {
  if (behaviour == "hidden" || other.gameObject().name() != "colSuspension") return;
  gameObject().setActive(false);
  if (exploderObj) eng::World::instance().instantiate(exploderObj, transform().position(), transform().rotation());
  eng::World::instance().destroy(&gameObject());
  eng::RunReport::set("events.snowman_blown", static_cast<double>(eng::Time::timeSinceLevelLoad()));
  invoke("reset", 5.0f);
}

void snowman::reset() {
  gameObject().setActive(true);
  behaviour = "hidden";
  if (eng::Animator* a = anim.get()) {
    a->setBool("hidden", true);
    a->play("snowman_hide");
  }
}
