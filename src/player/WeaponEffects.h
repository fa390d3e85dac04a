#pragma once
// On the weapon holder: the visible and audible result of a shot where it lands. A burst of
// particles and a hit sound chosen by the surface's tag, a pooled bullet mark that fades, tracers
// (bubble trails under water) and the shared explosion effect. Used by the player's weapons, armed
// enemies, arrows and explosives. Impact groups and the explosion are single reusable objects moved
// to each impact.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"

namespace eng {
class Collider;
}
class PlayerWeapons;
class WeaponBehavior;
class FPSRigidBodyWalker;

class WeaponEffects : public eng::Component {
  TORVANE_COMPONENT(WeaponEffects, eng::Component)

 public:
  eng::Ref<PlayerWeapons> PlayerWeaponsComponent;
  eng::Ref<WeaponBehavior> WeaponBehaviorComponent;
  eng::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
  eng::Ref<eng::Object> weaponObj;

  eng::Ref<eng::Object> dirtImpact, metalImpact, woodImpact, waterImpact, glassImpact, fleshImpact,
      stoneImpact;
  eng::Ref<eng::Object> explosion;
  eng::Ref<eng::ParticleSystem> npcTracerParticles, playerTracerParticles, bubbleParticles;
  std::vector<int> dirtMarksID, metalMarksID, woodMarksID, glassMarksID, stoneMarksID;
  std::vector<int> dirtMarksMeleeID, metalMarksMeleeID, woodMarksMeleeID;
  int markObjID = 0;
  std::vector<std::string> defaultImpactSounds, metalImpactSounds, woodImpactSounds, waterImpactSounds,
      glassImpactSounds, fleshImpactSounds, stoneImpactSounds;
  std::vector<std::string> defaultImpactSoundsMelee, metalImpactSoundsMelee, woodImpactSoundsMelee,
      fleshImpactSoundsMelee, stoneImpactSoundsMelee;
  std::string hitSound;
  float hitVolumeAmt = 1.0f;
  float markOffset = 0.025f;
  float fleshPullBack = 0.2f;
  bool rotateParticle = false;
  bool isGarnade = true;

  // One row of the surface table.
  enum class Group { Dirt, Metal, Wood, Water, Glass, Flesh, Stone };
  enum class Marks { None, Dirt, Metal, Wood, Glass, Stone, DirtMelee, MetalMelee, WoodMelee };
  enum class Sounds { Default, Metal, Wood, Water, Glass, Flesh, Stone };
  struct Surface {
    Group group;
    bool reaim;
    Sounds sounds;  // melee uses the melee array of the same kind (water, glass: the same array)
    Marks marks, meleeMarks;
  };
  static Surface surfaceFor(std::string_view tag);

  static void describe(eng::ClassBuilder<WeaponEffects>& c);
  void awake() override;

  // ---- operations ----
  bool ImpactEffects(eng::Collider* hitcol, const eng::Vec3& hitPoint, bool NpcAttack, bool meleeAttack,
                     const eng::Vec3& rayNormal);
  void BulletMarks(const eng::RaycastHit& hit, bool meleeAttack);
  void BulletTracers(const eng::Vec3& direction, const eng::Vec3& position, float tracerDist,
                     float tracerDistSwim, bool isPlayer);
  void ExplosionEffect(const eng::Vec3& position);
  void EmitRotatedParticle(eng::ParticleSystem& ps, const eng::Vec3& normal, int count);

  // ---- what happened (tests, the debug view) ----
  int impactsShown = 0, marksPlaced = 0, tracersDrawn = 0, soundsPlayed = 0;
  std::string lastImpactGroup;
  float lastVolume = 0;
  // The impact-sound volume for the player's own shot with the weapon in hand.
  static float impactVolume(const WeaponBehavior* w, bool npcAttack);

 private:
  eng::Object* groupObject(Group g) const;
  const std::vector<std::string>& soundArray(Sounds s, bool melee) const;
  const std::vector<int>& markArray(Marks m) const;
  std::vector<eng::Particle> activeParticles_;
};
