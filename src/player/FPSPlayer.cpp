/*
 * Runs the player's condition and view: health, hunger and thirst, bullet time, zoom, crosshair
 * and the use control. awake links the neighbouring components and builds the HUD from templates.
 * update then goes through its steps in a fixed order, since later ones read what earlier ones
 * leave, such as the zoom state for the crosshair and the pressed collider for the use ray. Health
 * below 1 counts as dead. ApplyDamage and HealPlayer change the points and report them to the
 * mission controller; Die schedules gameover, and Revive can call it off.
 */
#include "player/FPSPlayer.h"

#include <cstdio>

#include "mission/GameLayers.h"
#include <algorithm>
#include <cmath>

#include "player/FPSRigidBodyWalker.h"
#include "mission/GP_MainC.h"
#include "mission/LevelZombieInfo.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ColorCorrection.h"
#include "platform/render/Input.h"
#include "platform/render/ScreenOverlay.h"
#include "player/CameraControl.h"
#include "player/HealthText.h"
#include "player/InputControl.h"
#include "player/KillCam.h"
#include "player/LevelLoadFade.h"
#include "player/PickupItem.h"
#include "player/PainFade.h"
#include "player/SmoothMouseLook.h"
#include "profile/PlayerPref.h"
#include "profile/AccessOptions.h"

TORVANE_ENUM(PlayerWeaponState::ZoomMode, "hold", "toggle", "both")
TORVANE_REGISTER_COMPONENT(FPSPlayer)

void FPSPlayer::describe(eng::ClassBuilder<FPSPlayer>& c) {
  c.field("painFadeObj", &FPSPlayer::painFadeObj, "pain flash template");
  c.field("levelLoadFadeObj", &FPSPlayer::levelLoadFadeObj, "full-screen fade template");
  c.field("healthGuiObj", &FPSPlayer::healthGuiObj, "health read-out template");
  c.field("helpGuiObj", &FPSPlayer::helpGuiObj, "help text template");
  c.field("CrosshairGuiObj", &FPSPlayer::CrosshairGuiObj, "crosshair template");
  c.field("hitmarkerGuiObj", &FPSPlayer::hitmarkerGuiObj, "hit marker template");
  c.field("crosshairSize", &FPSPlayer::crosshairSize, "crosshair size, fraction of the screen width");
  c.field("hitMarkerTime", &FPSPlayer::hitMarkerTime, "how long the hit marker shows after a hit").unit("s");
  c.field("removeTemplateRoot", &FPSPlayer::removeTemplateRoot,
          "detach the rig from its template root when created");
  c.field("hitPoints", &FPSPlayer::hitPoints, "health at the start").unit("hit points");
  c.field("maximumHitPoints", &FPSPlayer::maximumHitPoints,
          "healing stops here (then the 0..hitPointsClamp clamp)")
      .unit("hit points");
  c.field("hitPointsClamp", &FPSPlayer::hitPointsClamp,
          "health never rises above this (the read-out's full scale)")
      .unit("hit points");
  c.field("showHealth", &FPSPlayer::showHealth, "show the health read-out");
  c.field("showHpUnderZero", &FPSPlayer::showHpUnderZero, "keep negative hit points (else 0 once dead)");
  c.field("invulnerable", &FPSPlayer::invulnerable, "damage costs no hit points");
  c.field("regenerateHealth", &FPSPlayer::regenerateHealth, "heal by itself after a quiet spell");
  c.field("maxRegenHealth", &FPSPlayer::maxRegenHealth, "regeneration stops here").unit("hit points");
  c.field("healthRegenDelay", &FPSPlayer::healthRegenDelay, "delay after the last hit before regeneration")
      .unit("s");
  c.field("healthRegenRate", &FPSPlayer::healthRegenRate, "healing rate of regeneration")
      .unit("hit points/s");
  c.field("lowHealthRed", &FPSPlayer::lowHealthRed, "read-out is red at or below").unit("hit points");
  c.field("lowHealthYellow", &FPSPlayer::lowHealthYellow, "read-out is yellow at or below")
      .unit("hit points");
  c.field("usePlayerHunger", &FPSPlayer::usePlayerHunger, "hunger drains health when full");
  c.field("maxHungerPoints", &FPSPlayer::maxHungerPoints, "hunger points at which starving starts");
  c.field("hungerInterval", &FPSPlayer::hungerInterval, "time per hunger point").unit("s");
  c.field("starveInterval", &FPSPlayer::starveInterval, "time between starving hits").unit("s");
  c.field("starveDmgAmt", &FPSPlayer::starveDmgAmt, "heal amount of a starving hit (negative)")
      .unit("hit points");
  c.field("usePlayerThirst", &FPSPlayer::usePlayerThirst, "thirst drains health when full");
  c.field("maxThirstPoints", &FPSPlayer::maxThirstPoints, "thirst points at which damage starts");
  c.field("thirstInterval", &FPSPlayer::thirstInterval, "time per thirst point").unit("s");
  c.field("thirstDmgInterval", &FPSPlayer::thirstDmgInterval, "time between thirst hits").unit("s");
  c.field("thirstDmgAmt", &FPSPlayer::thirstDmgAmt, "heal amount of a thirst hit (negative)")
      .unit("hit points");
  c.field("handlePause", &FPSPlayer::handlePause,
          "the Pause control toggles time (off where the mission controller pauses)");
  c.field("allowBulletTime", &FPSPlayer::allowBulletTime, "the bullet-time control works");
  c.field("showHelpText", &FPSPlayer::showHelpText, "create the help text");
  c.field("PainColor", &FPSPlayer::PainColor,
          "pain flash colour (alpha replaced by damage x painAlphaPerDamage)");
  c.field("painTexture", &FPSPlayer::painTexture, "pain flash picture");
  c.field("painFlashTime", &FPSPlayer::painFlashTime, "length of the pain flash").unit("s");
  c.field("painAlphaPerDamage", &FPSPlayer::painAlphaPerDamage, "pain flash alpha per hit point of damage");
  c.field("painBigDamage", &FPSPlayer::painBigDamage, "damage above which the big pain sound plays")
      .unit("hit points");
  c.field("painBigBelowHealth", &FPSPlayer::painBigBelowHealth, "health below which the big pain sound plays")
      .unit("hit points");
  c.field("painSoundGapMin", &FPSPlayer::painSoundGapMin, "shortest time between pain sounds").unit("s");
  c.field("painSoundGapMax", &FPSPlayer::painSoundGapMax, "longest time between pain sounds").unit("s");
  c.field("painScreenKickAmt", &FPSPlayer::painScreenKickAmt, "camera jolt scale (larger: smaller jolts)");
  c.field("joltMaxFraction", &FPSPlayer::joltMaxFraction, "largest fraction of a jolt applied");
  c.field("joltBlockedFraction", &FPSPlayer::joltBlockedFraction, "jolt fraction of a blocked hit");
  c.field("bulletTimeSpeed", &FPSPlayer::bulletTimeSpeed, "time scale of bullet time");
  c.field("sloMoMoveSpeed", &FPSPlayer::sloMoMoveSpeed, "walking speed factor in bullet time");
  c.field("bulletTimeGlide", &FPSPlayer::bulletTimeGlide, "time scale change per second of frame time")
      .unit("/s");
  c.field("deathDelay", &FPSPlayer::deathDelay, "delay from death to game over").unit("s");
  c.field("levelFadeTime", &FPSPlayer::levelFadeTime, "length of the level fades").unit("s");
  c.field("useWindow", &FPSPlayer::useWindow, "a use press must follow the release within this").unit("s");
  c.field("zoomDelayBoth", &FPSPlayer::zoomDelayBoth, "a longer zoom press unzooms on release (both mode)")
      .unit("s");
  c.field("zoomDelayToggle", &FPSPlayer::zoomDelayToggle,
          "the same in toggle mode (never unzooms on release)")
      .unit("s");
  c.field("crosshairEnabled", &FPSPlayer::crosshairEnabled, "show the crosshair");
  c.field("usePromptFontSize", &FPSPlayer::usePromptFontSize, "text height of the pick-up prompt").unit("px");
  c.field("usePromptColor", &FPSPlayer::usePromptColor, "colour of the pick-up prompt");
  c.field("useSwapReticle", &FPSPlayer::useSwapReticle,
          "show the swap picture over a weapon that needs a swap");
  c.field("pickupReticleColor", &FPSPlayer::pickupReticleColor, "colour of the pick-up picture");
  c.field("reticleColor", &FPSPlayer::reticleColor, "colour of the aiming picture");
  c.field("hitmarkerColor", &FPSPlayer::hitmarkerColor, "colour of the hit marker");
  c.field("rayMask", &FPSPlayer::rayMask, "layers the use ray hits");
  c.field("reachDistance", &FPSPlayer::reachDistance, "use reach").unit("m");
  c.field("raycastCrosshair", &FPSPlayer::raycastCrosshair, "the crosshair follows the aim point");
  c.field("painLittle", &FPSPlayer::painLittle, "clip of a small hit");
  c.field("painBig", &FPSPlayer::painBig, "clip of a big hit");
  c.field("painDrown", &FPSPlayer::painDrown, "clip of a drowning hit");
  c.field("gasp", &FPSPlayer::gasp, "clip on coming up for air");
  c.field("catchBreath", &FPSPlayer::catchBreath, "clip when stamina runs out");
  c.field("die", &FPSPlayer::die, "clip of death");
  c.field("dieDrown", &FPSPlayer::dieDrown, "clip of death by drowning");
  c.field("jumpfx", &FPSPlayer::jumpfx, "clip of a jump");
  c.field("enterBulletTimeFx", &FPSPlayer::enterBulletTimeFx, "clip when bullet time starts");
  c.field("exitBulletTimeFx", &FPSPlayer::exitBulletTimeFx, "clip when bullet time ends");
  c.field("hitMarker", &FPSPlayer::hitMarker, "clip when a shot hits");
  c.field("blockParticles", &FPSPlayer::blockParticles, "particles shown when a block stops a hit");
  c.field("blockParticlesPos", &FPSPlayer::blockParticlesPos,
          "distance in front of the camera the block particles show")
      .unit("m");
  c.field("weaponObj", &FPSPlayer::weaponObj, "the weapon holder (else from the camera control)");
  c.field("weaponCameraObj", &FPSPlayer::weaponCameraObj, "the weapon camera");
  c.op("ApplyDamage", &FPSPlayer::ApplyDamageAmount);
  c.op("HealPlayer", &FPSPlayer::HealAmount);
  c.op("Teleport", &FPSPlayer::Teleport);
  c.op("UpdateHunger", &FPSPlayer::UpdateHunger);
  c.op("UpdateThirst", &FPSPlayer::UpdateThirst);
  c.op("UpdateHitTime", &FPSPlayer::UpdateHitTime);
  c.op("ActivateBulletTime", &FPSPlayer::ActivateBulletTime);
  // ApplyDamage and the starving step in update send "Die" by name to this object, so the name
  // here must stay in step with theirs.
  c.op("Die", &FPSPlayer::Die);
  c.op("SetInvulnerable", &FPSPlayer::SetInvulnerable);
  c.op("gameover", &FPSPlayer::gameover);
  c.op("RestartMap", &FPSPlayer::RestartMap);
  c.op("UpdateReticle", &FPSPlayer::UpdateReticle);
  c.order(-40);  // after the input and the look, before the weapons
}

// ---------------------------------------------------------------------------------------------

void FPSPlayer::sendController(const char* op, const eng::Value& arg) {
  // Ob_GPmanaer is linked in awake, and there only while PlayerPref::is_apply_chang is set and a
  // GP_Manager exists. Without it the message is dropped here, so callers need no check of their
  // own.
  if (eng::Component* gp = Ob_GPmanaer.get()) gp->callOperation(op, arg);
}

void FPSPlayer::reportHealth() {
  sendController("Health", eng::Value(hitPoints));
}

void FPSPlayer::playSound(const std::string& clip, int source) {
  if (clip.empty() || !PlayerPref::IsSoundOn) return;
  // 0 = the first audio source (otherfx), 1 = the second (hitmarkfx).
  auto sources = gameObject().getComponents<eng::AudioSource>();
  if (source < static_cast<int>(sources.size()))
    if (auto c = eng::AudioLibrary::get(clip)) sources[source]->playOneShot(c);
  // The name is recorded even when no such source or clip was found, but not while sound is off.
  // At 257 entries the oldest 128 go, leaving 129, which keeps the list bounded.
  played_.push_back(clip);
  if (played_.size() > 256) played_.erase(played_.begin(), played_.begin() + 128);
}

// A weapon holder or weapon camera set in content wins over the lookup. The camera control has to
// be found first, because the default weapon holder and the mouse look on the camera's parent are
// reached through it. A missing object leaves its link empty, which is why the other methods test
// links before use.
void FPSPlayer::gatherLinks() {
  InputComponent = getComponent<InputControl>();
  FPSWalkerComponent = getComponent<FPSRigidBodyWalker>();
  IronsightsComponent = gameObject().getComponent("Ironsights");
  eng::World& w = eng::World::instance();
  if (auto* cam = w.find("Main Camera")) {
    mainCamObj = cam;
    CameraControlComponent = cam->getComponent<CameraControl>();
  }
  if (CameraControlComponent) {
    if (!weaponObj) weaponObj = CameraControlComponent->weaponObj;
    if (eng::Transform* rig = CameraControlComponent->transform().parent())
      MouseLookComponent = rig->gameObject().getComponent<SmoothMouseLook>();
  }
  if (!MouseLookComponent) MouseLookComponent = w.findObjectOfType<SmoothMouseLook>();
  if (eng::Object* wo = weaponObj.get()) {
    PlayerWeaponsComponent = wo->getComponent("PlayerWeapons");
    WeaponEffectsComponent = wo->getComponent("WeaponEffects");
  }
  if (eng::Object* npc = w.find("NPC Manager")) {
    NPCMgrObj = npc;
    NPCRegistryComponent = npc->getComponent("NPCRegistry");
  }
  if (!weaponCameraObj) weaponCameraObj = w.find("Weapon Camera");
}

void FPSPlayer::awake() {
  // Brings the start value from content into range before it is first reported: 150 with a
  // hitPointsClamp of 100 starts as 100.
  hitPoints = std::clamp(hitPoints, 0.0f, hitPointsClamp);
  if (PlayerPref::is_apply_chang) {
    if (eng::Object* gp = eng::World::instance().find("GP_Manager"))
      Ob_GPmanaer = gp->getComponent("GP_manager");
  }
  reportHealth();

  if (removeTemplateRoot) {
    if (eng::Transform* root = transform().parent()) {
      // Detach the whole rig into the scene root, then drop the empty holder.
      std::vector<eng::Transform*> kids = root->children();
      // Walks a copy of the child list, because setParent changes the original. The player is
      // itself a child of this root, so the detaching must come before the destroy or the player
      // would go with the holder.
      for (eng::Transform* k : kids) k->setParent(nullptr, true);
      eng::World::instance().destroy(&root->gameObject());
    }
  }
  gatherLinks();

  eng::Time::setTimeScale(1);
  // Base physics step that bulletTimeStep multiplies by the time scale each frame. It is read once
  // here; reading it again during slow motion would take an already shortened step as the base.
  initialFixedTime = eng::Time::fixedDeltaTime();
  useReleaseTime = -8.0f;

  if (levelLoadFadeObj) {
    if (eng::Object* f = eng::World::instance().instantiate(levelLoadFadeObj))
      if (auto* fade = f->getComponent<LevelLoadFade>())
        fade->FadeAndLoadLevel(eng::Color::black(), levelFadeTime, true);
  }
  for (auto* src : gameObject().getComponents<eng::AudioSource>()) src->spatialBlend = 0;
  makeHud();
}

void FPSPlayer::makeHud() {
  eng::World& w = eng::World::instance();
  if (healthGuiObj) {
    healthGuiObjInstance = w.instantiate(healthGuiObj);
    if (healthGuiObjInstance) HealthText1 = healthGuiObjInstance->getComponent<HealthText>();
  }
  if (showHelpText && helpGuiObj) helpGuiObjInstance = w.instantiate(helpGuiObj);
  if (CrosshairGuiObj) CrosshairGuiObjInstance = w.instantiate(CrosshairGuiObj);
  if (hitmarkerGuiObj) {
    hitmarkerGuiObjInstance = w.instantiate(hitmarkerGuiObj);
    if (hitmarkerGuiObjInstance) hitmarkerGuiObjInstance->setActive(false);
  }
  // Replaces whatever alpha content gave these two colours. The pick-up picture shows at half
  // strength, while the aiming picture gets its alpha from updateCrosshair.
  pickupReticleColor.a = 0.5f;
  reticleColor.a = 0;
  if (!crosshairEnabled) {
    if (auto* o =
            CrosshairGuiObjInstance ? CrosshairGuiObjInstance->getComponent<eng::ScreenOverlay>() : nullptr)
      o->color.a = 0;
    // With the crosshair off, the controller's own one must be hidden as well, as it is a separate
    // picture.
    sendController("CrossHairHide");
  } else {
    if (auto* o =
            hitmarkerGuiObjInstance ? hitmarkerGuiObjInstance->getComponent<eng::ScreenOverlay>() : nullptr)
      o->color = hitmarkerColor;
    sendController("CrossHairShow");
  }
  refreshReadout();
  if (!showHealth && healthGuiObjInstance) healthGuiObjInstance->setActive(false);
}

eng::Color FPSPlayer::healthTextColor() const {
  // Both limits are inclusive and red is tested first. With lowHealthRed 25 and lowHealthYellow
  // 50, health 25 is red, 40 is yellow and 51 takes the read-out's own colour, or white without a
  // read-out.
  if (hitPoints <= lowHealthRed) return eng::Color::red();
  if (hitPoints <= lowHealthYellow) return eng::Color{1, 1, 0, 1};
  return HealthText1 ? HealthText1->textColor : eng::Color::white();
}

void FPSPlayer::refreshReadout() {
  if (HealthText* t = HealthText1.get()) {
    // Halves go to the even neighbour: 42.5 shows as 42 and 43.5 as 44. hitPoints itself keeps its
    // fraction.
    t->healthGui = static_cast<float>(eng::fmt::roundHalfEven(hitPoints));
    t->colorNow = healthTextColor();
  }
}

// ---------------------------------------------------------------------------------------------
// Damage, healing, death

int FPSPlayer::joltAngle(int r) {
  // Pushes small draws out to 50 degrees, keeping their sign: 12 becomes 50, -3 becomes -50, and
  // 73 stays 73. A draw of 0 passes unchanged and leaves that axis still.
  if (r >= 1 && r <= 49) return 50;
  if (r <= -1 && r >= -49) return -50;
  return r;
}

float FPSPlayer::joltFraction(float damage, bool blocked, bool zoomedNonBlocking) const {
  // Share of the drawn angle that cameraJolt applies. With painScreenKickAmt 10, a hit of 20 gives
  // 20 / 100 = 0.2, or about 0.067 while zoomed with a weapon that does not block. A blocked hit
  // uses its fixed fraction whatever the damage, and the clamp caps both cases.
  float t = blocked ? joltBlockedFraction : damage / (painScreenKickAmt * 10.0f);
  if (!blocked && zoomedNonBlocking) t /= 3.0f;
  return std::clamp(t, 0.0f, joltMaxFraction);
}

// An empty result means no sound. Holding breath is tested first, so the drowning clip wins even
// over a block; otherwise both pain clips must be set for either to play. ApplyDamage calls this
// after the loss, so the health compared here is what remains after the hit.
std::string FPSPlayer::painSoundFor(float damage, bool blocked) const {
  FPSRigidBodyWalker* w = FPSWalkerComponent.get();
  if (w && w->holdingBreath) return painDrown;
  if (blocked || painBig.empty() || painLittle.empty()) return {};
  return (damage > painBigDamage || hitPoints < painBigBelowHealth) ? painBig : painLittle;
}

void FPSPlayer::painFlash(const eng::Color& c, float length) {
  if (!painFadeObj || !AccessOptions::painFlash()) return;
  // Each flash is a new instance of the template, so flashes can overlap; nothing here keeps a
  // link to it or destroys it.
  if (eng::Object* f = eng::World::instance().instantiate(painFadeObj))
    if (auto* fade = f->getComponent<PainFade>()) fade->FadeIn(c, painTexture, length);
}

void FPSPlayer::cameraJolt(float damage, bool blocked) {
  if (!CameraControlComponent || CameraControlComponent->thirdPersonActive) return;
  int a = joltAngle(eng::Random::Range(-100, 101));
  int b = joltAngle(eng::Random::Range(-100, 101));
  // Drawn also without camera shake, so the option leaves the rest of the run's random draws alone.
  if (!AccessOptions::cameraShake()) return;
  // Uses the zoom state from before the hit lowers a block, because ApplyDamage calls this ahead
  // of that step.
  float t = joltFraction(damage, blocked, zoomed && !weapon.zoomIsBlock);
  eng::Transform& cam = CameraControlComponent->transform();
  eng::Vec3 e = cam.localEulerAngles();
  eng::Quat target = eng::math::euler({e.x - a, e.y - b, e.z});
  // Turns the camera part of the way from its present rotation to the drawn one. A pitch draw of
  // 50 with fraction 0.1 and no yaw gives about 5 degrees.
  cam.setLocalRotation(eng::math::slerp(cam.localRotation(), target, t));
}

// The order of the steps matters: armour and death end the call early, a block lowers the damage
// before it is subtracted, and the blow record, sound and read-out look at the health left
// afterwards. The death message goes last, when the feedback of the hit is done.
void FPSPlayer::ApplyDamage(float damage, eng::Transform* attacker, bool isMeleeAttack) {
  // Body armour: the first hit after it is put on starts it; while it runs nothing gets through.
  if (PlayerPref::IsPickArmor) {
    if (!PlayerPref::IsStartArmor) {
      sendController("StartArmor");
      PlayerPref::IsStartArmor = true;
    }
    return;
  }
  // Less than 1 point is already dead, so 0.5 left counts as none. Further hits on a dead player
  // cause no flash, sound or second death message.
  if (hitPoints < 1) {
    if (!showHpUnderZero) hitPoints = 0;
    return;
  }
  float now = eng::Time::time();
  bool blocked = false;
  // A block needs a known attacker, a raised blocking weapon and more than fireRate seconds since
  // its last shot. Weapons with onlyBlockMelee stop melee hits only.
  if (attacker && weapon.zoomIsBlock && weapon.blockDefenseAmt > 0 && zoomed &&
      (!weapon.onlyBlockMelee || isMeleeAttack) && now - weapon.lastShotTime > weapon.fireRate) {
    eng::Vec3 to = attacker->position() - transform().position();
    float len = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    // An attacker at the very same position has no direction; the test avoids dividing by zero and
    // lets the hit through unblocked.
    if (len > 0) {
      eng::Vec3 f = transform().forward();
      // Cosine of the angle between the view of the body and the attacker. With forward (0,0,1)
      // and the attacker at offset (3,0,4) it is 4 / 5 = 0.8.
      float facing = (f.x * to.x + f.y * to.y + f.z * to.z) / len;
      // blockCoverage is a cosine, so a larger value covers a narrower cone: 0.5 blocks within 60
      // degrees of straight ahead, 0 the whole front half.
      if (facing > weapon.blockCoverage) {
        blocked = true;
        // blockDefenseAmt is the share stopped: at 0.75 a hit of 20 still costs 5. A blocked hit
        // can therefore kill.
        damage *= 1 - weapon.blockDefenseAmt;
        blockState = true;
        if (eng::Object* p = blockParticles.get(); p && mainCamObj) {
          // Adds the camera's own distance to the offset, so that with the camera pulled back the
          // particles still show ahead of the player and not just in front of the lens.
          float d = blockParticlesPos + (CameraControlComponent ? CameraControlComponent->zoomDistance +
                                                                      CameraControlComponent->currentDistance
                                                                : 0);
          p->transform().setPosition(mainCamObj->transform().position() +
                                     mainCamObj->transform().forward() * d);
          p->broadcastMessage("Emit");
        }
      }
    }
  }
  // Restarts the wait before regeneration, also for blocked hits and for an invulnerable player.
  // Invulnerability spares the points only; flash, sound and jolt still follow.
  timeLastDamaged = now;
  if (!invulnerable) hitPoints -= damage;
  KillCam::noteBlow(transform().position(), attacker, hitPoints < 1);
  refreshReadout();
  reportHealth();
  if (!blocked) {
    eng::Color c = PainColor;
    // Alpha grows with the damage: at 0.02 per point a hit of 25 gives 0.5. The alpha set in
    // content is not used here.
    c.a = damage * painAlphaPerDamage;
    painFlash(c, painFlashTime);
  }
  // gotHitTimer holds the earliest time for the next pain sound. It moves on only when a clip was
  // chosen, so a silent blocked hit does not use up the gap.
  if (now > gotHitTimer) {
    std::string clip = painSoundFor(damage, blocked);
    if (!clip.empty()) {
      playSound(clip, 0);
      gotHitTimer = now + eng::Random::Range(painSoundGapMin, painSoundGapMax);
    }
  }
  cameraJolt(damage, blocked);
  // Applies to a hit that was not blocked too. With hitCancelsBlock the guard drops, and a
  // blockState set above lasts until zoomStep sees the zoom control released. Otherwise blockState
  // is cleared at once and the guard stays up.
  if (weapon.zoomIsBlock) {
    if (weapon.hitCancelsBlock)
      zoomed = false;
    else
      blockState = false;
  }
  if (hitPoints < 1) gameObject().sendMessage("Die");
}

bool FPSPlayer::ApplyDamageEmerald(const std::vector<eng::Value>& args) {
  // The types are checked before the conversions below, so a wrong call is logged and changes
  // nothing. An attacker of none is allowed and reaches ApplyDamage as null, which rules out a
  // block.
  if (args.size() < 3 || !args[0].isNumber() || !(args[1].isObject() || args[1].isNone()) ||
      !args[2].isBool()) {
    eng::Log::error("FPSPlayer.ApplyDamageEmerald: needs (damage, attacker, isMeleeAttack); call ignored");
    return false;
  }
  eng::Object* a = args[1].toObject();
  ApplyDamage(args[0].toFloat(), a ? &a->transform() : nullptr, args[2].toBool());
  return true;
}

bool FPSPlayer::Teleport(std::string where) {
  float x = 0, z = 0, yaw = 0, pitch = 0;
  // All four numbers are required, and nothing has moved yet when the parse fails. "10 -4 90 15"
  // puts the player at x 10, z -4 with yaw 90 and rotationY -15; the height stays as it was.
  if (std::sscanf(where.c_str(), "%f %f %f %f", &x, &z, &yaw, &pitch) != 4) {
    eng::Log::warning("FPSPlayer.Teleport: expected \"x z yaw pitch\", got \"" + where + "\"");
    return false;
  }
  eng::Vec3 p = transform().position();
  transform().setPosition({x, p.y, z});
  // Clears the speed, or the body would carry its old motion on from the new place.
  if (auto* rb = getComponent<eng::Rigidbody>()) rb->setVelocity({0, 0, 0});
  if (SmoothMouseLook* look = MouseLookComponent.get()) {
    look->setrotation(yaw);
    look->rotationY = -pitch;
    look->playerMovedTime = eng::Time::time();
  }
  return true;
}

// Negative amounts with isHungryThirsty set are taken straight off the points, past armour,
// blocking and invulnerability. Death is not handled on that path, so the caller must check
// hitPoints afterwards, as update does. A dead player is not healed; that takes Revive.
void FPSPlayer::HealPlayer(float healAmt, bool isHungryThirsty) {
  if (hitPoints < 1) return;
  // Stops at the maximum: 95 plus 15 with maximumHitPoints 100 ends at 100.
  if (hitPoints + healAmt > maximumHitPoints) {
    hitPoints = maximumHitPoints;
  } else if (healAmt >= 0 || isHungryThirsty) {
    hitPoints += healAmt;
  } else {
    ApplyDamage(healAmt, nullptr, false);
  }
  // The second limit holds the result to hitPointsClamp even where maximumHitPoints is larger, and
  // lifts a loss below zero back to 0.
  hitPoints = std::clamp(hitPoints, 0.0f, hitPointsClamp);
  refreshReadout();
  reportHealth();
}

void FPSPlayer::UpdateHunger(float amount) {
  if (hitPoints < 1) return;
  // Amounts may have either sign: 10 points changed by -15 end at 0, and growth stops at
  // maxHungerPoints, the level at which update starts the starving hits.
  hungerPoints = std::clamp(hungerPoints + amount, 0.0f, maxHungerPoints);
  // Restarting the clock on each change means that eating also puts off the next hunger point by a
  // full hungerInterval.
  lastHungerTime = eng::Time::time();
}

void FPSPlayer::UpdateThirst(float amount) {
  if (hitPoints < 1) return;
  // Follows the same rules as UpdateHunger; the drink pick-up reaches it through changeNeed, and
  // update calls it with 1 per thirstInterval.
  thirstPoints = std::clamp(thirstPoints + amount, 0.0f, maxThirstPoints);
  lastThirstTime = eng::Time::time();
}

void FPSPlayer::UpdateHitTime() {
  // Just stamps the time. updateCrosshair shows the hit marker from it, so calling this again
  // while the marker is up prolongs it.
  hitTime = eng::Time::time();
}

void FPSPlayer::ActivateBulletTime(float duration) {
  // A call during active bullet time is ignored and does not lengthen it. Here only the flag and
  // its timer start; bulletTimeStep changes the time scale, so allowBulletTime must be on for any
  // effect.
  if (bulletTimeActive) return;
  bulletTimeActive = true;
  startRoutine(bulletTimeRoutine(duration), "bulletTime");
}

eng::Routine FPSPlayer::bulletTimeRoutine(float duration) {
  float start = eng::Time::time();
  while (bulletTimeActive) {
    // The end is noticed in steps of at least 0.1 s, so a duration of 0.25 ends at about 0.3.
    // Clearing the flag elsewhere, as Die does, ends the loop at its next check.
    co_await eng::WaitForSeconds{0.1f};
    if (eng::Time::time() - start >= duration) bulletTimeActive = false;
  }
}

void FPSPlayer::Die() {
  // Told to die with health left (a script, a bomber): a dead player has none, and the HUD says so.
  if (hitPoints >= 1) {
    hitPoints = 0;
    refreshReadout();
    reportHealth();
  }
  // Only drops the flag; the following bulletTimeStep calls bring the time scale back to 1
  // gradually.
  bulletTimeActive = false;
  KillCam::noteDeath(transform().position());
  FPSRigidBodyWalker* w = FPSWalkerComponent.get();
  // The drowning clip needs both the walker's drowning state and a clip set for it; otherwise the
  // ordinary death clip plays.
  playSound(w && w->drowning && !dieDrown.empty() ? dieDrown : die, 0);
  if (w) {
    w->inputX = w->inputY = 0;
    w->cancelSprint = true;
  }
  PlayerPref::IsGameOver = true;
  if (levelLoadFadeObj)
    deathCover_ = eng::World::instance().instantiate(levelLoadFadeObj);  // without a fade order
  // While a game over is waiting, a further Die does not queue another. The flag is cleared by
  // gameover or Revive.
  if (!gameoverPending_) {
    gameoverPending_ = true;
    invoke("gameover", deathDelay);
  }
}

void FPSPlayer::Revive(float hitPointsAfter) {
  if (hitPoints >= 1) return;
  // At least 1, because a smaller value would still count as dead. hitPointsClamp must therefore
  // not be below 1, or the clamp has no valid range.
  hitPoints = std::clamp(hitPointsAfter, 1.0f, hitPointsClamp);
  // Cancels a game over still waiting from Die; without this it would fire on the living player
  // after deathDelay.
  cancelInvoke("gameover");
  gameoverPending_ = false;
  if (eng::Object* cover = deathCover_.get()) eng::World::instance().destroy(cover);
  deathCover_.reset();
  if (SmoothMouseLook* look = MouseLookComponent.get()) look->setEnabled(true);
  // Undoes the colour correction that gameover turns on, in case the revival comes after it.
  if (mainCamObj)
    if (auto* cc = mainCamObj->getComponent<eng::ColorCorrection>()) cc->setEnabled(false);
  refreshReadout();
  reportHealth();
}

void FPSPlayer::gameover() {
  gameoverPending_ = false;
  if (mainCamObj)
    if (auto* cc = mainCamObj->getComponent<eng::ColorCorrection>()) cc->setEnabled(true);
  sendController("GameOver");
}

void FPSPlayer::RestartMap() {
  eng::Time::setTimeScale(1);
  if (levelLoadFadeObj) {
    if (eng::Object* f = eng::World::instance().instantiate(levelLoadFadeObj))
      if (auto* fade = f->getComponent<LevelLoadFade>())
        fade->FadeAndLoadLevel(eng::Color::black(), levelFadeTime, false);
  }
  // From now on bulletTimeStep returns before it touches the time scale, so the 1 set above holds
  // through the fade even if bullet time was active.
  restarting = true;
  if (FPSRigidBodyWalker* w = FPSWalkerComponent.get()) {
    w->inputX = w->inputY = 0;
    w->cancelSprint = true;
  }
  if (InputControl* in = InputComponent.get()) in->fireHold = false;
}

void FPSPlayer::UpdateReticle(bool reticleType) {
  // crosshairTextureState is true while the pick-up picture shows. It is set before the overlay is
  // looked for, so the state stays right without a crosshair. useRay reads it to switch back only
  // when needed, and updateCrosshair to leave the pick-up picture's alpha alone.
  crosshairTextureState = !reticleType;
  auto* o = CrosshairGuiObjInstance ? CrosshairGuiObjInstance->getComponent<eng::ScreenOverlay>() : nullptr;
  if (!o) return;
  o->shape = reticleType ? eng::OverlayShape::Ring : eng::OverlayShape::Disc;
  eng::Color c = reticleType ? reticleColor : pickupReticleColor;
  float a = o->color.a;
  o->color = c;
  if (reticleType) o->color.a = a;  // the aiming picture's alpha is chosen every frame
}

// ---------------------------------------------------------------------------------------------
// Every frame

void FPSPlayer::sniperZoomChanged(bool zoomedNow) {
  // Compares the current weapon's name, so a zoom with another weapon sends the controller
  // nothing. The link is tested here because it is used directly below.
  if (!Ob_GPmanaer || PlayerPref::CurrentWeaponName != "Sniper") return;
  if (zoomedNow) {
    sendController("Zoom_in1");
    sendController("CrossHairHide");
  } else {
    sendController("Zoom_out");
  }
  // The controller's own crosshair goes off on every scope change.
  eng::Component* gp = Ob_GPmanaer.get();
  // Reaches the controller's HUD record by field name. The kind and the record type must both
  // match before the cast, since access gives an untyped pointer; on a mismatch the crosshair is
  // left alone.
  if (const eng::FieldDesc* f = gp->componentClass().findField("GPMain");
      f && f->type && f->type->kind == eng::Kind::Record && f->type->record &&
      f->type->record() == eng::recordDescOf<GP_MainC>()) {
    auto* hud = static_cast<GP_MainC*>(f->access(gp));
    if (eng::Object* ch = hud->crossHair1.get()) ch->setActive(false);
  }
}

// zoomStartState and zoomEndState let each press and each release act once, however many frames it
// lasts. A press flips the zoom; the release then decides whether it was a hold. With a zoomDelay
// of 0.4, a tap of 0.2 s stays zoomed until the next press, while a hold of 1 s unzooms on
// release.
void FPSPlayer::zoomStep(bool zoomHeld, float now, float timeScale) {
  FPSRigidBodyWalker* w = FPSWalkerComponent.get();
  bool walkerBlocks = w && (w->proneMove || w->hideWeapon);
  if (zoomHeld) {
    // The latch is set only when the press is accepted. One refused during a reload is tried again
    // each frame while held, so the zoom comes up when the reload ends.
    if (weapon.canZoom && !blockState && !weapon.reloading && !walkerBlocks && !zoomStartState) {
      zoomStart = now;
      zoomStartState = true;
      zoomEndState = false;
      zoomed = !zoomed;
      sniperZoomChanged(zoomed);
    }
  } else {
    blockState = false;
    if (!zoomEndState) {
      zoomEnd = now;
      zoomEndState = true;
      zoomStartState = false;
      // The limit shrinks with the time scale: a zoomDelay of 0.4 becomes 0.2 at half speed.
      if (zoomed && zoomEnd - zoomStart > zoomDelay * timeScale) {
        zoomed = false;
        sniperZoomChanged(false);
      }
    }
  }
  // Lying down and moving drops the zoom whatever the control does, and refuses a new press above
  // through walkerBlocks.
  if (w && w->proneMove) zoomed = false;
  // Compares with the previous step, so zoomStopTime is stamped once however the zoom ended: by
  // release, by prone movement or by a hit that cancelled a block. updateCrosshair waits on this
  // time.
  if (!zoomed) {
    if (prevZoomedForStop_) zoomStopTime = now;
    prevZoomedForStop_ = false;
  } else {
    prevZoomedForStop_ = true;
  }
}

void FPSPlayer::bulletTimeStep(bool togglePressed, float dt) {
  if (!allowBulletTime) return;
  FPSRigidBodyWalker* w = FPSWalkerComponent.get();
  if (togglePressed) {
    bulletTimeActive = !bulletTimeActive;
    // The max keeps the factor at 1 or more: a sloMoMoveSpeed of 0.5 leaves the speed at 1, while
    // 2 doubles it.
    if (w) w->moveSpeedMult = bulletTimeActive ? std::max(1.0f, sloMoMoveSpeed) : 1.0f;
  }
  float ts = eng::Time::timeScale();
  // Sounds slow down with time; this runs before the return below, so a pause brings the pitch to
  // 0 as well.
  for (auto* src : gameObject().getComponents<eng::AudioSource>()) src->pitch = ts;
  // A time scale of 0 is a pause. Going on would glide the scale up again and end the pause.
  if (ts <= 0 || restarting) return;
  // Shortens the physics step along with time: a base of 0.02 at scale 0.5 becomes 0.01, so slow
  // motion still gets about as many steps per real second.
  eng::Time::setFixedDeltaTime(initialFixedTime * ts);
  if (bulletTimeActive) {
    if (!bullettimefxstate) {
      playSound(enterBulletTimeFx, 0);
      bullettimefxstate = true;
    }
    eng::Time::setTimeScale(eng::math::moveTowards(ts, bulletTimeSpeed, bulletTimeGlide * dt));
  } else {
    // bullettimefxstate makes the enter and exit sounds play once per change, whoever changed the
    // flag. The walking speed is reset here because Die and the timed routine clear the flag
    // without doing so.
    if (bullettimefxstate) {
      playSound(exitBulletTimeFx, 0);
      bullettimefxstate = false;
      if (w) w->moveSpeedMult = 1.0f;
    }
    // Glides until within 0.05 of normal speed, then snaps: 0.9 moves on by a step, 0.96 becomes 1
    // at once. Scales above 1 also go straight to 1.
    if (1.0f - std::fabs(ts) > 0.05f)
      eng::Time::setTimeScale(eng::math::moveTowards(ts, 1.0f, bulletTimeGlide * dt));
    else
      eng::Time::setTimeScale(1.0f);
  }
}

void FPSPlayer::update() {
  InputControl* in = InputComponent.get();
  float now = eng::Time::time();
  float dt = eng::Time::deltaTime();

  // B.2 pause toggle (the in-game development menu is not built).
  if (handlePause && in && in->pausePress) {
    float ts = eng::Time::timeScale();
    if (ts > 0) {
      pauseTime = ts;
      eng::Time::setTimeScale(0);
      paused = true;
    } else {
      eng::Time::setTimeScale(pauseTime > 0 ? pauseTime : 1);
      paused = false;
    }
  }
  bulletTimeStep(in && in->bulletTimePress, dt);

  using ZM = PlayerWeaponState::ZoomMode;
  // Must be set before zoomStep reads it. In hold mode the limit is 0, so any press lasting past
  // its first frame unzooms on release.
  zoomDelay = weapon.zoomMode == ZM::Hold     ? 0.0f
              : weapon.zoomMode == ZM::Toggle ? zoomDelayToggle
                                              : zoomDelayBoth;

  // Every hit restarts the delay through timeLastDamaged. At a rate of 5 points per second, a
  // frame of 0.02 s heals 0.1. HealPlayer refuses the dead, so regeneration cannot revive.
  if (regenerateHealth && hitPoints < maxRegenHealth && now - timeLastDamaged > healthRegenDelay)
    HealPlayer(healthRegenRate * dt, false);

  if (usePlayerHunger) {
    if (now - lastHungerTime > hungerInterval) UpdateHunger(1);
    if (hungerPoints >= maxHungerPoints && now - lastStarveTime > starveInterval && hitPoints >= 1) {
      // Takes the loss directly, since the flag skips ApplyDamage. Health 3 with a starveDmgAmt of
      // -5 is clamped to 0, and the test after the flash then reports the death.
      HealPlayer(starveDmgAmt, true);
      painFlash(PainColor, painFlashTime);
      if (hitPoints < 1) gameObject().sendMessage("Die");
      // Counts as damage for regeneration too, so a player starving at intervals shorter than
      // healthRegenDelay does not heal in between.
      timeLastDamaged = lastStarveTime = now;
    }
  }
  if (usePlayerThirst) {
    if (now - lastThirstTime > thirstInterval) UpdateThirst(1);
    if (thirstPoints >= maxThirstPoints && now - lastThirstDmgTime > thirstDmgInterval && hitPoints >= 1) {
      // Same path as starving, with its own clock. The two can strike in one frame, but the health
      // test above stops this one if hunger has just killed.
      HealPlayer(thirstDmgAmt, true);
      painFlash(PainColor, painFlashTime);
      if (hitPoints < 1) Die();
      timeLastDamaged = lastThirstDmgTime = now;
    }
  }

  zoomStep(in && in->zoomHold, now, eng::Time::timeScale());
  updateCrosshair(now);

  // Use tracking, the use ray and the button latch.
  bool useHold = in && in->useHold;
  // Acts on the frame the button goes down: it notes the time and the collider in view. This has
  // to run before useRay, which accepts a press only on that collider.
  if (useHold && !prevUseHold_) {
    usePressTime = now;
    useState = true;
    objToPickup.reset();
    if (mainCamObj) {
      eng::Transform& cam = mainCamObj->transform();
      float reach = reachDistance + (FPSWalkerComponent ? FPSWalkerComponent->playerHeightMod : 0);
      if (auto hit = eng::Physics::raycast(cam.position(), cam.forward(), reach,
                                           static_cast<eng::LayerMask>(rayMask)))
        objToPickup = hit->collider;
    }
  } else if (!useHold && prevUseHold_) {
    useReleaseTime = now;
    useState = false;
  }
  prevUseHold_ = useHold;
  // Emptied each frame and filled again by useRay, so the prompt goes away by itself as soon as
  // nothing usable is in view.
  usePrompt_.clear();
  useRay(now);
  showUsePrompt();
  // Set after useRay on purpose of order: there it still tells whether the button was up in the
  // previous frame, so a press counts in its first frame only. Set earlier, it would be false on
  // that frame and no press would be accepted.
  pickUpBtnState = !useHold;
}

bool FPSPlayer::inPlay() const {
  if (eng::Time::timeScale() <= 0 || PlayerPref::IsGameOver || PlayerPref::IsGamePause || isDead()) return false;
  eng::Component* gp = Ob_GPmanaer.get();
  const auto* intro = gp ? gp->gameObject().getComponent<LevelZombieInfo>() : nullptr;
  // Without a controller, or without a LevelZombieInfo on its object, there is no intro to wait
  // for.
  return !intro || intro->introOver();
}

void FPSPlayer::updateCrosshair(float now) {
  int w = eng::Input::windowWidth();
  auto* cross =
      CrosshairGuiObjInstance ? CrosshairGuiObjInstance->getComponent<eng::ScreenOverlay>() : nullptr;
  auto* marker =
      hitmarkerGuiObjInstance ? hitmarkerGuiObjInstance->getComponent<eng::ScreenOverlay>() : nullptr;
  if (w != lastScreenWidth_) {
    lastScreenWidth_ = w;
    // Both pictures are squares sized from the window width and centred: 0.05 of 1920 gives 96
    // pixels, placed 48 left of and above the middle. They are laid out again only when the width
    // changes.
    float s = crosshairSize * w;
    for (auto* o : {cross, marker})
      if (o) {
        o->rect = {0.5f, 0.5f, 0, 0};
        o->pixelInset = {-s * 0.5f, -s * 0.5f, s, s};
      }
  }
  // Under a panel, through the intro and once dead, neither picture shows.
  const bool play = inPlay();
  if (CrosshairGuiObjInstance) CrosshairGuiObjInstance->setActive(play);
  // Hit marker.
  bool firearm = weapon.meleeSwingDelay == 0 && !weapon.meleeActive;
  if (eng::Object* hm = hitmarkerGuiObjInstance.get()) {
    // hitMarkerState makes the sound play once per showing; a further hit within hitMarkerTime
    // prolongs the marker silently. Melee weapons show none.
    if (now - hitTime < hitMarkerTime && firearm && play) {
      if (!hitMarkerState) {
        hitMarkerState = true;
        hm->setActive(true);
        playSound(hitMarker, 1);
      }
    } else if (hitMarkerState) {
      hitMarkerState = false;
      hm->setActive(false);
    }
  }
  // Visibility.
  bool firstPerson = !(CameraControlComponent && CameraControlComponent->thirdPersonActive);
  if (firstPerson && !weapon.unarmed && (weapon.meleeSwingDelay == 0 || weapon.zoomIsBlock)) {
    // While zoomed, dzAiming hides the crosshair for blocking weapons only; otherwise
    // showZoomedCrosshair decides.
    bool hide = weapon.reloading || (zoomed && (dzAiming ? weapon.zoomIsBlock : !weapon.showZoomedCrosshair));
    bool shellWait = weapon.shellReload && now - weapon.reloadLastStartTime < weapon.reloadLastTime;
    if (hide)
      crosshairVisibleState = false;
    else if (now - zoomStopTime > 0.2f && !shellWait)
      crosshairVisibleState = true;
  } else {
    crosshairVisibleState = true;
  }
  // Alpha, first match wins.
  if (!crosshairEnabled) {
    crosshairAlpha = 0;
    sendController("CrossHairHide");
  } else if (!play) {
    // crosshairAlpha keeps its last value here, which does no harm because the crosshair object is
    // already inactive.
    sendController("CrossHairHide");
  } else {
    bool third = !firstPerson;
    // The order decides: showAimingCrosshair off wins over everything, then the dead-zone case,
    // then third person, and only then the zoom. So a zoomed third-person view gets 0.25, not 0.5.
    if (!weapon.showAimingCrosshair)
      crosshairAlpha = 0;
    else if (!weapon.deadzoneZooming)
      crosshairAlpha = weapon.deadzoneLooking ? 0.5f : 0.25f;
    else if (third)
      crosshairAlpha = 0.25f;
    else if (zoomed)
      crosshairAlpha = 0.5f;
    else if (!weapon.swayLeadingMode)
      crosshairAlpha = 0;
    else
      crosshairAlpha = 0.25f;
    sendController("CrossHairShow");
  }
  if (cross) {
    // While the pick-up picture shows, its own alpha from UpdateReticle must stay, so the aiming
    // alpha is held back.
    if (!crosshairTextureState) cross->color.a = crosshairVisibleState ? crosshairAlpha : 0;
  }
}

void FPSPlayer::useRay(float now) {
  FPSRigidBodyWalker* w = FPSWalkerComponent.get();
  // The use ray rests while the hands are busy or the player runs, and for 0.4 s after a sprint. A
  // sprintStopTime of 0 means no sprint yet and does not block the first moments. The camera test
  // guards the access below.
  bool runs = !weapon.reloading && !weapon.lastReload && !weapon.switching && !(w && w->holdingObject) &&
              !(w && w->canRun && w->inputY != 0) &&
              !(w && now - w->sprintStopTime <= 0.4f && w->sprintStopTime > 0) && mainCamObj;
  if (!runs) {
    canBackstab = false;
    if (crosshairTextureState) UpdateReticle(true);
    return;
  }
  eng::Transform& cam = mainCamObj->transform();
  // Must match the reach of the ray in update, or the press could begin on a collider that this
  // ray does not meet.
  float reach = reachDistance + (w ? w->playerHeightMod : 0);
  auto hit =
      eng::Physics::raycast(cam.position(), cam.forward(), reach, static_cast<eng::LayerMask>(rayMask));
  InputControl* in = InputComponent.get();
  if (!hit || !hit->collider) {
    canBackstab = false;
    if (crosshairTextureState) UpdateReticle(true);
    // Move orders are tried only when nothing is within use reach, so using an object does not
    // also send one.
    moveOrder(in, now);
    return;
  }
  eng::Object& obj = hit->collider->gameObject();
  // A quick press: held less than useWindow so far, on the collider it began on. (Measuring the
  // press from the previous release instead would refuse every tap of the touch control, whose
  // taps are a second apart at least.)
  bool pressAccepted = in && in->useHold && pickUpBtnState && now - usePressTime < useWindow &&
                       objToPickup.get() == hit->collider;
  eng::Component* ai = obj.layer() == layers::Characters ? commandableCharacter(obj) : nullptr;
  canBackstab = false;
  if (obj.compareTag("Usable")) {
    if (pressAccepted) {
      // Sent upwards because the ray may strike a child collider of the item. The player goes
      // along so the receiver knows who used it.
      obj.sendMessageUpwards("PickUpItem", eng::Value(&gameObject()));
      obj.sendMessageUpwards("ActivateObject");
      pickUpBtnState = false;
      if (w) w->cancelSprint = true;
      // Together with the cleared latch and collider, this puts the press outside useWindow, so
      // one press uses one object.
      usePressTime = -8.0f;
      objToPickup.reset();
    } else if (pickUpBtnState) {
      // Health and ammunition are collected just by looking at them within reach.
      for (const char* cls : {"HealthPickup", "AmmoPickup"}) {
        // Looks for the nearest object upwards that carries the class. The break ends only this
        // inner search, so an object with both kinds gives both.
        for (eng::Object* o = &obj; o; o = o->parent())
          if (eng::Component* p = o->getComponent(cls)) {
            p->callOperation("PickUpItem", eng::Value(&gameObject()));
            break;
          }
      }
      UpdateReticle(false);
      if (PickupItem* item = PickupItem::findUp(obj)) usePrompt_ = item->usePrompt();
    }
  } else if (ai) {
    UpdateReticle(false);
    if (pressAccepted) {
      ai->callOperation("CommandNPC");
      if (w) w->cancelSprint = true;
    }
  } else if (crosshairTextureState) {
    UpdateReticle(true);
  }
}

eng::Component* FPSPlayer::commandableCharacter(eng::Object& struck) {
  // The use ray meets a body part; the character's AI sits on an object above it.
  for (eng::Object* o = &struck; o; o = o->parent()) {
    eng::Component* ai = o->getComponent("AI");
    if (!ai) continue;
    // The nearest AI decides alone: if it is disabled or lacks either field, the search does not
    // go on to objects further up.
    if (!ai->enabled()) return nullptr;
    const eng::ComponentClass& cls = ai->componentClass();
    const eng::FieldDesc* faction = cls.findField("factionNum");
    const eng::FieldDesc* onUse = cls.findField("followOnUse");
    if (!faction || !onUse) return nullptr;
    // Read through reflection with no type check, so factionNum must stay an int and followOnUse a
    // bool in the AI class.
    const bool ally = *static_cast<int*>(faction->access(ai)) == 1;
    return ally && *static_cast<bool*>(onUse->access(ai)) ? ai : nullptr;
  }
  return nullptr;
}

void FPSPlayer::moveOrder(InputControl* in, float now) {
  // pickUpBtnState limits this to the first frame of a press, and moveOrderGap spaces the orders
  // out. Without a handler in onMoveOrder no ray is cast.
  if (!in || !in->useHold || !pickUpBtnState || !onMoveOrder || now - moveCommandedTime <= moveOrderGap) return;
  if (!mainCamObj) return;
  eng::Transform& cam = mainCamObj->transform();
  auto ground = eng::Physics::raycast(cam.position(), cam.forward(), moveOrderRange, layers::bit(layers::Default),
                                      eng::QueryTriggers::Ignore);
  if (!ground) return;
  // Stamped only once ground was found, so a press at the sky does not start the gap.
  moveCommandedTime = now;
  onMoveOrder(ground->point);
}

void FPSPlayer::showUsePrompt() {
  // Works only when the text changed, which spares the overlay and the run report on the other
  // frames.
  if (usePrompt_ == shownPrompt_) return;
  shownPrompt_ = usePrompt_;
  eng::RunReport::set("hud.use_prompt", shownPrompt_);
  if (!usePromptObj) {
    // The overlay is created with the first prompt that has text; later it is just hidden and
    // reused.
    if (shownPrompt_.empty()) return;
    eng::Object* o = eng::World::instance().createEmpty("Use Prompt");
    auto* text = o->addComponent<eng::ScreenOverlay>();
    text->rect = {0, 0.36f, 1, 0.05f};
    text->fontSize = usePromptFontSize;
    text->color = usePromptColor;
    text->order = 12;
    usePromptObj = o;
  }
  if (auto* text = usePromptObj->getComponent<eng::ScreenOverlay>()) text->text = shownPrompt_;
  usePromptObj->setActive(!shownPrompt_.empty());
}

void FPSPlayer::lateUpdate() {
  // Reported in the late step so that movement and damage from this frame's updates are included.
  eng::RunReport::set("player.position", transform().position());
  eng::RunReport::set("player.health", static_cast<double>(hitPoints));
}
