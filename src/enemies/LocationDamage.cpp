/*
 * Turns a hit on one body part into damage on the character that owns it. takeHit and the
 * ApplyDamage operation both end in ApplyDamage, which finds CharacterDamage beside the AI, scales
 * direct hits by the player, and afterwards reads hitPoints to decide on the kill sound, bullet
 * time and statistic. onEnable has to run first, since it resets the once-only sound flag and
 * fetches the body and mission controller used there. Separately, collisions with parts of a
 * character whose AI is disabled are switched off pair by pair.
 */
#include "enemies/LocationDamage.h"

#include <glm/geometric.hpp>

#include "enemies/AI.h"
#include "enemies/CharacterDamage.h"
#include "mission/GP_manager.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "player/FPSPlayer.h"
#include "player/PlayAudioAtPos.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(LocationDamage)

void LocationDamage::describe(eng::ClassBuilder<LocationDamage>& c) {
  c.field("AIComponent", &LocationDamage::AIComponent, "the character this part belongs to");
  c.field("damageMultiplier", &LocationDamage::damageMultiplier, "factor on the player's hits");
  c.field("damageForce", &LocationDamage::damageForce, "impulse factor passed on as the body force");
  c.field("headShot", &LocationDamage::headShot, "kill sound of this part, a clip of the audio library");
  c.field("sloMoKillChance", &LocationDamage::sloMoKillChance, "chance of bullet time on a kill").range(0, 1);
  c.field("sloMoTime", &LocationDamage::sloMoTime, "duration of bullet time").unit("s");
  c.field("ShotArea", &LocationDamage::ShotArea, "statistic name of the part");
  c.field("headShotVolume", &LocationDamage::headShotVolume, "kill sound volume").range(0, 1);
  c.field("headShotMaxAttackerDistance", &LocationDamage::headShotMaxAttackerDistance,
          "attackers farther away get no kill sound")
      .unit("m");
  c.op("ApplyDamage", &LocationDamage::ApplyDamageAmount);
}

void LocationDamage::onEnable() {
  headShotState = false;
  thisRigidBody = getComponent<eng::Rigidbody>();
  // The statistics link is looked up only while PlayerPref::is_apply_chang is set; an empty handle
  // just means that kills on this part go uncounted.
  if (PlayerPref::is_apply_chang)
    if (eng::Object* o = eng::World::instance().find("GP_Manager"))
      Ob_GPmanaer = o->getComponent<GP_manager>();
}

bool LocationDamage::acceptsHits() const {
  AI* ai = AIComponent.get();
  return ai && ai->enabled();
}

// With isPlayer false this takes the unscaled path, which returns before the empty attacker
// position could be used for the kill sound's distance check.
void LocationDamage::ApplyDamageAmount(float damage) {
  ApplyDamage(damage, {}, {}, nullptr, false, false);
}

void LocationDamage::ApplyDamage(float damage, const eng::Vec3& attackDir, const eng::Vec3& attackerPos,
                                 eng::Transform* attacker, bool isPlayer, bool isExplosion) {
  AI* ai = AIComponent.get();
  if (!ai) {
    eng::Log::error(
        "<color=red>LocationDamage:</color> NPC body part hit without reference to its main AI script "
        "component, "
        "please set reference in inspector.");
    return;
  }
  CharacterDamage* character = ai->getComponent<CharacterDamage>();
  if (!character) return;
  eng::Rigidbody* body = thisRigidBody.get();
  if (!isPlayer || isExplosion) {
    // The multiplier rewards the player's aim: enemies' shots and every blast (the player's grenade
    // too) hit all parts alike, and a blast counts under no part.
    character->ApplyDamage(damage, attackDir, attackerPos, attacker, isPlayer, isExplosion, body,
                           damageForce);
    return;
  }
  // A 20-point shot on a part with multiplier 3 arrives as 60. isExplosion is false from here on,
  // as blasts have returned above.
  character->ApplyDamage(damage * damageMultiplier, attackDir, attackerPos, attacker, true, isExplosion, body,
                         damageForce);
  // Must be read after the damage went in, so that the hit which brings hitPoints to zero or below
  // counts as the kill.
  const bool killed = character->hitPoints <= 0;
  if (!headShot.empty() && !headShotState && killed &&
      glm::distance(attackerPos, transform().position()) <= headShotMaxAttackerDistance && !isExplosion) {
    PlayAudioAtPos::PlayClipAt(eng::AudioLibrary::get(headShot), transform().position(), headShotVolume, 0.0f,
                               1.0f, 1.0f, 500.0f);
    // Bullet time hangs on the kill sound: a part without a clip never starts it. The test for a
    // chance above 0 is needed because a draw of exactly 0 would pass the <= comparison.
    if (sloMoKillChance > 0 && eng::Random::value() <= sloMoKillChance)
      if (FPSPlayer* p = character->player()) p->ActivateBulletTime(sloMoTime);
    headShotState = true;
  }
  if (killed)
    if (GP_manager* gp = Ob_GPmanaer.get()) gp->SaveTotalHeadShoot(ShotArea);
}

void LocationDamage::onCollisionEnter(const eng::Collision& collision) {
  AI* ai = AIComponent.get();
  if (!ai || !ai->enabled() || !collision.gameObject) return;
  auto* other = collision.gameObject->getComponent<LocationDamage>();
  // A disabled AI is what marks the other character as dead here; objects without a LocationDamage
  // or an AI go on colliding.
  if (!other || !other->AIComponent || other->AIComponent->enabled()) return;
  // A living character's parts stop bumping into a dead one's from now on.
  eng::Collider* mine = !collision.contacts.empty() ? collision.contacts.front().thisCollider : nullptr;
  // Without contact points the part's own collider stands in; with none at all the pair is left
  // alone.
  if (!mine) mine = getComponent<eng::Collider>();
  if (mine && collision.collider) eng::Physics::ignoreCollision(*mine, *collision.collider);
}
