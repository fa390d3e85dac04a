#pragma once
// An armed character's gun: one shot per call of Fire (paced by fireRate), optional bursts with a
// random number of extra shots, a ray with random inaccuracy toward the AI's aim point that hurts
// characters, the player or props by what it strikes first, a muzzle flash, a tracer and the shot
// sound.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace eng {
class AudioSource;
class MeshRenderer;
}  // namespace eng
class AI;
class FPSRigidBodyWalker;
class WeaponEffects;

class NPCAttack : public eng::Component {
  TORVANE_COMPONENT(NPCAttack, eng::Component)

 public:
  eng::Ref<AI> AIComponent;
  eng::Ref<WeaponEffects> WeaponEffectsComponent;  // the player's impact effects
  eng::Ref<FPSRigidBodyWalker> FPSWalker;
  eng::Ref<eng::Object> playerObj, myTransform;
  eng::Vec3 targetPos{0};
  float inaccuracy = 0.5f;
  float fireRate = 0.097f;
  int burstShots = 0;
  int randomShots = 0;
  float force = 20.0f;
  float damage = 10.0f;
  bool isMeleeAttack = false;
  float damageAmt = 0;
  bool doneShooting = true;
  int shotsFired = 0;
  bool randBurstState = false;
  int randShotsAmt = 0;
  bool shooting = false, reloading = false, mFlashState = false;
  eng::Vec3 rayOrigin{0}, targetDir{0};
  std::vector<eng::RaycastHit> hits;
  bool hitObject = false;
  eng::Ref<eng::MeshRenderer> muzzleFlash;
  eng::Ref<eng::Object> muzzleFlashTransform;
  std::string firesnd;
  float fireFxRandPitch = 0.86f;
  eng::Ref<eng::AudioSource> aSource;
  float shootStartTime = 0;

  // ---- rule numbers ----
  float exactAimDistance = 2.5f;
  float tracerOffset = -3.0f;
  float flashShare = 0.33f;
  float shotVolume = 0.8f;

  // What happened (tests, the debug view).
  int shotsTaken = 0;
  eng::Vec3 lastAimPoint{0};

  static void describe(eng::ClassBuilder<NPCAttack>& c);

  void onEnable() override;
  void update() override;
  void lateUpdate() override;

  void Fire();
  void FireOneShot();

 private:
  bool targetValid() const;
  eng::Vec3 aimPoint();
  bool deliver(const eng::RaycastHit& hit);  // false: a layer that takes no damage
  bool isOwn(const eng::Collider* c) const;
};
