#include "enemies/AI.h"

#include "enemies/CharacterDamage.h"
#include "player/FPSRigidBodyWalker.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "player/CameraControl.h"

TORVANE_REGISTER_COMPONENT(AI)

void AI::describe(eng::ClassBuilder<AI>& c) {
  c.field("spawned", &AI::spawned, "created by a spawner, which starts it");
  c.field("factionNum", &AI::factionNum, "1 ally of the player, 2 enemy, 3 enemy of everyone").range(1, 3);
  c.field("ignoreFriendlyFire", &AI::ignoreFriendlyFire, "does not turn on the player when hurt by it");
  c.field("huntPlayer", &AI::huntPlayer, "goes straight for the player from the start");
  c.field("eyeHeight", &AI::eyeHeight, "eye height above the origin, metres");
  c.field("objectWithAnims", &AI::objectWithAnims, "the model carrying the animator; empty = this object");
  c.field("runSpeed", &AI::runSpeed, "agent speed when running, metres per second");
  c.field("walkSpeed", &AI::walkSpeed, "agent speed when walking, metres per second");
  c.field("agentAcceleration", &AI::agentAcceleration, "agent acceleration, metres per second squared");
  c.field("attackedTimeAtEnable", &AI::attackedTimeAtEnable, "last-damage clock when enabled, seconds");
  c.field("vocalFx", &AI::vocalFx, "voice source; the first audio source on the character when empty");
  c.field("power", &AI::power, "hit points mirrored from the damage component");
  c.op("SpawnNPC", &AI::SpawnNPC);
}

void AI::gatherLinks() {
  if (eng::Camera* cam = eng::Camera::main())
    if (auto* control = cam->gameObject().getComponent<CameraControl>()) playerObj = control->playerObj;
  if (!playerObj) playerObj = eng::World::instance().find("FPS Player");
  if (eng::Object* p = playerObj.get()) {
    FPSWalker = p->getComponent<FPSRigidBodyWalker>();
    // The weapon inventory lives on the weapon holder below the camera; it is optional here.
    if (!PlayerWeaponsComponent)
      if (eng::Camera* cam = eng::Camera::main())
        if (auto* control = cam->gameObject().getComponent<CameraControl>(); control && control->weaponObj)
          PlayerWeaponsComponent = control->weaponObj->getComponent("PlayerWeapons");
  }
  NPCMgrObj = eng::World::instance().find("NPC Manager");
  if (eng::Object* mgr = NPCMgrObj.get()) NPCRegistryComponent = mgr->getComponent("NPCRegistry");
  CharacterDamageComponent = getComponent<CharacterDamage>();
  NPCAttackComponent = gameObject().getComponent("NPCAttack");
  agent = getComponent<eng::NavMeshAgent>();
  eng::Object* model = objectWithAnims ? objectWithAnims.get() : &gameObject();
  AnimatorComponent = model->getComponentInChildren<eng::Animator>(true);
  if (!vocalFx) vocalFx = getComponent<eng::AudioSource>();
  colliders.clear();
  for (eng::Collider* c : gameObject().getComponentsInChildren<eng::Collider>(true))
    colliders.emplace_back(c);
}

void AI::onEnable() {
  gatherLinks();
  attackedTime = attackedTimeAtEnable;
  damaged = false;
  if (eng::NavMeshAgent* a = agent.get()) {
    a->speed = runSpeed;
    a->acceleration = agentAcceleration;
    a->parametersChanged();
  }
  if (!spawned) SpawnNPC();
}

void AI::SpawnNPC() {
  // Standing watch where placed: the behaviour routines that patrol and attack join here later.
  if (eng::NavMeshAgent* a = agent.get()) a->stop();
}

eng::Vec3 AI::eyePosition() const {
  return transform().position() + transform().up() * eyeHeight;
}
