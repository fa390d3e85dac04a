#include "enemies/CharacterDamage.h"

#include <glm/geometric.hpp>

#include "enemies/AI.h"
#include "player/FPSRigidBodyWalker.h"
#include "enemies/FacingtoCanera.h"
#include "enemies/NPCAttack.h"
#include "enemies/NPCRegistry.h"
#include "enemies/NPCSpawner.h"
#include "enemies/RemoveBody.h"
#include "mission/GP_manager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/host/MiniMapMarker.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "player/FPSPlayer.h"
#include "player/PlayAudioAtPos.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(CharacterDamage)

void DieListener::describe(eng::RecordBuilder<DieListener>& b) {
  b.field("target", &DieListener::target, "object whose components receive the call");
  b.field("operation", &DieListener::operation, "operation called by name");
}

void CharacterDamage::describe(eng::ClassBuilder<CharacterDamage>& c) {
  c.field("onDie", &CharacterDamage::onDie, "calls made once when the character dies");
  c.field("AIComponent", &CharacterDamage::AIComponent, "the character's AI; this object's when empty");
  c.field("hitPoints", &CharacterDamage::hitPoints, "current health").unit("hit points");
  c.field("attackForce", &CharacterDamage::attackForce,
          "impulse factor on the struck part at a ragdoll death");
  c.field("gunItem", &CharacterDamage::gunItem, "pick-up weapon dropped by a ragdoll death");
  c.field("gunObj", &CharacterDamage::gunObj, "the weapon model in the character's hands");
  c.field("deadReplacement", &CharacterDamage::deadReplacement, "prepared dead body for the swap death");
  c.field("dieSound", &CharacterDamage::dieSound, "death cry, a clip of the audio library");
  c.field("notParent", &CharacterDamage::notParent, "a swap death removes the parent object instead");
  c.field("removeBody", &CharacterDamage::removeBody, "let the body remover clear the dead body");
  c.field("bodyStayTime", &CharacterDamage::bodyStayTime, "a dead body stays this long").unit("s");
  c.field("gunStayTime", &CharacterDamage::gunStayTime,
          "a dropped weapon stays this long; 0 or less keeps it")
      .unit("s");
  c.field("sloMoDeathChance", &CharacterDamage::sloMoDeathChance, "chance of bullet time on a kill")
      .range(0, 1);
  c.field("sloMoBackstab", &CharacterDamage::sloMoBackstab, "bullet time on a backstab");
  c.field("sloMoDeathTime", &CharacterDamage::sloMoDeathTime, "duration of bullet time on a kill").unit("s");
  c.field("sloMoBackstabTime", &CharacterDamage::sloMoBackstabTime, "duration of bullet time on a backstab")
      .unit("s");
  c.field("raymask", &CharacterDamage::raymask, "layer mask of the swap death's impulse cast");
  c.field("DoNotUsetRegdoll", &CharacterDamage::DoNotUsetRegdoll, "die by animation instead of ragdoll");
  c.field("IsUseRandomAnimation", &CharacterDamage::IsUseRandomAnimation,
          "one death in four animated, at random");
  c.field("Hostage", &CharacterDamage::Hostage, "the hostage this character guards");
  c.field("MMIcon", &CharacterDamage::MMIcon, "the character's mini-map mark");
  c.field("retaliateBelowFraction", &CharacterDamage::retaliateBelowFraction,
          "share of the full hit points below which a hit turns it on its attacker")
      .range(0, 1);
  c.field("backstabMultiplier", &CharacterDamage::backstabMultiplier,
          "damage factor of a melee blow from behind");
  c.field("pushDelay", &CharacterDamage::pushDelay, "delay from a ragdoll death to its push").unit("s");
  c.field("ragdollBlastImpulse", &CharacterDamage::ragdollBlastImpulse,
          "impulse range per body after a blast");
  c.field("swapBlastImpulse", &CharacterDamage::swapBlastImpulse,
          "impulse range per dead-body part after a blast");
  c.field("blastPointDrop", &CharacterDamage::blastPointDrop,
          "depth below the attacker that blast pushes come from")
      .unit("m");
  c.field("swapHitImpulse", &CharacterDamage::swapHitImpulse,
          "impulse factor on the dead-body part the cast hits");
  c.field("chestImpulse", &CharacterDamage::chestImpulse,
          "impulse on the dead body's \"Chest\" otherwise");
  c.field("swapCastRadius", &CharacterDamage::swapCastRadius, "radius of the impulse cast").unit("m");
  c.field("swapCastRange", &CharacterDamage::swapCastRange, "length of the impulse cast").unit("m");
  c.field("gunDropForward", &CharacterDamage::gunDropForward,
          "distance the dropped weapon moves along the facing")
      .unit("m");
  c.field("markerRemoveDelay", &CharacterDamage::markerRemoveDelay, "delay before the mini-map mark goes")
      .unit("s");
  c.field("dieSoundMaxDistance", &CharacterDamage::dieSoundMaxDistance,
          "distance the positioned death cry carries")
      .unit("m");
  c.op("ApplyDamage", &CharacterDamage::ApplyDamageAmount);
  c.op("SetRagdollAnimation", &CharacterDamage::SetRagdollAnimation);
  c.op("setpowerbar", &CharacterDamage::setpowerbar);
  c.op("Die", &CharacterDamage::Die);
}

// ---- set-up ------------------------------------------------------------------------------------

void CharacterDamage::onEnable() {
  if (IsUseRandomAnimation) DoNotUsetRegdoll = eng::Random::Range(0, 100) % 4 == 1;
  if (PlayerPref::is_apply_chang)
    if (eng::Object* o = eng::World::instance().find("GP_Manager"))
      Ob_GPmanaer = o->getComponent<GP_manager>();
  RemoveBodyComponent = getComponent<RemoveBody>();
  // The remover waits until death whatever removeBody says: left running, it would clear a living
  // character once bodyStayTime had passed.
  if (RemoveBody* r = RemoveBodyComponent.get()) r->setEnabled(false);
  if (!AIComponent) AIComponent = getComponent<AI>();
  initialHitPoints = hitPoints;
  bodies.clear();
  for (eng::Rigidbody* b : gameObject().getComponentsInChildren<eng::Rigidbody>(true)) bodies.emplace_back(b);
  if (!ragdollActive) ragdollState = false;  // the living pose is set up again after each enable
  if (FacingtoCanera* bar = healthBar()) {
    bar->TotalPoint = hitPoints;
    bar->show(hitPoints);
  }
}

FacingtoCanera* CharacterDamage::healthBar() const {
  eng::Transform* bar = transform().find("powerbar");
  eng::Transform* red = bar ? bar->find("redbar") : nullptr;
  return red ? red->gameObject().getComponent<FacingtoCanera>() : nullptr;
}

void CharacterDamage::setpowerbar() {
  if (FacingtoCanera* bar = healthBar()) bar->show(hitPoints);
}

FPSPlayer* CharacterDamage::player() const {
  AI* ai = AIComponent.get();
  eng::Object* p = ai && ai->playerObj ? ai->playerObj.get() : eng::World::instance().find("FPS Player");
  return p ? p->getComponent<FPSPlayer>() : nullptr;
}

bool CharacterDamage::acceptsHits() const {
  AI* ai = AIComponent.get();
  return !ai || ai->enabled();
}

void CharacterDamage::SetRagdollAnimation() {
  if (IsUseRandomAnimation) DoNotUsetRegdoll = false;
}

// ---- damage ------------------------------------------------------------------------------------

void CharacterDamage::ApplyDamageAmount(float damage) {
  ApplyDamage(damage, {}, transform().position(), nullptr, false, false, nullptr, 0);
}

void CharacterDamage::ApplyDamage(float damage, const eng::Vec3& attackDir, const eng::Vec3& attackerPos,
                                  eng::Transform* attacker, bool isPlayer, bool isExplosion,
                                  eng::Rigidbody* hitBody, float bodyForce) {
  setpowerbar();
  if (hitPoints <= 0) return;  // the dead take no further damage and count no second kill
  AI* ai = AIComponent.get();

  // Retaliation is judged on the hit points before this hit.
  const float before = initialHitPoints > 0 ? hitPoints / initialHitPoints : 0.0f;
  if (ai && !ai->damaged && !ai->huntPlayer && before < retaliateBelowFraction && !isExplosion && attacker)
    retaliate(attacker, isPlayer);

  if (hitPoints - damage <= 0) {
    hitPoints = 0;
  } else if (ai && ai->playerIsBehind && playerSwingingMelee()) {
    // A blow from behind the character does not see coming; only when plain damage would not kill.
    hitPoints -= backstabMultiplier * damage;
    if (sloMoBackstab)
      if (FPSPlayer* p = player()) p->ActivateBulletTime(sloMoBackstabTime);
  } else {
    hitPoints -= damage;
    if (ai) ai->power = static_cast<int>(hitPoints);
  }
  // The bar follows the hit at once, not only at the next one.
  setpowerbar();

  attackDir2 = attackDir;
  attackerPos2 = attackerPos;
  explosionCheck = isExplosion;
  if (ai) ai->attackedTime = eng::Time::time();

  if (hitPoints > 0) {
    flinch();
    return;
  }

  // ---- death ----
  for (const DieListener& l : onDie)
    if (eng::Object* o = l.target.get()) o->sendMessage(l.operation);
  if (ai && ai->vocalFx) ai->vocalFx->stop();
  if (isPlayer && sloMoDeathChance > 0 && eng::Random::value() <= sloMoDeathChance)
    if (FPSPlayer* p = player()) p->ActivateBulletTime(sloMoDeathTime);

  if (bodies.size() < 2) {
    Die();
    gameObject().setName("deadbody");
  } else if (DoNotUsetRegdoll) {
    Die();
    eng::Object* model = ai && ai->objectWithAnims ? ai->objectWithAnims.get() : &gameObject();
    eng::Animator* animator = ai && ai->AnimatorComponent
                                  ? ai->AnimatorComponent.get()
                                  : model->getComponentInChildren<eng::Animator>(true);
    if (animator) animator->play(eng::Random::Range(0, 100) % 2 == 1 ? "death_1" : "death_2", -1, 0.0f);
    switchRemover();
  } else if (!ragdollActive) {
    RagDollDie(hitBody, bodyForce);
  }

  if (PlayerPref::is_apply_chang)
    if (eng::MiniMapMarker* mark = MMIcon.get()) {
      mark->hide();
      mark->remove();
      // A mark on the character itself goes alone; the body stays for its own removal.
      eng::Object& markObj = mark->gameObject();
      if (transform().isChildOf(markObj.transform()))
        eng::World::instance().destroy(mark);
      else
        eng::World::instance().destroy(&markObj, markerRemoveDelay);
    }

  gameObject().setName("Deadbody");
  // An ally who falls is a loss, not one of the mission's kills.
  if (!ai || ai->factionNum != 1) {
    eng::RunReport::count("killed.soldiers");
    PlayerPref::KillEnemy += 1;
    if (GP_manager* gp = Ob_GPmanaer.get()) gp->KillEnemy();
  }
  setpowerbar();
  if (eng::Object* h = Hostage.get())
    if (eng::Component* hostage = h->getComponent("Hostage")) hostage->callOperation("Rescue_hostage");
}

void CharacterDamage::retaliate(eng::Transform* attacker, bool isPlayer) {
  AI* ai = AIComponent.get();
  if (isPlayer) {
    if (ai->ignoreFriendlyFire) return;
    if (eng::Object* p = ai->playerObj.get()) ai->target = p;
    if (FPSRigidBodyWalker* w = ai->FPSWalker.get()) ai->targetEyeHeight = w->capsuleHeight() * 0.25f;
    ai->playerAttacked = true;
    ai->TargetAIComponent.reset();
    ai->damaged = true;
    return;
  }
  AI* other = attacker->gameObject().getComponentInParent<AI>(true);
  if (!other || other->factionNum == ai->factionNum) return;
  ai->target = &other->gameObject();
  ai->TargetAIComponent = other;
  ai->targetEyeHeight = other->eyeHeight;
  ai->damaged = true;
}

void CharacterDamage::flinch() {
  // A soldier that is hit flinches, unless it is taking aim (the next pass of its behaviour picks up
  // its walk, run or stance again).
  AI* ai = AIComponent.get();
  eng::Animator* a = ai ? ai->AnimatorComponent.get() : nullptr;
  if (a && a->hasState("hit") && a->currentStateName() != "Attack") a->play("hit", -1, 0.0f);
}

bool CharacterDamage::playerSwingingMelee() const {
  FPSPlayer* p = player();
  return p && (p->weapon.meleeSwingDelay > 0 || p->weapon.meleeActive);
}

// ---- death forms -------------------------------------------------------------------------------

void CharacterDamage::unregister() {
  AI* ai = AIComponent.get();
  if (!ai) return;
  if (NPCRegistry* reg = ai->NPCRegistryComponent.get()) reg->UnregisterNPC(ai);
  if (ai->spawned)
    if (NPCSpawner* sp = ai->NPCSpawnerComponent.get()) sp->UnregisterSpawnedNPC(ai);
}

void CharacterDamage::switchRemover() {
  RemoveBody* r = RemoveBodyComponent.get();
  if (!r) return;
  if (removeBody) r->bodyStayTime = bodyStayTime;
  r->setEnabled(removeBody);
}

eng::Vec3 CharacterDamage::blastDirection(const eng::Vec3& to) const {
  eng::Vec3 d = to - (attackerPos2 - eng::Vec3(0, blastPointDrop, 0));
  float len = glm::length(d);
  return len > 1e-6f ? d / len : eng::math::kUp;
}

void CharacterDamage::Die() {
  hitPoints = 0;
  setpowerbar();
  if (!dieSound.empty() && PlayerPref::IsSoundOn) {
    eng::AudioClipPtr clip = eng::AudioLibrary::get(dieSound);
    PlayAudioAtPos::PlayClipAt(clip, transform().position(), 1.0f, 1.0f, 1.0f, 1.0f, dieSoundMaxDistance);
    if (auto* voice = getComponent<eng::AudioSource>()) {
      voice->setClip(clip);
      voice->play();
    }
  }
  unregister();
  if (AI* ai = AIComponent.get()) {
    if (eng::NavMeshAgent* a = ai->agent.get()) a->stop();
    ai->stopAllRoutines();
  }
  if (!deadReplacement) return;
  swapToDeadBody();
}

namespace {
// Gives every child of `copy` the local pose of the same-named child of `from`, recursively.
void matchPose(const eng::Transform& from, eng::Transform& copy) {
  for (eng::Transform* c : copy.children()) {
    eng::Transform* src = from.find(c->gameObject().name());
    if (!src) continue;
    c->setLocalPosition(src->localPosition());
    c->setLocalRotation(src->localRotation());
    matchPose(*src, *c);
  }
}
// Simulated parts are each moved by their own body; one nested under another would be dragged along
// by its parent's placement. Each part goes directly under `root`, keeping where it is.
void unnestBodies(eng::Object& root, const std::vector<eng::Rigidbody*>& parts) {
  for (eng::Rigidbody* b : parts) {
    eng::Transform& t = b->transform();
    for (eng::Transform* up = t.parent(); up && up != &root.transform(); up = up->parent())
      if (up->gameObject().getComponent<eng::Rigidbody>()) {
        t.setParent(&root.transform(), true);
        break;
      }
  }
}
}  // namespace

void CharacterDamage::swapToDeadBody() {
  RemoveBody::releaseArrows(gameObject());
  eng::World& world = eng::World::instance();
  eng::Object* copy = world.instantiate(deadReplacement, transform().position(), transform().rotation());
  if (!copy) return;
  dead = copy;
  RemoveBodyComponent = copy->getComponent<RemoveBody>();
  matchPose(transform(), copy->transform());
  FPSPlayer* p = player();
  eng::CapsuleCollider* capsule = p ? p->getComponent<eng::CapsuleCollider>() : nullptr;
  std::vector<eng::Collider*> copyColliders = copy->getComponentsInChildren<eng::Collider>(true);
  if (capsule)
    for (eng::Collider* c : copyColliders) eng::Physics::ignoreCollision(*c, *capsule);
  // The living body is removed at the end of this frame; taken out of the world now, it cannot
  // catch the impulse meant for the dead one.
  for (eng::Collider* c : gameObject().getComponentsInChildren<eng::Collider>(true)) c->setEnabled(false);

  std::vector<eng::Rigidbody*> copyBodies = copy->getComponentsInChildren<eng::Rigidbody>(true);
  unnestBodies(*copy, copyBodies);
  bool pushed = false;
  if (auto hit = eng::Physics::sphereCast(attackerPos2, swapCastRadius, attackDir2, swapCastRange,
                                          static_cast<eng::LayerMask>(raymask));
      hit && hit->rigidbody && attackDir2.x != 0 &&
      hit->rigidbody->gameObject().transform().isChildOf(copy->transform())) {
    hit->rigidbody->addForce(attackDir2 * swapHitImpulse, eng::ForceMode::Impulse);
    pushed = true;
  }
  if (!pushed) {
    for (eng::Rigidbody* b : copyBodies) {
      if (explosionCheck) {
        b->addForce(blastDirection(transform().position()) *
                        eng::Random::Range(swapBlastImpulse.x, swapBlastImpulse.y),
                    eng::ForceMode::Impulse);
      } else if (b->gameObject().name() == "Chest") {
        eng::Vec3 d = transform().position() - attackerPos2;
        float len = glm::length(d);
        if (len > 1e-6f) b->addForce(d / len * chestImpulse, eng::ForceMode::Impulse);
      }
    }
  }
  switchRemover();
  eng::Object* gone = &gameObject();
  if (notParent && gone->parent()) gone = gone->parent();
  world.destroy(gone);
}

void CharacterDamage::RagDollDie(eng::Rigidbody* hitBody, float) {
  AI* ai = AIComponent.get();
  if (!dieSound.empty() && PlayerPref::IsSoundOn)
    if (auto* voice = getComponent<eng::AudioSource>()) {
      voice->setClip(eng::AudioLibrary::get(dieSound));
      voice->play();
    }
  unregister();
  if (ai && ai->AnimatorComponent) ai->AnimatorComponent->setEnabled(false);
  ragdollActive = true;
  if (ai) {
    if (eng::Component* attack = ai->NPCAttackComponent.get()) attack->setEnabled(false);
    ai->stopAllRoutines();
    if (eng::NavMeshAgent* a = ai->agent.get()) a->setEnabled(false);
    ai->setEnabled(false);
  }
  // A hit on the character's own collider names no part: the push then goes to the chest.
  eng::Rigidbody* struck = hitBody;
  if (!struck)
    for (auto& b : bodies)
      if (b && (!struck || b->gameObject().name() == "Chest")) struck = b.get();
  startRoutine(pushRagdoll(struck), "pushRagdoll");
  switchRemover();
}

eng::Routine CharacterDamage::pushRagdoll(eng::Ref<eng::Rigidbody> hitBody) {
  co_await eng::WaitForSeconds{pushDelay};
  if (explosionCheck) {
    for (auto& b : bodies)
      if (eng::Rigidbody* body = b.get())
        body->addForce(blastDirection(transform().position()) *
                           eng::Random::Range(ragdollBlastImpulse.x, ragdollBlastImpulse.y),
                       eng::ForceMode::Impulse);
  } else if (eng::Rigidbody* body = hitBody.get()) {
    body->addForce(attackDir2 * attackForce, eng::ForceMode::Impulse);
  }
}

// ---- per-frame ragdoll switch ------------------------------------------------------------------

void CharacterDamage::update() {
  if (bodies.size() >= 2) ragdollSwitch();
}

void CharacterDamage::ragdollSwitch() {
  if (!ragdollActive && !ragdollState) {
    // Alive: the skeleton follows the animation.
    for (auto& b : bodies)
      if (b) b->setIsKinematic(true);
    if (eng::Object* g = gunObj.get()) g->setActive(true);
    if (eng::Object* old = gunInst.get()) eng::World::instance().destroy(old);
    gunInst.reset();
    ragdollState = true;
    return;
  }
  if (!(ragdollActive && ragdollState)) return;
  // The first frame after a ragdoll death: physics takes the skeleton over.
  AI* ai = AIComponent.get();
  if (ai && ai->AnimatorComponent) ai->AnimatorComponent->setEnabled(false);
  if (ai) {
    FPSPlayer* p = player();
    eng::CapsuleCollider* capsule = nullptr;
    if (ai->FPSWalker && ai->FPSWalker->gameObject().activeInHierarchy())
      capsule = ai->FPSWalker->getComponent<eng::CapsuleCollider>();
    else if (p && p->gameObject().activeInHierarchy())
      capsule = p->getComponent<eng::CapsuleCollider>();
    for (size_t i = 0; i < ai->colliders.size(); ++i) {
      eng::Collider* a = ai->colliders[i].get();
      if (!a) continue;
      for (size_t j = i + 1; j < ai->colliders.size(); ++j)
        if (eng::Collider* b = ai->colliders[j].get()) eng::Physics::ignoreCollision(*a, *b);
      if (capsule) eng::Physics::ignoreCollision(*a, *capsule);
    }
  }
  std::vector<eng::Rigidbody*> parts;
  for (auto& b : bodies)
    if (b) parts.push_back(b.get());
  unnestBodies(gameObject(), parts);
  for (eng::Rigidbody* b : parts) b->setIsKinematic(false);
  if (eng::Object* g = gunObj.get()) {
    g->setActive(false);
    if (gunItem) {
      eng::Quat rot = g->transform().rotation() * eng::math::angleAxis(180.0f, eng::math::kUp) *
                      eng::math::angleAxis(180.0f, eng::math::kForward);
      eng::Vec3 pos = g->transform().position() + transform().forward() * gunDropForward;
      gunInst = eng::World::instance().instantiate(gunItem, pos, rot);
      if (eng::Object* copy = gunInst.get(); copy && gunStayTime > 0)
        if (eng::Component* pickup = copy->getComponent("WeaponPickup"))
          pickup->callOperation("DestroyWeapon", eng::Value(gunStayTime));
    }
  }
  ragdollState = false;
}
