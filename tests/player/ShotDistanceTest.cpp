// The lifetime shooting distance: a killing hit adds its length in whole metres.
#include <gtest/gtest.h>

#include "WeaponTestSupport.h"
#include "platform/store/ProfileStore.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"

namespace shotdistance {
// A zombie that dies from the hits it is told to die from (it raises the mission's kill count,
// as a dying enemy does).
class Mortal : public eng::Component, public WeaponHitReceiver {
  TORVANE_COMPONENT(Mortal, eng::Component)
 public:
  int hitsToDie = 1, hits = 0;
  std::string_view receiverName() const override { return "AI_For_Zombie"; }
  void takeHit(const WeaponHit&) override {
    if (++hits == hitsToDie) PlayerPref::KillEnemy += 1;
  }
  static void describe(eng::ClassBuilder<Mortal>&) {}
};
TORVANE_REGISTER_COMPONENT(Mortal)
}  // namespace shotdistance

namespace {
using namespace weapontest;

TEST(ShotDistance, KillingHitsAddTheirLengthInWholeMetres) {
  eng::ProfileStore::close();
  PlayerPref::KillEnemy = 0;
  Rig rig;
  // The front face of the zombie stands 12.6 m ahead of the camera: 13 m.
  eng::Object* zombie = rig.box("Zombie", {0, 0, 13.1f}, {2, 2, 1}, 13, "Flesh");
  auto* mortal = zombie->addComponent<shotdistance::Mortal>();
  mortal->hitsToDie = 2;
  WeaponBehavior* w = rig.loneWeapon();
  w->bulletsLeft = 5;
  w->semiAuto = true;
  rig.frames(2);
  for (int shot = 0; shot < 2; ++shot) {
    rig.input->fireHold = true;
    rig.frames(1);
    rig.input->fireHold = false;
    rig.seconds(0.5f);
  }
  EXPECT_EQ(mortal->hits, 2);
  EXPECT_EQ(eng::ProfileStore::getInt(keys::TotalDistanceShot), 13);  // the first hit did not kill
  PlayerPref::KillEnemy = 0;
}

}  // namespace
