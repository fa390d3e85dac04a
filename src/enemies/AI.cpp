/*
 * Runs a non-player character that stands watch, patrols, obeys orders, looks and listens for
 * targets, and attacks them. onEnable() links the components, and SpawnNPC() starts one behaviour
 * routine (StandWatch, Patrol or Hunt), which waits in AttackTarget() while there is something to
 * fight. CanSeeTarget() decides what is visible. These routines share target, TargetAIComponent,
 * timeout and the heard flags, so a change to one usually needs the others changed too.
 * TravelToPoint() and SetSpeed() drive the agent and the animation, and SetSpeed() also sets the
 * stepInterval that the footstep and yaw loops read.
 */
#include "enemies/AI.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "enemies/AI_For_Zombie.h"
#include "enemies/CharacterDamage.h"
#include "enemies/NPCAttack.h"
#include "enemies/NPCRegistry.h"
#include "enemies/NPCSpawner.h"
#include "enemies/WaypointGroup.h"
#include "mission/GameLayers.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "player/CameraControl.h"
#include "player/FPSRigidBodyWalker.h"
#include "player/PlayerWeapons.h"
#include "player/WeaponBehavior.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(AI)

static_assert(1059841 == (layers::bit(layers::Default) | layers::bit(layers::SightBlocker) |
                          layers::bit(layers::Player) | layers::bit(layers::Characters) |
                          layers::bit(layers::PlayerLean)),
              "the characters' sight and fire mask");

namespace {
const char* const kNoNavmesh =
    "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC "
    "closer to navmesh.";

// A character without a damage component counts as alive as long as it is enabled and active.
bool characterAlive(const AI* ai) {
  if (!ai || !ai->enabled() || !ai->gameObject().activeInHierarchy()) return false;
  const CharacterDamage* d = ai->CharacterDamageComponent.get();
  return !d || d->hitPoints > 0;
}

// Zombies carry a different component from AI, so they are recognised by it and have their own
// kill flag.
bool zombieAlive(const eng::Object* o) {
  const auto* z = o ? o->getComponent<AI_For_Zombie>() : nullptr;
  return z && !z->Is_zombie_kill && o->activeInHierarchy();
}
}  // namespace

// Publishes the fields and operations under fixed names. Shoot() schedules its effect with the
// string "attackeffectf", so that operation's name here and the string there must stay the same.
void AI::describe(eng::ClassBuilder<AI>& c) {
  c.field("spawned", &AI::spawned, "created by a spawner, which starts it");
  c.field("useMecanim", &AI::useMecanim, "the animator has Idle/Walk/Run/Attack states played by name");
  c.field("objectWithAnims", &AI::objectWithAnims, "the model carrying the animator; empty = this object");
  c.field("randomSpawnChance", &AI::randomSpawnChance, "probability of staying in the scene").range(0, 1);
  c.field("runSpeed", &AI::runSpeed, "agent speed when running").unit("m/s");
  c.field("walkSpeed", &AI::walkSpeed, "agent speed when walking").unit("m/s");
  c.field("idleYaw", &AI::idleYaw, "model yaw offset when standing").unit("degrees");
  c.field("movingYaw", &AI::movingYaw, "model yaw offset when moving").unit("degrees");
  c.field("factionNum", &AI::factionNum, "1 ally of the player, 2 enemy, 3 enemy of everyone").range(1, 3);
  c.field("ignoreFriendlyFire", &AI::ignoreFriendlyFire, "does not turn on the player when hurt by it");
  c.field("huntPlayer", &AI::huntPlayer, "goes straight for the player from the start");
  c.field("patrolOnce", &AI::patrolOnce, "stops at the last waypoint instead of walking back");
  c.field("walkOnPatrol", &AI::walkOnPatrol, "walks (not runs) between waypoints");
  c.field("waypointGroup", &AI::waypointGroup, "patrol route");
  c.field("firstWaypoint", &AI::firstWaypoint, "one-based index of the first waypoint").range(1, 1000);
  c.field("standWatch", &AI::standWatch, "stands instead of patrolling");
  c.field("followPlayer", &AI::followPlayer, "follows the player");
  c.field("followOnUse", &AI::followOnUse, "the player may order it to follow or stay");
  c.field("leadPlayer", &AI::leadPlayer, "excluded from the player's move orders");
  c.field("pickNextDestDist", &AI::pickNextDestDist, "arrival distance at waypoints, home and the player")
      .unit("m");
  c.field("vocalVol", &AI::vocalVol, "voice volume").range(0, 1);
  c.field("stayFx1", &AI::stayFx1, "clip: acknowledges a stay order");
  c.field("stayFx2", &AI::stayFx2, "clip: acknowledges a stay order");
  c.field("followFx1", &AI::followFx1, "clip: acknowledges a follow order");
  c.field("followFx2", &AI::followFx2, "clip: acknowledges a follow order");
  c.field("moveToFx1", &AI::moveToFx1, "clip: acknowledges a move order");
  c.field("moveToFx2", &AI::moveToFx2, "clip: acknowledges a move order");
  c.field("jokeFx", &AI::jokeFx, "clip: the joke");
  c.field("jokeFx2", &AI::jokeFx2, "clip: the other joke");
  c.field("jokeActivate", &AI::jokeActivate, "rapid uses that trigger the joke");
  c.field("tauntSnds", &AI::tauntSnds, "clips: taunts during an attack");
  c.field("cancelAttackTaunt", &AI::cancelAttackTaunt, "stops the voice when firing");
  c.field("tauntDelay", &AI::tauntDelay, "least time between taunts").unit("s");
  c.field("tauntChance", &AI::tauntChance, "chance of a taunt per pass once due").range(0, 1);
  c.field("tauntVol", &AI::tauntVol, "taunt volume").range(0, 1);
  c.field("alertSnds", &AI::alertSnds, "clips: the alert call, once per attack");
  c.field("alertVol", &AI::alertVol, "alert volume").range(0, 1);
  c.field("footSteps", &AI::footSteps, "clips: footsteps");
  c.field("footStepVol", &AI::footStepVol, "footstep volume").range(0, 1);
  c.field("walkStepTime", &AI::walkStepTime, "time between steps when walking").unit("s");
  c.field("runStepTime", &AI::runStepTime, "time between steps when running").unit("s");
  c.field("shootRange", &AI::shootRange, "distance within which it stops and fires").unit("m");
  c.field("attackRange", &AI::attackRange, "range of sight and target search").unit("m");
  c.field("listenRange", &AI::listenRange, "range of hearing").unit("m");
  c.field("sneakRangeMod", &AI::sneakRangeMod, "factor on the detection range of a crouched player").range(0, 1);
  c.field("shootAngle", &AI::shootAngle, "angle off its facing within which it fires").unit("degrees");
  c.field("delayShootTime", &AI::delayShootTime, "delay from the attack animation's start to the shot")
      .unit("s");
  c.field("eyeHeight", &AI::eyeHeight, "eye height above the origin").unit("m");
  c.field("searchMask", &AI::searchMask,
          "layers of sight and fire (Default, SightBlocker, Player, Characters, PlayerLean)");
  c.field("AttackEffect", &AI::AttackEffect, "effect placed when the attack fires");
  c.field("AttackEffectPosition", &AI::AttackEffectPosition, "where the attack effect is placed");
  c.field("power", &AI::power, "health mirrored from the damage component").unit("hit points");
  c.field("agentAcceleration", &AI::agentAcceleration, "agent acceleration, set on the agent when enabled")
      .unit("m/s²");
  c.field("attackedTimeAtEnable", &AI::attackedTimeAtEnable, "last-damage clock when enabled").unit("s");
  c.field("passInterval", &AI::passInterval, "time between behaviour passes").unit("s");
  c.field("blindAfterSpawn", &AI::blindAfterSpawn, "it sees nothing this long after it starts").unit("s");
  c.field("attackTimeoutSeconds", &AI::attackTimeoutSeconds,
          "an attack lasts this long after the last sighting")
      .unit("s");
  c.field("damagedRangeFactor", &AI::damagedRangeFactor, "search range factor after damage");
  c.field("behindDot", &AI::behindDot,
          "facing dot product below which the player is behind it (about 116.7 degrees)");
  c.field("attackAnimLength", &AI::attackAnimLength, "duration of one attack").unit("s");
  c.field("turnSpeedAttack", &AI::turnSpeedAttack, "turn rate factor when attacking");
  c.field("turnSpeedCommand", &AI::turnSpeedCommand, "turn rate factor when ordered");
  c.field("turnTime", &AI::turnTime, "longest turn").unit("s");
  c.field("maxYawRate", &AI::maxYawRate, "model yaw rate").unit("degrees/s");
  c.field("heardShotWindow", &AI::heardShotWindow, "a player's shot stays audible this long").unit("s");
  c.field("dropQuietTime", &AI::dropQuietTime, "shots go unheard this long after the player drops prone")
      .unit("s");
  c.field("commandGap", &AI::commandGap, "least time between two orders").unit("s");
  c.op("SpawnNPC", &AI::SpawnNPC);
  c.op("Shoot", &AI::Shoot);
  c.op("attackeffectf", &AI::attackeffectf);
  c.op("CommandNPC", &AI::CommandNPC);
  c.op("ChangeFaction", &AI::ChangeFaction);
}

// ---- set-up ------------------------------------------------------------------------------------

void AI::linkPlayer() {
  eng::World& w = eng::World::instance();
  CameraControl* control = nullptr;
  if (eng::Camera* cam = eng::Camera::main()) control = cam->gameObject().getComponent<CameraControl>();
  if (control) playerObj = control->playerObj;
  if (!playerObj) playerObj = w.find("FPS Player");
  if (eng::Object* p = playerObj.get()) FPSWalker = p->getComponent<FPSRigidBodyWalker>();
  if (control && control->weaponObj) PlayerWeaponsComponent = control->weaponObj->getComponent<PlayerWeapons>();
  if (!PlayerWeaponsComponent) PlayerWeaponsComponent = w.findObjectOfType<PlayerWeapons>();
}

void AI::gatherLinks() {
  eng::World& w = eng::World::instance();
  linkPlayer();
  NPCMgrObj = w.find("NPC Manager");
  if (eng::Object* mgr = NPCMgrObj.get()) NPCRegistryComponent = mgr->getComponent<NPCRegistry>();
  CharacterDamageComponent = getComponent<CharacterDamage>();
  NPCAttackComponent = getComponent<NPCAttack>();
  agent = getComponent<eng::NavMeshAgent>();
  // The character itself becomes the model when none is set. SpawnNPC() compares the two to decide
  // whether the yaw loop may run.
  if (!objectWithAnims) objectWithAnims = &gameObject();
  AnimatorComponent = objectWithAnims->getComponent<eng::Animator>();
  if (!AnimatorComponent) AnimatorComponent = objectWithAnims->getComponentInChildren<eng::Animator>(true);
  colliders.clear();
  for (eng::Collider* col : gameObject().getComponentsInChildren<eng::Collider>(true)) colliders.emplace_back(col);
}

// The checks at the end matter because onEnable() calls this each time, and a second enabling must
// not add more sources.
void AI::addVoices() {
  // Two sources of its own, added once: footsteps and voice, both fully positional over 10 m.
  auto make = [this](float vol) {
    auto* s = gameObject().addComponent<eng::AudioSource>();
    s->volume = vol;
    s->spatialBlend = 1;
    s->pitch = 1;
    s->maxDistance = 10;
    s->minDistance = 1;
    s->playOnAwake = false;
    return s;
  };
  if (!footstepsFx) footstepsFx = make(footStepVol);
  if (!vocalFx) vocalFx = make(vocalVol);
}

// Runs at every enabling, so it first puts the attack state back to its start. gatherLinks() has
// to come before registerSelf(), which needs the registry and the damage component. A character
// made by a spawner stops short of starting here; one placed in the scene starts itself.
void AI::onEnable() {
  const float now = eng::Time::time();
  startPosition = transform().position();
  upVec = eng::math::kUp;
  attackedTime = attackedTimeAtEnable;
  timeout = 0;
  collisionState = false;
  damaged = false;
  const std::string& joke = !jokeFx.empty() ? jokeFx : jokeFx2;
  // Set far enough back that CommandNPC() does not take the joke for still playing: with a 4 s
  // clip the value is -8, and at time 0 the 8 s elapsed are not below 4.
  if (!joke.empty() && eng::AudioLibrary::has(joke)) jokePlaying = -2.0f * eng::AudioLibrary::get(joke)->length();
  else jokePlaying = now - 1000.0f;
  addVoices();
  gatherLinks();
  if (eng::NavMeshAgent* a = agent.get()) {
    a->speed = runSpeed;
    a->acceleration = agentAcceleration;
    a->parametersChanged();
  }
  attackRangeAmt = attackRange;
  if (eng::Animator* anim = AnimatorComponent.get()) anim->play("Idle");
  // Only at the first enabling, so the spawn chance is rolled once and not again each time the
  // object is switched back on.
  if (!registered_) registerSelf();
  // registerSelf() may just have sent this object to be destroyed, so nothing more is started on
  // it.
  if (removed_) return;
  if (!spawned) {
    stopAllRoutines();
    // A character placed in a scene is enabled before the scene's navmesh is baked: it starts
    // once the bake has run, at the end of the loading frame.
    if (eng::NavMesh::isBaked()) SpawnNPC();
    else startRoutine(spawnAfterBake(), "spawnAfterBake");
  }
}

eng::Routine AI::spawnAfterBake() {
  co_await eng::NextFrame{};
  SpawnNPC();
}

void AI::registerSelf() {
  // The chance is rolled before the character joins the registry: one removed here never counts.
  registered_ = true;
  // With a chance of 0.7, rolls above 0.7 remove the character, which is about three in ten.
  if (eng::Random::value() > randomSpawnChance) {
    removed_ = true;
    eng::World::instance().destroy(&gameObject());
    return;
  }
  if (NPCRegistry* r = NPCRegistryComponent.get()) r->RegisterNPC(this);
  if (CharacterDamage* d = CharacterDamageComponent.get()) power = static_cast<int>(d->hitPoints);
}

void AI::onDisable() {
  // AttackTarget() and CommandNPC() begin a turn only while this is false, so a value left true
  // would keep the character from turning after it is enabled again.
  turning = false;
  setBehaviour("");
}

// ---- the run report (QA and scenario runs read what a character did, by its object's name) -----

void AI::report(const char* what, eng::RunReport::Field value) const {
  // The key is "npc.", the object's name and the figure, so characters with the same name write to
  // the same figures. These figures also enter StateDigest, which leaves out only the "replay."
  // and "bot." ones.
  eng::RunReport::set("npc." + gameObject().name() + "." + what, std::move(value));
}

// The caller passes the flag that remembers the report. The first call stores the seconds since
// the level was loaded, and later calls leave that time alone.
void AI::reportOnce(const char* what, bool& done) const {
  if (done) return;
  done = true;
  report(what, static_cast<double>(eng::Time::timeSinceLevelLoad()));
}

void AI::setBehaviour(const char* which) {
  if (behaviour_ == which) return;
  behaviour_ = which;
  report("behaviour", behaviour_);
}

void AI::onDestroy() {
  // Removed without dying (a random removal, a level script): the registry and the spawner forget
  // it, and a wave counts it once so that it can still end.
  if (NPCRegistry* r = NPCRegistryComponent.get()) r->UnregisterNPC(this);
  if (NPCSpawner* s = NPCSpawnerComponent.get()) s->UnregisterSpawnedNPC(this);
}

// ---- starting ----------------------------------------------------------------------------------

void AI::SpawnNPC() {
  if (removed_) return;
  // Placed before the player in its scene, it finds the player now.
  if (!playerObj) linkPlayer();
  eng::NavMeshAgent* a = agent.get();
  // The agent may not have placed itself yet (it is enabled after this component): place it now.
  if (a && a->enabled() && !a->isOnNavMesh()) a->warp(transform().position());
  if (!a || !a->isOnNavMesh()) {
    eng::Log::error(kNoNavmesh);
    inert_ = true;
    report("inert", true);
    return;
  }
  inert_ = false;
  spawnTime = eng::Time::time();
  // A restart must not leave two copies of a loop running, or footsteps would sound twice and the
  // yaw would move at double speed.
  stopRoutine("footsteps");
  stopRoutine("yaw");
  startRoutine(footstepRoutine(), "footsteps");
  // yawRoutine() overwrites the model's local rotation. If the model were the character itself,
  // that would wipe out the heading that the turning code sets.
  if (objectWithAnims && objectWithAnims.get() != &gameObject()) startRoutine(yawRoutine(), "yaw");
  if (huntPlayer) {
    // CanSeeTarget() skips its search for the player for faction 1, so a hunter is made an enemy.
    factionNum = 2;
    targetPlayer();
    if (eng::Object* p = playerObj.get()) lastVisibleTargetPosition = p->transform().position() + upVec * targetEyeHeight;
    attackRange = 2048;
    startBehaviour("attack");
    // Set before TravelToPoint(), which copies speedAmt to the agent.
    speedAmt = runSpeed;
    if (eng::Object* p = playerObj.get()) TravelToPoint(p->transform().position());
    return;
  }
  WaypointGroup* g = waypointGroup.get();
  // firstWaypoint counts from one and the group from zero, so 1 means index 0.
  eng::Object* first = g && !standWatch ? g->waypointAt(firstWaypoint - 1) : nullptr;
  if (first) {
    curWayPoint = first;
    speedAmt = runSpeed;
    // startPosition is the place the watch behaviour returns to, so it moves along with the
    // route's start.
    startPosition = first->transform().position();
    TravelToPoint(startPosition);
    startBehaviour("patrol");
    return;
  }
  TravelToPoint(startPosition);
  startBehaviour("watch");
}

// Replaces the running behaviour, so that one is active at a time. Any name other than "attack"
// and "patrol" means the watch. Routines also call this to replace themselves, and each then has
// to co_return at once, or the old loop would go on beside the new one.
void AI::startBehaviour(const char* which) {
  if (behaviourId_) stopRoutine(behaviourId_);
  std::string w = which;
  if (w == "attack") behaviourId_ = startRoutine(Hunt(), "Hunt");
  else if (w == "patrol") behaviourId_ = startRoutine(Patrol(), "Patrol");
  else behaviourId_ = startRoutine(StandWatch(), "StandWatch");
}

// ---- small helpers -----------------------------------------------------------------------------

eng::Vec3 AI::eyePosition() const { return transform().position() + upVec * eyeHeight; }

eng::Object* AI::leanObject() const {
  FPSRigidBodyWalker* w = FPSWalker.get();
  return w ? w->leanObj.get() : nullptr;
}

// Falls back to 2 m when no player walker is known.
float AI::capsuleHeight() const {
  FPSRigidBodyWalker* w = FPSWalker.get();
  return w ? w->capsuleHeight() : 2.0f;
}

// A quarter of the height above the player's origin: 0.5 m for a 2 m capsule, and less when the
// capsule shrinks.
float AI::playerAimHeight() const { return capsuleHeight() * 0.25f; }

// The lean object stands in for the player while the player leans, so both count as the player.
bool AI::targetIsPlayer() const {
  eng::Object* t = target.get();
  return t && (t == playerObj.get() || t == leanObject());
}

// When TargetAIComponent is set it alone decides; otherwise the target must be a living zombie. An
// empty target gives false.
bool AI::hasLiveTargetAI() const {
  if (AI* other = TargetAIComponent.get()) return characterAlive(other);
  return zombieAlive(target.get());
}

// attackTime holds the end of the attack, not its start: an attack begun at 30 s with a length of
// 1.2 s lasts until 31.2.
bool AI::attacking() const { return attackTime > eng::Time::time(); }

// Sets target, TargetAIComponent and targetEyeHeight together. A TargetAIComponent left from an
// earlier target would make hasLiveTargetAI() answer for the wrong character. The target ends up
// empty if the player is unknown.
void AI::targetPlayer() {
  target = playerObj;
  TargetAIComponent.reset();
  targetEyeHeight = playerAimHeight();
}

void AI::targetPlayerLean() {
  target = leanObject();
  TargetAIComponent.reset();
  // The lean object is aimed at directly, so no height is added to its position.
  targetEyeHeight = 0;
}

// Makes animInit true on the very first call and false from the second on. The behaviour loops
// read it at the end of a pass: while true they wait a single frame instead of passInterval, so
// the first movement is followed up at once.
void AI::pace() {
  if (!animInit && !animInitialized) {
    animInit = animInitialized = true;
  } else {
    animInit = false;
  }
}

// Widens the search for a while after damage: with a range of 20 m and a factor of 3 it is 60 m
// until attackTimeoutSeconds have passed since attackedTime.
void AI::updateAttackRange() {
  const bool hurtLately = eng::Time::time() - attackedTime < attackTimeoutSeconds;
  attackRangeAmt = hurtLately ? attackRange * damagedRangeFactor : attackRange;
}

// Called on each pass until it succeeds, because the player's capsule may be missing or inactive
// at first. collisionState then ends the work until the next enabling.
void AI::ignorePlayerCapsule() {
  if (collisionState) return;
  eng::Object* p = playerObj.get();
  auto* capsule = p && p->activeInHierarchy() ? p->getComponent<eng::CapsuleCollider>() : nullptr;
  if (!capsule) return;
  for (auto& c : colliders)
    if (eng::Collider* col = c.get()) eng::Physics::ignoreCollision(*col, *capsule);
  collisionState = true;
}

// ---- perception --------------------------------------------------------------------------------

bool AI::hearPlayer(float d) {
  if (heardPlayer || huntPlayer || d >= listenRange) return false;
  const float now = eng::Time::time();
  FPSRigidBodyWalker* w = FPSWalker.get();
  if (w && now - w->dropTime <= dropQuietTime) return false;
  eng::Object* t = target.get();
  eng::Object* lean = leanObject();
  // A character busy with some other target does not turn to the player because of a shot.
  if (t && t != playerObj.get() && t != lean) return false;
  if (PlayerWeapons* pw = PlayerWeaponsComponent.get()) WeaponBehaviorComponent = pw->current();
  WeaponBehavior* wb = WeaponBehaviorComponent.get();
  if (!wb || now - wb->shootStartTime >= heardShotWindow || wb->silentShots) return false;
  if (t && t == lean) {
    targetPlayerLean();
    pursueTarget = true;
  } else {
    targetPlayer();
  }
  // AttackTarget() gives up on an unseen target once timeout has passed, so a player who was only
  // heard needs this time to be searched for.
  timeout = now + attackTimeoutSeconds;
  heardPlayer = true;
  reportOnce("heard_player", reported_.heard);
  return true;
}

bool AI::isOwnCollider(const eng::Collider* c) const {
  return c && c->gameObject().transform().isChildOf(transform());
}

bool AI::isPartOfTarget(const eng::Collider* c) const {
  eng::Object* t = target.get();
  if (!c || !t) return false;
  const eng::Transform& ct = c->gameObject().transform();
  if (ct.isChildOf(t->transform())) return true;
  // The player's lean object stands for the player: its body counts as the target too.
  if (t == leanObject() && playerObj && ct.isChildOf(playerObj->transform())) return true;
  return false;
}

// Updates targetVisible in stages: drop a dead target, let enemies notice the player, check the
// range, check whether the player is behind, then cast a ray and walk its hits from near to far.
// It also sets heardPlayer and heardTarget, so callers look at those flags and not only at the
// result.
bool AI::CanSeeTarget() {
  const float now = eng::Time::time();
  // Right after the start the earlier answer stands, and nothing new is noticed.
  if (now - spawnTime < blindAfterSpawn) return targetVisible;
  eng::Object* t = target.get();
  const bool lostCharacter = t && !targetIsPlayer() && !hasLiveTargetAI();
  // Three ways to lose a target: its object is inactive, it is a character that no longer lives,
  // or the object is gone while its AI link remains.
  if ((t && !t->activeInHierarchy()) || lostCharacter || (!t && TargetAIComponent)) {
    target.reset();
    TargetAIComponent.reset();
    targetVisible = false;
    heardTarget = false;
    return false;
  }
  eng::Object* player = playerObj.get();
  auto* capsule = player ? player->getComponent<eng::CapsuleCollider>() : nullptr;
  if (factionNum != 1 && capsule) {
    const eng::Vec3 chest = player->transform().position() + upVec * playerAimHeight();
    const float d = glm::distance(eyePosition(), chest);
    // A shot heard on this pass ends the check before any ray is cast. The value returned is the
    // earlier visibility; the caller reacts to heardPlayer.
    if (hearPlayer(d)) return targetVisible;
    if (huntPlayer) targetPlayer();
    if (d < attackRangeAmt) {
      FPSRigidBodyWalker* w = FPSWalker.get();
      const float lean = w ? std::fabs(w->leanAmt) : 0;
      const bool hurtLately = now - attackedTime < attackTimeoutSeconds;
      eng::Object* leanObj = leanObject();
      // Aims at the lean object once the player leans visibly beyond 2 m and the character has
      // been hurt or alerted. Closer than 2 m, or with the lean gone, the aim goes back to the
      // body.
      if (d > 2.0f && lean > 0.1f && target.get() == player && (hurtLately || heardPlayer) && leanObj) {
        targetPlayerLean();
      } else if ((d < 2.0f || lean < 0.1f) && leanObj && target.get() == leanObj) {
        targetPlayer();
      }
    }
  }
  // Also catches an empty target, so t is set from here on.
  if (!targetIsPlayer() && !hasLiveTargetAI()) {
    targetVisible = false;
    return false;
  }
  t = target.get();
  const eng::Vec3 eyes = eyePosition();
  targetPos = t->transform().position() + t->transform().up() * targetEyeHeight;
  targetDistance = glm::distance(eyes, targetPos);
  // Eyes and aim point can nearly coincide, and dividing by a distance near 0 would give a useless
  // direction.
  targetDirection = targetDistance > 1e-4f ? (targetPos - eyes) / targetDistance : eng::math::kForward;
  if (targetDistance > attackRangeAmt) {
    sightBlocked = true;
    targetVisible = false;
    return false;
  }
  // The ray ends at the aim point, so nothing behind the target can block the view.
  hits = eng::Physics::raycastAll(eyes, targetDirection, targetDistance, static_cast<eng::LayerMask>(searchMask),
                                  eng::QueryTriggers::Ignore);
  // The query reports hits unsorted; the nearest blocker must decide.
  std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });

  const bool hurtLately = now - attackedTime < attackTimeoutSeconds;
  const bool sprinting = FPSWalker && FPSWalker->sprintActive;
  // The blind spot behind the back applies only to a calm character. Recent damage, a shot already
  // heard, a timeout still running or a sprinting player all cancel it, and it is tested for the
  // player's own object alone, not for the lean object.
  if (!huntPlayer && now > timeout && !hurtLately && t == player && !heardPlayer && !sprinting) {
    // The dot product is 1 straight ahead, 0 to the side and -1 straight behind.
    if (glm::dot(targetDirection, transform().forward()) < behindDot) {
      sightBlocked = true;
      playerIsBehind = true;
      targetVisible = false;
      return false;
    }
  }
  playerIsBehind = false;

  sightBlocked = false;
  // The character's own colliders are skipped, the first part of the target ends the walk with a
  // clear view, and the first real obstacle ends it blocked. With no hit at all the view counts as
  // clear, so a target without a collider can still be seen.
  for (const eng::RaycastHit& h : hits) {
    if (isOwnCollider(h.collider)) continue;
    if (isPartOfTarget(h.collider)) {
      attackHit = h;
      break;
    }
    if (blockedBy(h)) {
      sightBlocked = true;
      break;
    }
  }
  if (!sightBlocked) {
    targetVisible = true;
    // Tells AttackTarget() to aim at the lean object's position instead of the body.
    pursueTarget = t == leanObject();
    reportOnce("first_sighting", reported_.seen);
    return true;
  }
  // A character behind cover gives itself away by attacking within listenRange: it stays unseen,
  // but heardTarget sends this one after it.
  AI* other = TargetAIComponent.get();
  if (other && !huntPlayer && other->attacking() && targetDistance < listenRange) {
    timeout = now + attackTimeoutSeconds;
    heardTarget = true;
  }
  targetVisible = false;
  return false;
}

bool AI::blockedBy(const eng::RaycastHit& h) const {
  // The player's own colliders stand between two characters only for an ally that keeps its fire off
  // the player; anything else in the way blocks.
  eng::Object* player = playerObj.get();
  const bool playerPart = player && h.collider->gameObject().transform().isChildOf(player->transform());
  if (!playerPart) return true;
  // For other factions the player's body is transparent here: an enemy of faction 2 aiming at an
  // ally sees past a player standing between them. An ally holds back unless playerAttacked is set
  // or the player is its target.
  return factionNum == 1 && !playerAttacked && !targetIsPlayer();
}

// ---- behaviour routines ------------------------------------------------------------------------

void AI::idle(const char* logLine, bool onlyUnlessAttacking) {
  speedAmt = 0;
  if (eng::NavMeshAgent* a = agent.get()) a->stop();
  SetSpeed(0);
  eng::Animator* anim = AnimatorComponent.get();
  if (!anim) return;
  if (!useMecanim) {
    if (onlyUnlessAttacking && anim->currentStateName() == "Attack") return;
    anim->play("Idle");
    eng::Log::debug(logLine);
  } else if (!attacking()) {
    anim->play("Idle");
  }
}

void AI::stepTowardPlayer() {
  eng::Object* p = playerObj.get();
  if (!p) return;
  const float now = eng::Time::time();
  const float d = glm::distance(transform().position(), p->transform().position());
  // Runs beyond twice the arrival distance and drops to a walk only 2 s after it last had to run.
  // With an arrival distance of 2.5 m, it runs beyond 5 m and keeps running for a moment at 4.9 m,
  // so it does not flicker between the two gaits near the limit.
  if (d > 2 * pickNextDestDist) {
    speedAmt = runSpeed;
    lastRunTime = now;
  } else if (now - lastRunTime > 2.0f) {
    speedAmt = walkSpeed;
  }
  pace();
  TravelToPoint(p->transform().position());
}

// Each pass looks for an enemy first and moves only if there is none. With nothing to fight it
// follows the player if told to, otherwise goes back to startPosition, and idles once there.
// GoToPosition() moves the character simply by changing startPosition.
eng::Routine AI::StandWatch() {
  setBehaviour("watch");
  for (;;) {
    if (huntPlayer) {
      SpawnNPC();
      co_return;
    }
    updateAttackRange();
    ignorePlayerCapsule();
    CanSeeTarget();
    if (targetVisible || heardPlayer || heardTarget) {
      setBehaviour("attack");
      co_await startRoutine(AttackTarget(), "AttackTarget");
      setBehaviour("watch");
    } else if (NPCRegistry* r = NPCRegistryComponent.get()) {
      // Asked only when nothing was noticed on this pass; whatever it selects is judged by
      // CanSeeTarget() on the next one.
      r->FindClosestTarget(&gameObject(), this, transform().position(), attackRangeAmt, factionNum);
    }
    // The attack animation is still running, and a move order now would cut into it.
    if (attacking()) {
      co_await eng::WaitForSeconds{passInterval};
      continue;
    }
    eng::Object* p = playerObj.get();
    const eng::Vec3 pos = transform().position();
    if (followPlayer && !orderedMove && p && glm::distance(pos, p->transform().position()) > pickNextDestDist) {
      stepTowardPlayer();
    } else if (glm::distance(pos, startPosition) > pickNextDestDist) {
      // An explicit order to move is carried out at a run, an ordinary return at a walk.
      speedAmt = orderedMove ? runSpeed : walkSpeed;
      pace();
      TravelToPoint(startPosition);
    } else {
      idle("idle   2", false);
    }
    if (animInit) co_await eng::NextFrame{};
    else co_await eng::WaitForSeconds{passInterval};
  }
}

// Walks the waypoint route with the same look-then-move pass as StandWatch(). It hands over to the
// watch when the route is gone, when its single or last waypoint is reached for good, or when an
// ordered position is reached.
eng::Routine AI::Patrol() {
  setBehaviour("patrol");
  for (;;) {
    if (huntPlayer) {
      SpawnNPC();
      co_return;
    }
    WaypointGroup* g = waypointGroup.get();
    eng::Object* wp = curWayPoint.get();
    if (!wp || !g) {
      startBehaviour("watch");
      co_return;
    }
    const eng::Vec3 wpPos = wp->transform().position();
    const float wpDist = glm::distance(transform().position(), wpPos);
    const int n = g->indexOf(wp);
    const int count = static_cast<int>(g->wayPoints.size());
    // A route that ends here: on arrival the waypoint becomes startPosition, so the watch that
    // follows holds this spot instead of the place where the character started.
    if ((patrolOnce && n == count - 1) || count == 1) {
      if (wpDist < pickNextDestDist) {
        noteWaypoint(*wp);
        speedAmt = 0;
        startPosition = wpPos;
        startBehaviour("watch");
        co_return;
      }
    } else if (wpDist < pickNextDestDist) {
      noteWaypoint(*wp);
      curWayPoint = PickNextWaypoint(wp, n);
      // A spawned character runs to its first waypoint and walks the route from then on.
      if (spawned) walkOnPatrol = true;
    }
    updateAttackRange();
    ignorePlayerCapsule();
    CanSeeTarget();
    if (targetVisible || heardPlayer || heardTarget) {
      setBehaviour("attack");
      co_await startRoutine(AttackTarget(), "AttackTarget");
      setBehaviour("patrol");
      co_await eng::WaitForSeconds{passInterval};
      continue;
    }
    if (NPCRegistry* r = NPCRegistryComponent.get())
      r->FindClosestTarget(&gameObject(), this, transform().position(), attackRangeAmt, factionNum);
    if (attacking()) {
      co_await eng::WaitForSeconds{passInterval};
      continue;
    }
    eng::Object* p = playerObj.get();
    const eng::Vec3 pos = transform().position();
    if (orderedMove && !followPlayer) {
      if (glm::distance(pos, startPosition) < pickNextDestDist) {
        idle("idle   3", false);
        startBehaviour("watch");
        co_return;
      }
      speedAmt = runSpeed;
      pace();
      TravelToPoint(startPosition);
    } else if (followPlayer && !orderedMove && p) {
      // At the player's side it idles, but without breaking off an attack animation.
      if (glm::distance(pos, p->transform().position()) < pickNextDestDist) idle(" idle   4", true);
      else stepTowardPlayer();
    } else if (eng::Object* next = curWayPoint.get()) {
      speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
      pace();
      TravelToPoint(next->transform().position());
    }
    if (animInit) co_await eng::NextFrame{};
    else co_await eng::WaitForSeconds{passInterval};
  }
}

void AI::noteWaypoint(const eng::Object& wp) {
  // The waypoints reached, in order (the first 40 characters of their names).
  if (route_.size() < 40) route_ += wp.name();
  report("route", route_);
}

// Goes along the route and back again: for three waypoints the indexes run 0, 1, 2, 1, 0, 1.
// countBackwards holds the direction between calls and flips at either end. The clamp covers a
// group of one, where the step back from 0 would give -1.
eng::Object* AI::PickNextWaypoint(eng::Object* currentWaypoint, int n) {
  WaypointGroup* g = waypointGroup.get();
  if (!g || g->wayPoints.empty()) return currentWaypoint;
  const int last = static_cast<int>(g->wayPoints.size()) - 1;
  int next;
  if (!countBackwards) {
    if (n < last) {
      next = n + 1;
    } else {
      next = n - 1;
      countBackwards = true;
    }
  } else if (n > 0) {
    next = n - 1;
  } else {
    next = 1;
    countBackwards = false;
  }
  eng::Object* o = g->waypointAt(std::clamp(next, 0, last));
  return o ? o : currentWaypoint;
}

// Forgets the attack without touching the agent or the target object; the next CanSeeTarget()
// settles what becomes of the target. Setting timeout to 0 means a later attack does not inherit
// time left over from this one.
void AI::resetAttack() {
  timeout = 0;
  heardPlayer = heardTarget = damaged = false;
  TargetAIComponent.reset();
}

// Ends an attack whose target stayed out of sight too long. Unlike resetAttack() it halts the
// agent and empties the target, and it clears alertTaunt so that the next attack opens with the
// alert call again.
void AI::giveUp() {
  heardPlayer = heardTarget = false;
  alertTaunt = false;
  speedAmt = 0;
  SetSpeed(0);
  if (eng::NavMeshAgent* a = agent.get()) a->stop();
  target.reset();
  TargetAIComponent.reset();
}

eng::Routine AI::Hunt() {
  // A hunter that lost the player sets off after it again: left standing, it would hold back a kill
  // the mission needs.
  for (;;) {
    setBehaviour("attack");
    co_await startRoutine(AttackTarget(), "AttackTarget");
    setBehaviour("hunt");
    // AttackTarget() can return at once, for example when no target is left, so this wait keeps
    // the loop from spinning within one frame.
    co_await eng::WaitForSeconds{passInterval};
    if (!huntPlayer) {
      startBehaviour("watch");
      co_return;
    }
    targetPlayer();
    if (eng::Object* p = playerObj.get()) {
      lastVisibleTargetPosition = p->transform().position() + upVec * targetEyeHeight;
      speedAmt = runSpeed;
      TravelToPoint(p->transform().position());
    }
  }
}

// One fight, from a chosen target to its loss. Each pass moves toward the target, refreshes the
// sighting, then turns and shoots when close enough. The routine returns when the target is dead,
// out of range or unseen past timeout, and the behaviour that waited for it then carries on.
eng::Routine AI::AttackTarget() {
  for (;;) {
    // The first second of a level is waited out before any attack begins.
    if (eng::Time::timeSinceLevelLoad() < 1.0f) {
      co_await eng::WaitForSeconds{1.0f};
      continue;
    }
    // A hunter passes even without a living target, because the player is chosen again further
    // down.
    if (!target || (!targetIsPlayer() && !hasLiveTargetAI() && !huntPlayer)) {
      resetAttack();
      co_return;
    }
    tauntAndAlert();
    const float dist = glm::distance(transform().position(), target->transform().position());
    if (huntPlayer) {
      pace();
      targetPlayer();
      speedAmt = runSpeed;
      if (eng::Object* p = playerObj.get()) TravelToPoint(p->transform().position());
    } else if ((heardPlayer && targetIsPlayer()) || heardTarget) {
      // Something heard but not seen is approached at a run, whatever its distance; only without
      // such a sound does the range test below end the attack.
      pace();
      speedAmt = runSpeed;
      SearchTarget(target->transform().position());
    } else if (dist > attackRangeAmt) {
      speedAmt = walkSpeed;
      target.reset();
      TargetAIComponent.reset();
      co_return;
    }
    // targetPlayer() above empties the target when the player no longer exists.
    if (!target) {
      resetAttack();
      co_return;
    }
    eng::Object* lean = leanObject();
    lastVisibleTargetPosition = pursueTarget && lean ? lean->transform().position()
                                                     : target->transform().position() +
                                                           target->transform().up() * targetEyeHeight;
    // May drop the target, so it is tested again before use below.
    CanSeeTarget();
    const float now = eng::Time::time();
    if (!targetVisible) {
      // With attackTimeoutSeconds at 10 and the last sighting at 50 s, the search goes on until 60
      // s.
      if (now > timeout) {
        giveUp();
        co_return;
      }
      pace();
      speedAmt = runSpeed;
      SetSpeed(speedAmt);
      if (target) SearchTarget(target->transform().position());
    } else {
      timeout = now + attackTimeoutSeconds;
      if (dist < shootRange) {
        // No second turn starts while one is running. The running one keeps up with a moving
        // target by itself, since the last argument is true.
        if (!turning) RotateTowards(lastVisibleTargetPosition, turnSpeedAttack, turnTime, true);
        speedAmt = 0;
        SetSpeed(0);
        if (eng::NavMeshAgent* a = agent.get()) {
          a->speed = 0;
          a->parametersChanged();
        }
      } else if (!huntPlayer) {
        SearchTarget(target->transform().position());
      }
      pace();
      // The agent was just halted with its speed at 0; this value reaches it only through the next
      // TravelToPoint().
      speedAmt = runSpeed;
    }
    const eng::Vec3 toAim = lastVisibleTargetPosition - eyePosition();
    if (dist < shootRange && glm::length(toAim) > 1e-4f) {
      const float cosA = glm::dot(glm::normalize(toAim), transform().forward());
      // Rounding can push the dot product slightly past 1, where acos() gives NaN, hence the
      // clamp. A dot product of 0.94 is about 20 degrees, so it fires if shootAngle is 25.
      const float angle = std::acos(std::clamp(cosA, -1.0f, 1.0f)) * eng::math::kRad2Deg;
      if (angle < shootAngle) Shoot();
    }
    if (animInit) co_await eng::NextFrame{};
    else co_await eng::WaitForSeconds{passInterval};
  }
}

// ---- attack ------------------------------------------------------------------------------------

void AI::Shoot() {
  eng::Animator* anim = AnimatorComponent.get();
  const bool inAttack = anim && anim->currentStateName() == "Attack";
  if (inAttack) return;
  invoke("attackeffectf", delayShootTime);
  reportOnce("first_attack", reported_.attack);
  eng::Log::debug(std::string("aniamton  =  1") + (inAttack ? "True" : "False"));
  if (anim) anim->play("Attack");
  // The attack's end is known before the speed is set: standing still then keeps "Attack" playing
  // instead of going back to "Idle".
  attackTime = eng::Time::time() + attackAnimLength;
  speedAmt = 0;
  SetSpeed(0);
  if (eng::NavMeshAgent* a = agent.get()) a->stop();
  if (cancelAttackTaunt)
    if (eng::AudioSource* v = vocalFx.get()) v->stop();
}

void AI::attackeffectf() {
  // The call was scheduled earlier, and an object that carries this name by now no longer fires.
  if (gameObject().name() == "Deadbody") return;
  if (AttackEffect) {
    eng::Object* at = AttackEffectPosition ? AttackEffectPosition.get() : &gameObject();
    eng::World::instance().instantiate(AttackEffect, at->transform().position(), transform().rotation());
  }
  if (NPCAttack* attack = NPCAttackComponent.get()) {
    attack->Fire();
    reportOnce("first_shot", reported_.shot);
    eng::RunReport::count("npc." + gameObject().name() + ".shots");
  }
}

void AI::SearchTarget(eng::Vec3 position) {
  // A dead or missing target sets timeout to 0, so AttackTarget() gives up on its next pass
  // without a sighting.
  if (!targetIsPlayer() && !hasLiveTargetAI()) {
    timeout = 0;
    damaged = false;
    return;
  }
  // A hunter is steered by AttackTarget() itself, straight to the player.
  if (huntPlayer) return;
  speedAmt = runSpeed;
  TravelToPoint(position);
}

// ---- movement and animation --------------------------------------------------------------------

void AI::TravelToPoint(eng::Vec3 position) {
  if (eng::NavMeshAgent* a = agent.get(); a && a->isOnNavMesh()) {
    a->setDestination(position);
    a->resume();
    a->speed = speedAmt;
    a->parametersChanged();
  }
  SetSpeed(speedAmt);
}

// Chooses the animation and the footstep rhythm, not the agent's speed. Moving poses need a path
// that is not stopped, so a speed above 0 without one still ends in the standing case. A
// stepInterval of -1 means standing: footstepRoutine() stays silent and yawRoutine() turns to
// idleYaw.
void AI::SetSpeed(float speed) {
  eng::NavMeshAgent* a = agent.get();
  eng::Animator* anim = AnimatorComponent.get();
  const bool path = a && a->hasPath() && !a->isStopped();
  const bool inAttack = anim && anim->currentStateName() == "Attack";
  if (speed > walkSpeed && path && !inAttack) {
    if (anim) anim->play("Run");
    stepInterval = runStepTime;
  } else if (speed > walkSpeed && path && !useMecanim) {
    stepInterval = runStepTime;
  } else if (speed > 0 && path) {
    if (anim) anim->play("Walk");
    stepInterval = walkStepTime;
  } else {
    if (anim) {
      if (useMecanim) anim->play(attacking() ? "Attack" : "Idle");
      else if (!inAttack) anim->setBool("Attacking", false);
    }
    stepInterval = -1;
  }
}

// Stops the earlier turn first, or two routines would pull the rotation in different directions.
void AI::RotateTowards(eng::Vec3 position, float rotationSpeed, float turnTimer, bool attackingTurn) {
  if (turnId_) stopRoutine(turnId_);
  turnId_ = startRoutine(rotateRoutine(position, rotationSpeed, turnTimer, attackingTurn), "RotateTowards");
}

// Stands still and turns until turnTimer runs out or GoToPosition() sets cancelRotate. There is no
// early end when the target is faced, so turning stays true for the whole time.
eng::Routine AI::rotateRoutine(eng::Vec3 position, float rotationSpeed, float turnTimer, bool attackingTurn) {
  SetSpeed(0);
  if (eng::NavMeshAgent* a = agent.get()) a->stop();
  const float until = eng::Time::time() + turnTimer;
  turning = true;
  while (eng::Time::time() < until && !cancelRotate) {
    eng::Vec3 aim = position;
    if (attackingTurn && target && (targetIsPlayer() || hasLiveTargetAI())) {
      aim = target->transform().position() + target->transform().up() * targetEyeHeight;
      lastVisibleTargetPosition = aim;
    }
    eng::Vec3 dir = aim - transform().position();
    // Height is left out, so the body turns around the vertical axis and does not tilt toward a
    // target above or below.
    dir.y = 0;
    // Only a target straight above or below leaves no direction to turn to (a target merely in line
    // with an axis has one horizontal component of 0 and must still be faced).
    if (dir.x == 0 && dir.z == 0) break;
    const eng::Quat want = eng::math::lookRotation(glm::normalize(dir));
    // Each frame covers a share of the angle that is left: a factor of 5 and a frame of 0.02 s
    // give a tenth, so the turn starts fast and eases out.
    transform().setRotation(eng::math::slerp(transform().rotation(), want, rotationSpeed * eng::Time::deltaTime()));
    co_await eng::NextFrame{};
  }
  // Cleared here so that one cancel ends one turn and does not carry over to the next.
  cancelRotate = false;
  turning = false;
}

// Eases the model between its standing and moving offsets. The step is limited by maxYawRate: at
// 180 degrees per second, a frame of 0.02 s allows 3.6 degrees. The clamp also stops it from
// overshooting.
eng::Routine AI::yawRoutine() {
  eng::Object* model = objectWithAnims.get();
  for (;;) {
    const float want = stepInterval > 0 ? movingYaw : idleYaw;
    const float step = maxYawRate * eng::Time::deltaTime();
    yawAmt += std::clamp(want - yawAmt, -step, step);
    if (model) model->transform().setLocalRotation(eng::math::angleAxis(yawAmt, eng::math::kUp));
    co_await eng::NextFrame{};
  }
}

eng::Routine AI::footstepRoutine() {
  for (;;) {
    if (!footSteps.empty() && stepInterval > 0 && PlayerPref::IsSoundOn)
      if (eng::AudioSource* s = footstepsFx.get()) {
        // Relies on the integer Range() leaving out its upper bound; the size itself would index
        // past the end.
        const std::string& clip = footSteps[eng::Random::Range(0, static_cast<int>(footSteps.size()))];
        s->pitch = 1.0f;
        s->playOneShot(eng::AudioLibrary::get(clip), footStepVol);
      }
    // A new stepInterval takes effect only after the current wait. While standing, the loop checks
    // every frame, so the first step sounds as soon as movement begins.
    if (stepInterval > 0) co_await eng::WaitForSeconds{stepInterval};
    else co_await eng::NextFrame{};
  }
}

// ---- voice -------------------------------------------------------------------------------------

void AI::playVoice(const std::string& clip, float vol, bool spatial) {
  eng::AudioSource* v = vocalFx.get();
  if (!v || clip.empty() || !eng::AudioLibrary::has(clip)) return;
  v->setClip(eng::AudioLibrary::get(clip));
  v->volume = vol;
  // A slightly varied pitch keeps repeated lines from sounding identical.
  v->pitch = eng::Random::Range(0.94f, 1.0f);
  v->spatialBlend = spatial ? 1.0f : 0.0f;
  v->play();
}

void AI::playRandomVoice(const std::vector<std::string>& clips, float vol) {
  if (clips.empty() || !PlayerPref::IsSoundOn) return;
  playVoice(clips[eng::Random::Range(0, static_cast<int>(clips.size()))], vol, true);
}

// The first pass of an attack plays the alert call in either case, by chance in the upper block or
// for certain in the lower one. Taunts come afterwards, at least tauntDelay apart and each with a
// chance of tauntChance per pass. Without alert clips it goes straight to taunts.
void AI::tauntAndAlert() {
  const float now = eng::Time::time();
  if (now - lastTauntTime > tauntDelay && eng::Random::value() < tauntChance) {
    if (!alertTaunt && !alertSnds.empty()) {
      playRandomVoice(alertSnds, alertVol);
      alertTaunt = true;
    } else {
      playRandomVoice(tauntSnds, tauntVol);
      lastTauntTime = now;
    }
  }
  if (!alertTaunt && !alertSnds.empty()) {
    playRandomVoice(alertSnds, alertVol);
    alertTaunt = true;
  }
}

// ---- orders ------------------------------------------------------------------------------------

void AI::CommandNPC() {
  const float now = eng::Time::time();
  if (factionNum != 1 || !followOnUse) return;
  // Rapid uses are counted toward the joke; a slower one starts the count again.
  if (now - talkedTime < commandGap) {
    ++jokeCount;
  } else {
    jokeCount = 0;
  }
  talkedTime = now;
  const std::string& joke = jokeFx2.empty() || eng::Random::value() < 0.5f ? jokeFx : jokeFx2;
  const float jokeLen = eng::AudioLibrary::has(joke) ? eng::AudioLibrary::get(joke)->length() : 0;
  const bool jokeOn = now - jokePlaying < jokeLen;
  // With jokeActivate at 3, a slow use sets the count to 0 and four rapid ones raise it to 4, so
  // the fifth use in the row plays the joke. That use gives no order.
  if (jokeCount > jokeActivate && !joke.empty() && !jokeOn) {
    if (PlayerPref::IsSoundOn) playVoice(joke, vocalVol, true);
    jokePlaying = now;
    jokeCount = 0;
    return;
  }
  // Measured from the last accepted order: with a gap of 0.5 s, uses at 0, 0.3 and 0.6 s give
  // orders at 0 and 0.6.
  if (now - commandedTime < commandGap) return;
  commandedTime = now;
  orderedMove = false;
  // GoToPosition() may have left this set with no turn running, and the turn started below would
  // then end at its first check.
  cancelRotate = false;
  if (!turning)
    if (eng::Object* p = playerObj.get()) RotateTowards(p->transform().position(), turnSpeedCommand, turnTime, false);
  const bool first = eng::Random::value() < 0.5f;
  std::string say;
  if (!followPlayer) {
    followPlayer = true;
    say = first ? followFx1 : followFx2;
  } else {
    followPlayer = false;
    // Staying means holding the present spot, so it becomes the place to return to.
    startPosition = transform().position();
    say = first ? stayFx1 : stayFx2;
  }
  if (PlayerPref::IsSoundOn && !jokeOn) playVoice(say, vocalVol, true);
  report("following", followPlayer);
}

// Only records the order; the running StandWatch() or Patrol() carries it out on a later pass.
// With runToPos false, the watch walks to the new position as to its usual post. cancelRotate ends
// a turn in progress, so that it does not hold the character back.
void AI::GoToPosition(eng::Vec3 position, bool runToPos) {
  report("ordered_to", position);
  startPosition = position;
  orderedMove = runToPos;
  cancelRotate = true;
}

// The old target was chosen under the old faction and may now be a friend, so it is dropped and
// the next pass searches anew.
void AI::ChangeFaction(int factionChange) {
  target.reset();
  TargetAIComponent.reset();
  factionNum = factionChange;
}
