/*
 * Runs the weapon slots from frame to frame. update() finishes a grenade throw, refreshes the
 * grenade count, handles death and then lets inputStep() read the controls. Selections go through
 * SelectWeapon(), a routine that lowers the old weapon, may wait, then activates one slot and
 * deactivates the others. DropWeapon() either selects a fallback at once or leaves the dropWeapon
 * flag for a later inputStep() to act on. Time stamps such as switchTime hold back the next input,
 * so the pacing does not depend on the routine having ended.
 */
#include "player/PlayerWeapons.h"

#include <algorithm>

#include "player/FPSRigidBodyWalker.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "player/CameraControl.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"
#include "player/Ironsights.h"
#include "player/WeaponBehavior.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(PlayerWeapons)

void PlayerWeapons::describe(eng::ClassBuilder<PlayerWeapons>& c) {
  c.field("playerObj", &PlayerWeapons::playerObj, "the player (else from the camera control)");
  c.field("cameraObj", &PlayerWeapons::cameraObj, "the main camera (else \"Main Camera\")");
  c.field("maxWeapons", &PlayerWeapons::maxWeapons, "capacity that pick-ups compare with totalWeapons");
  c.field("backupWeapon", &PlayerWeapons::backupWeapon,
          "slot of the backup weapon (never dropped, not counted)");
  c.field("weaponOrder", &PlayerWeapons::weaponOrder,
          "the slots in order: 0 unarmed, 1 backup, 2.. store weapons");
  c.field("grenadeOrder", &PlayerWeapons::grenadeOrder, "the grenade weapons in cycling order");
  c.field("waterMuzzleFlashColor", &PlayerWeapons::waterMuzzleFlashColor, "muzzle flash tint under water");
  c.field("changesnd", &PlayerWeapons::changesnd, "switch sound (audio library clip)");
  c.field("shellParentTime", &PlayerWeapons::shellParentTime, "shells ride with the weapon this long")
      .unit("s");
  c.field("shellDzParentTime", &PlayerWeapons::shellDzParentTime,
          "shells ride with the weapon this long in dead-zone aiming")
      .unit("s");
  c.field("shellBtParentTime", &PlayerWeapons::shellBtParentTime,
          "shells ride with the weapon this long in bullet time")
      .unit("s");
  c.field("switchDuration", &PlayerWeapons::switchDuration, "a switch blocks the next one this long")
      .unit("s");
  c.field("sprintSwitchDuration", &PlayerWeapons::sprintSwitchDuration,
          "the weapon lowered for a sprint blocks a switch this long")
      .unit("s");
  c.field("grenadeDisplayHold", &PlayerWeapons::grenadeDisplayHold,
          "another grenade select is ignored this long")
      .unit("s");
  c.field("grenadeDisplayTime", &PlayerWeapons::grenadeDisplayTime, "a selected grenade is shown this long")
      .unit("s");
  c.field("putAwayTime", &PlayerWeapons::putAwayTime, "put-away before the draw").unit("s");
  c.field("dropForward", &PlayerWeapons::dropForward, "distance ahead of the camera a dropped weapon appears")
      .unit("m");
  c.field("dropRaise", &PlayerWeapons::dropRaise, "height above the camera line a dropped weapon appears")
      .unit("m");
  c.field("dropPush", &PlayerWeapons::dropPush, "impulse forward");
  c.field("dropSpin", &PlayerWeapons::dropSpin, "largest random spin impulse");
  // The operation takes just an index, so it is bound to the wrapper that leaves both off-hand
  // flags false.
  c.op("SelectWeapon", &PlayerWeapons::SelectWeaponByIndex);
  c.op("DropWeapon", &PlayerWeapons::DropWeapon);
  c.op("UpdateTotalWeapons", &PlayerWeapons::UpdateTotalWeapons);
  c.op("GiveAllWeaponsAndAmmo", &PlayerWeapons::GiveAllWeaponsAndAmmo);
  c.order(-10);  // the inventory settles the weapon in hand before the weapon's own update
}

// Null covers an index out of range, an empty slot and an object without a WeaponBehavior, so
// callers need this one check.
WeaponBehavior* PlayerWeapons::weaponAt(int slot) const {
  if (slot < 0 || slot >= slotCount()) return nullptr;
  eng::Object* o = weaponOrder[slot].get();
  return o ? o->getComponent<WeaponBehavior>() : nullptr;
}

eng::Object* PlayerWeapons::slotObject(int slot) const {
  if (slot < 0 || slot >= slotCount()) return nullptr;
  return weaponOrder[slot].get();
}

WeaponBehavior* PlayerWeapons::current() const {
  return CurrentWeaponBehaviorComponent.get();
}

eng::Transform* PlayerWeapons::mainCam() const {
  if (eng::Object* c = cameraObj.get()) return &c->transform();
  return nullptr;
}

// The camera is resolved first because the player may be known only through its CameraControl.
// References already set in content are kept, and the name searches fill the gaps.
void PlayerWeapons::gather() {
  eng::World& w = eng::World::instance();
  if (!cameraObj) cameraObj = w.find("Main Camera");
  if (eng::Object* cam = cameraObj.get()) {
    CameraControlComponent = cam->getComponent<CameraControl>();
    CameraAnimationComponent = cam->getComponent<eng::Animation>();
  }
  if (!playerObj && CameraControlComponent) playerObj = CameraControlComponent->playerObj;
  if (!playerObj) playerObj = w.find("FPS Player");
  if (eng::Object* p = playerObj.get()) {
    InputComponent = p->getComponent<InputControl>();
    FPSWalkerComponent = p->getComponent<FPSRigidBodyWalker>();
    FPSPlayerComponent = p->getComponent<FPSPlayer>();
    IronsightsComponent = p->getComponent<Ironsights>();
  }
  // Children without a WeaponBehavior get no slot, so they do not shift the numbering of the
  // weapons after them.
  if (weaponOrder.empty())  // no list in content: the slot children in order
    for (eng::Transform* ch : transform().children())
      if (ch->gameObject().getComponent<WeaponBehavior>()) weaponOrder.push_back(&ch->gameObject());
  weaponBehaviors.clear();
  for (WeaponBehavior* b : gameObject().getComponentsInChildren<WeaponBehavior>(true))
    weaponBehaviors.push_back(b);
}

void PlayerWeapons::publish(int index) {
  eng::Object* o = slotObject(index);
  PlayerPref::CurrentWeaponName = o ? o->name() : std::string();
  PlayerPref::CurrentGun = o;
  PlayerPref::CurrentGunIndex = index;
}

void PlayerWeapons::awake() {
  // Slots 0 and 1 are taken by bare hands and the backup, so store weapon 3 sits in slot 3 + 2 =
  // 5.
  firstWeapon = PlayerPref::primarygun + 2;
  PlayerPref::CurrentGunIndex = firstWeapon;
  // Has to come before the first weaponAt() call, since it may be what fills weaponOrder.
  gather();
  int second = PlayerPref::secondarygun + 2;
  for (int slot : {firstWeapon, second}) {
    if (WeaponBehavior* b = weaponAt(slot))
      b->haveWeapon = true;
    else
      eng::Log::error("PlayerWeapons (" + gameObject().name() + "): no weapon slot " + std::to_string(slot) +
                      " for the equipped store weapon " + std::to_string(slot - 2));
  }
  if (eng::Object* p = playerObj.get()) {
    // The switch sound gets its own source on the player, with spatialBlend 0 so that it does not
    // depend on position.
    aSource_ = p->addComponent<eng::AudioSource>();
    aSource_->spatialBlend = 0;
    aSource_->playOnAwake = false;
  }
  if (WeaponBehavior* b = weaponAt(backupWeapon)) {
    b->droppable = false;
    b->addsToTotalWeaps = false;
  }
  // Numbering comes before the grenade lookup below, which copies weaponNumber into grenadeWeapon.
  for (int i = 0; i < slotCount(); ++i)
    if (WeaponBehavior* b = weaponAt(i)) b->weaponNumber = i;
  currentGrenade = 0;
  if (!grenadeOrder.empty())
    if (eng::Object* g = grenadeOrder[0].get()) {
      GrenadeWeaponBehaviorComponent = g->getComponent<WeaponBehavior>();
      if (GrenadeWeaponBehaviorComponent) grenadeWeapon = GrenadeWeaponBehaviorComponent->weaponNumber;
    }
  WeaponBehavior* first = weaponAt(firstWeapon);
  // If the equipped slot does not exist, the mission starts with bare hands instead.
  selectWeapon(first && first->haveWeapon ? firstWeapon : 0, false, false);
  UpdateTotalWeapons();
  publish(currentWeapon);
  if (PlayerPref::is_apply_chang)
    if (eng::Object* gp = eng::World::instance().find("GP_Manager"))
      Ob_GPmanaer = gp->getComponent("GP_manager");
  created_ = true;
}

void PlayerWeapons::selectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow) {
  startRoutine(SelectWeapon(index, isOffhandThrow, endOffhandThrow), "SelectWeapon");
}

void PlayerWeapons::playSwitchSound() {
  if (!PlayerPref::IsSoundOn || changesnd.empty()) return;
  ++switchSounds_;
  if (eng::AudioSource* s = aSource_.get())
    if (auto c = eng::AudioLibrary::get(changesnd)) s->playOneShot(c, 1);
}

// Draws slot `index`. isOffhandThrow admits weapons that cannot be cycled to and mutes the switch
// sound; endOffhandThrow shortens the block on the next switch.
eng::Routine PlayerWeapons::SelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow) {
  publish(index);
  WeaponBehavior* target = weaponAt(index);
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  // Slot 0 needs no ownership, so bare hands remain available as a last resort. A grenade pull in
  // progress refuses every selection, so callers must order their change of pullGrenadeState
  // around the call.
  if (!target || (!target->haveWeapon && index != 0) || (!target->cycleSelect && !isOffhandThrow) ||
      (walker && walker->hideWeapon) || pullGrenadeState)
    co_return;
  // Drawing a real weapon takes bare hands out of the owned slots, so cycling passes over slot 0
  // afterwards.
  if (index != 0)
    if (WeaponBehavior* un = weaponAt(0)) un->haveWeapon = false;

  float now = eng::Time::time();
  float sinceLoad = eng::Time::timeSinceLevelLoad();
  // Taken now because CurrentWeaponBehaviorComponent is overwritten further down, once the new
  // weapon is drawn.
  WeaponBehavior* old = CurrentWeaponBehaviorComponent.get();
  if (FPSPlayer* p = FPSPlayerComponent.get()) p->zoomed = false;
  if (old) {
    if (eng::Object* ml = old->muzzle.muzzleLightObj.get())
      if (auto* l = ml->getComponent<eng::Light>()) l->setEnabled(false);
    // Applies when bulletsToReload differs from bulletsPerClip. It stands before interruptReload()
    // because it has to see the reload still running.
    if (old->bulletsToReload != old->bulletsPerClip && old->reloading()) {
      if (eng::Animation* a = old->WeaponAnimationComponent.get())
        if (auto* s = a->state("Neutral")) {
          s->speed = 1.5f;
          a->play("Neutral");
        }
      old->bulletsReloaded = 0;
    }
    if (old->reloading()) old->interruptReload(false);
  }
  if (Ironsights* is = IronsightsComponent.get()) is->reloading = false;
  // With switchDuration 0.87, a switch at 10.0 s blocks input until 10.87 s. update() recomputes
  // the flag from switchTime, and setting it here covers the time until then.
  switchTime = now;
  switching = true;

  bool running = walker && (walker->sprintActive || walker->proneMove);
  // The first second after loading has no sound and no camera animation, so the opening draw goes
  // unnoticed. Showing a grenade is silent too, as is the return from it, because
  // displayingGrenade outlasts the display with the default times.
  if (sinceLoad > 1.0f) {
    if (!isOffhandThrow && !displayingGrenade) playSwitchSound();
    if (eng::Animation* cam = CameraAnimationComponent.get())
      if (auto* s = cam->state("CameraSwitch")) {
        s->speed = 1;
        cam->rewind("CameraSwitch");
        cam->crossFade("CameraSwitch", 0.1f);
      }
  }
  if (old)
    if (eng::Animation* a = old->WeaponAnimationComponent.get()) {
      // The end of the sprint clip serves as the lowered pose. A running player already holds the
      // weapon there, so the clip is frozen at 1; otherwise it plays from 0 at speed 1.5 to lower
      // the weapon.
      const char* clip = old->PistolSprintAnim ? "PistolSprinting" : "RifleSprinting";
      if (auto* s = a->state(clip)) {
        s->speed = running ? 0 : 1.5f;
        s->setNormalizedTime(running ? 1 : 0);
        a->crossFade(clip, 0.00025f);
      }
    }
  // Within the first two seconds there is no wait, so the routine runs through without suspending.
  // Later the old weapon gets putAwayTime to sink, and an upright weapon moves further, -1.2
  // against -0.4.
  if (sinceLoad > 2.0f) {
    if (Ironsights* is = IronsightsComponent.get())
      is->switchMove = (target->verticalWeapon && !isOffhandThrow) ? -1.2f : -0.4f;
    co_await eng::WaitForSeconds{putAwayTime};
  }

  // Visits all slots rather than just the old and new one, so exactly one usable slot is left
  // active whatever the state was before.
  for (int i = 0; i < slotCount(); ++i) {
    eng::Object* o = slotObject(i);
    WeaponBehavior* b = weaponAt(i);
    if (!o || !b) continue;
    if (i == index) {
      if (Ironsights* is = IronsightsComponent.get()) {
        // These links and isOffhandThrow are set before setActive(), so code that runs on
        // activation already finds the new weapon.
        is->gun = o;
        is->gunObj = o;
        is->WeaponBehaviorComponent = b;
      }
      if (FPSPlayer* p = FPSPlayerComponent.get()) p->WeaponBehaviorComponent = b;
      CurrentWeaponBehaviorComponent = b;
      b->isOffhandThrow = isOffhandThrow;
      // Backdating by 0.5 s leaves 0.87 - 0.5 = 0.37 s of blocking: a draw at 20.0 s frees the
      // input at 20.37 s.
      if (endOffhandThrow) switchTime = eng::Time::time() - 0.5f;
      o->setActive(true);  // the weapon's creation runs here the first time (its weaponNumber is set)
      b->InitializeWeapon();
      // Changes only after the put-away wait; until then currentWeapon still names the old slot.
      currentWeapon = index;
      // sinceLoad was read before the wait, so this test agrees with the one that applied the
      // offset.
      if (sinceLoad > 2.0f)
        if (Ironsights* is = IronsightsComponent.get()) is->switchMove = 0;
      if (eng::Animation* a = b->WeaponAnimationComponent.get()) {
        const char* clip = b->PistolSprintAnim ? "PistolSprinting" : "RifleSprinting";
        if (auto* s = a->state(clip)) {
          // Starts from the lowered end of the clip. Speed -1.5 plays it backwards to raise the
          // weapon, while a running player's weapon stays down.
          s->setNormalizedTime(1);
          s->speed = running ? 1.5f : -1.5f;
        }
      }
    } else {
      // Leaves the hidden weapon centred and in the lowered pose, ready for its next draw.
      o->transform().setLocalPosition({0, 0, 0});
      if (eng::Animation* a = b->WeaponAnimationComponent.get()) {
        const char* clip = b->PistolSprintAnim ? "PistolSprinting" : "RifleSprinting";
        if (auto* s = a->state(clip)) s->setNormalizedTime(1);
      }
      b->sprintState = true;
      o->setActive(false);
    }
  }
}

// Bare hands are left out by starting at 1, and the backup by the flag awake() cleared. Owning the
// backup and two store weapons that count therefore gives 2.
void PlayerWeapons::UpdateTotalWeapons() {
  totalWeapons = 0;
  for (int i = 1; i < slotCount(); ++i)
    if (WeaponBehavior* b = weaponAt(i); b && b->haveWeapon && b->addsToTotalWeaps) ++totalWeapons;
}

eng::Routine PlayerWeapons::DisplayGrenadeSwitch() {
  co_await eng::WaitForSeconds{grenadeDisplayTime};
  // prevWepToGrenIndex was saved before the grenade was drawn. The last argument asks for the
  // shorter block.
  selectWeapon(prevWepToGrenIndex, false, true);
}

void PlayerWeapons::GiveAllWeaponsAndAmmo() {
  for (int i = 1; i < slotCount(); ++i)
    if (WeaponBehavior* b = weaponAt(i)) {
      b->haveWeapon = true;
      // For weapons in grenadeOrder this lasts until the next update(), which writes the player's
      // grenade count over it.
      b->ammo = b->maxAmmo;
    }
  UpdateTotalWeapons();
}

void PlayerWeapons::DropWeapon(int weapon) {
  WeaponBehavior* b = weaponAt(weapon);
  if (!b) return;
  // Ownership goes first, so that the recount and the search for a replacement no longer see this
  // weapon.
  b->haveWeapon = false;
  auto sources = gameObject().getComponents<eng::AudioSource>();
  if (sources.size() > 1) sources[1]->stop();
  bool alive = !FPSPlayerComponent || FPSPlayerComponent->hitPoints >= 1;
  // Asks inputStep() to cycle to the next owned weapon. Bare hands and a living player's backup do
  // not raise the flag.
  if (!((weapon == backupWeapon && alive) || weapon == 0)) dropWeapon = true;
  UpdateTotalWeapons();
  if (b->weaponDropObj)
    if (eng::Transform* cam = mainCam()) {
      // Appears slightly ahead of and above the camera. The push and spin below apply just to
      // drops with a Rigidbody.
      eng::Vec3 pos = cam->position() + cam->forward() * dropForward + eng::Vec3(0, dropRaise, 0);
      if (eng::Object* drop = eng::World::instance().instantiate(b->weaponDropObj, pos, cam->rotation()))
        if (auto* rb = drop->getComponent<eng::Rigidbody>()) {
          rb->addForce(cam->forward() * dropPush, eng::ForceMode::Impulse);
          rb->addTorque({eng::Random::Range(-dropSpin, dropSpin), eng::Random::Range(-dropSpin, dropSpin),
                         eng::Random::Range(-dropSpin, dropSpin)},
                        eng::ForceMode::Impulse);
        }
    }
  // With nothing left that counts, the backup is drawn, or bare hands if it is not owned or health
  // is too low. Both branches clear dropWeapon so that inputStep() does not cycle as well. If
  // slots 2 and 3 are owned and 2 is dropped, the count is 1, this is skipped and the flag leads
  // to slot 3.
  if (!deadDropped && totalWeapons == 0 && weapon != backupWeapon) {
    WeaponBehavior* backup = weaponAt(backupWeapon);
    bool healthy = !FPSPlayerComponent || FPSPlayerComponent->hitPoints > 1;
    if (backup && backup->haveWeapon && healthy) {
      dropWeapon = false;
      selectWeapon(backupWeapon, false, false);
    } else {
      dropWeapon = false;
      selectWeapon(0, false, false);
    }
  }
}

int PlayerWeapons::nearestOwned(int from, int dir, bool skipBackup) const {
  int n = slotCount();
  if (n == 0) return -1;
  for (int k = 1; k <= n; ++k) {
    // The second modulo is needed because % keeps the sign in C++. From slot 0 going down with 5
    // slots, (-1 % 5 + 5) % 5 gives 4. The last step, k = n, arrives back at `from`, which counts
    // as no other weapon.
    int i = ((from + dir * k) % n + n) % n;
    WeaponBehavior* b = weaponAt(i);
    if (!b || !b->haveWeapon || !b->cycleSelect) continue;
    if (skipBackup && i == backupWeapon) continue;
    if (i == from) return -1;
    return i;
  }
  return -1;
}

void PlayerWeapons::inputStep(InputControl& in, float now) {
  WeaponBehavior* cur = current();
  WeaponBehavior* gren = GrenadeWeaponBehaviorComponent.get();
  // Grenade select: show the next owned grenade with ammunition, then go back.
  if (in.selectGrenPress && !displayingGrenade && !grenadeOrder.empty()) {
    int n = static_cast<int>(grenadeOrder.size());
    // Starts after the current grenade and tries that one last, so a single kind can be shown
    // again. With 3 kinds and currentGrenade 1, the order is 2, 0, 1.
    for (int k = 1; k <= n; ++k) {
      int gi = (currentGrenade + k) % n;
      eng::Object* go = grenadeOrder[gi].get();
      WeaponBehavior* g = go ? go->getComponent<WeaponBehavior>() : nullptr;
      if (g && g->haveWeapon && g->ammo > 0) {
        currentGrenade = gi;
        GrenadeWeaponBehaviorComponent = g;
        grenadeWeapon = g->weaponNumber;
        // Saved before selectWeapon(), which may change currentWeapon.
        prevWepToGrenIndex = currentWeapon;
        displayingGrenade = true;
        grenDisplayTime = now;
        selectWeapon(grenadeWeapon, true, false);
        startRoutine(DisplayGrenadeSwitch(), "DisplayGrenadeSwitch");
        break;
      }
    }
  }
  // Read again because the grenade select above may have picked another kind.
  gren = GrenadeWeaponBehaviorComponent.get();
  // Off-hand throw.
  if (gren && cur != gren && gren->ammo > 0 && !displayingGrenade && in.grenadeHold && !pullGrenadeState) {
    if (cur) cur->CancelWeaponPull();
    offhandThrowActive = true;
    prevWepToGrenIndex = currentWeapon;
    selectWeapon(grenadeWeapon, true, false);
    // Must follow selectWeapon(), since SelectWeapon() refuses to draw while this flag is set.
    pullGrenadeState = true;
    grenadeThrownState = false;
    if (eng::Component* gp = Ob_GPmanaer.get()) gp->callOperation("usegarnade");
    return;
  }
  // Blocks dropping, cycling, holstering and direct choice, but not the grenade controls above.
  if (sprintSwitching) return;
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  bool sprinting = walker && walker->sprintActive;
  if ((in.dropPress || in.xboxDpadDownPress) && currentWeapon != 0 && !pullGrenadeState && !sprinting &&
      cur && cur->droppable && !cur->melee.dropWillDupe) {
    // The replacement is not drawn in this call; a raised dropWeapon flag is picked up by a later
    // one.
    DropWeapon(currentWeapon);
    return;
  }
  bool alive = !FPSPlayerComponent || FPSPlayerComponent->hitPoints >= 1;
  if (!alive) return;
  bool firstPerson = !CameraControlComponent || !CameraControlComponent->thirdPersonActive;
  if (firstPerson && eng::Time::timeScale() > 0) {
    int target = -1;
    if (in.mouseWheel > 0 || in.selectPrevPress || in.xboxDpadLeftPress)
      target = nearestOwned(currentWeapon, -1, false);
    else if (in.mouseWheel < 0 || in.selectNextPress || in.xboxDpadRightPress || dropWeapon) {
      bool afterDrop = dropWeapon;
      dropWeapon = false;
      // A pending drop acts like a press of "next" but passes over the backup, so another store
      // weapon is preferred. The flag is cleared first, so a search that finds nothing is not
      // repeated.
      target = nearestOwned(currentWeapon, +1, afterDrop);
    }
    if (target >= 0 && target != currentWeapon) {
      selectWeapon(target, false, false);
      return;
    }
  }
  if (in.holsterPress && currentWeapon != 0) {
    selectWeapon(0, false, false);
    return;
  }
  // The number is the slot itself, so 1 picks slot 1. Bare hands have no number here and are
  // reached by holstering.
  for (int i = 1; i <= 9; ++i)
    if (in.selectWeapPress[i] && i < slotCount() && i != currentWeapon) {
      selectWeapon(i, false, false);
      return;
    }
}

void PlayerWeapons::update() {
  float now = eng::Time::time();
  if (grenadeThrownState) {
    // The flags are cleared before the selection because SelectWeapon() refuses while
    // pullGrenadeState is set.
    pullGrenadeState = grenadeThrownState = offhandThrowActive = false;
    selectWeapon(prevWepToGrenIndex, false, true);
  }
  // The grenade weapons carry the player's grenade count.
  if (!grenadeOrder.empty())
    for (auto& g : grenadeOrder)
      if (g)
        if (auto* b = g->getComponent<WeaponBehavior>()) b->ammo = std::max(0, PlayerPref::TotalGrenade);

  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  WeaponBehavior* cur = current();
  bool dead = FPSPlayerComponent && FPSPlayerComponent->hitPoints < 1;
  // Happens once. deadDropped is set before DropWeapon() so that its fallback does not put another
  // weapon in the dead player's hands.
  if (dead && !deathHandled_ && cur && currentWeapon != 0) {
    deathHandled_ = true;
    cur->droppable = true;
    if (eng::Object* mf = cur->muzzle.muzzleFlash.get()) mf->setActive(false);
    deadDropped = true;
    DropWeapon(currentWeapon);
  }
  // Input waits for the first two seconds, a pause, a running switch, firing, a held object, and a
  // sprinting player in the air.
  bool gate = eng::Time::timeSinceLevelLoad() > 2.0f && eng::Time::timeScale() > 0 &&
              (!walker || walker->grounded || !walker->sprintActive) && !switching &&
              (!cur || !cur->shooting || dead) && !(walker && walker->holdingObject);
  if (gate && !dead)
    if (InputControl* in = InputComponent.get()) inputStep(*in, now);

  // Evaluated after inputStep(), so a switch begun in this frame has switchTime equal to now and
  // still counts as running.
  switching = now < switchTime + switchDuration;
  if (displayingGrenade && now > grenDisplayTime + grenadeDisplayHold) displayingGrenade = false;
  sprintSwitching = now < sprintSwitchTime + sprintSwitchDuration;
  auto sources = gameObject().getComponents<eng::AudioSource>();
  if (sources.size() > 1) {
    eng::AudioSource* s = sources[1];
    if (eng::Time::timeScale() <= 0) {
      if (s->isPlaying()) {
        s->pause();
        // Remembers that the pause came from here, so a source that was already silent is not
        // started when time runs again.
        audioPaused = true;
      }
    } else if (audioPaused) {
      s->unPause();
      audioPaused = false;
    }
  }
}

void PlayerWeapons::lateUpdate() {
  // Only the position follows the camera; the holder's rotation is not touched here.
  if (eng::Transform* cam = mainCam()) transform().setPosition(cam->position());
}
