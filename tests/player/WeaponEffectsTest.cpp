// Surface table, mark rules and the fade of bullet marks.
#include <gtest/gtest.h>

#include "WeaponTestSupport.h"
#include "player/FadeOutDecals.h"
#include "player/WeaponEffects.h"

using namespace weapontest;
using FX = WeaponEffects;

// Tags are matched exactly, and one that is not known, empty or in the wrong case takes a fallback
// that is not the Metal row: metal group, but default sounds, dirt marks and no reaim. Melee marks
// are a separate column because they can differ in kind, as for Stone, which takes the dirt ones.
TEST(WeaponEffects, SurfaceTableByTag) {
  struct Case {
    const char* tag;
    FX::Group group;
    bool reaim;
    FX::Sounds sounds;
    FX::Marks marks, melee;
  } cases[] = {
      {"Dirt", FX::Group::Dirt, true, FX::Sounds::Default, FX::Marks::Dirt, FX::Marks::DirtMelee},
      {"Metal", FX::Group::Metal, true, FX::Sounds::Metal, FX::Marks::Metal, FX::Marks::MetalMelee},
      {"Wood", FX::Group::Wood, true, FX::Sounds::Wood, FX::Marks::Wood, FX::Marks::WoodMelee},
      {"Water", FX::Group::Water, false, FX::Sounds::Water, FX::Marks::None, FX::Marks::None},
      {"Glass", FX::Group::Glass, false, FX::Sounds::Glass, FX::Marks::Glass, FX::Marks::Glass},
      {"Flesh", FX::Group::Flesh, false, FX::Sounds::Flesh, FX::Marks::None, FX::Marks::None},
      {"Stone", FX::Group::Stone, true, FX::Sounds::Stone, FX::Marks::Stone, FX::Marks::DirtMelee},
      {"Untagged", FX::Group::Metal, false, FX::Sounds::Default, FX::Marks::Dirt, FX::Marks::DirtMelee},
      {"", FX::Group::Metal, false, FX::Sounds::Default, FX::Marks::Dirt, FX::Marks::DirtMelee},
      {"stone", FX::Group::Metal, false, FX::Sounds::Default, FX::Marks::Dirt,
       FX::Marks::DirtMelee},  // exact case
  };
  for (const Case& c : cases) {
    FX::Surface s = FX::surfaceFor(c.tag);
    EXPECT_EQ(s.group, c.group) << c.tag;
    EXPECT_EQ(s.reaim, c.reaim) << c.tag;
    EXPECT_EQ(s.sounds, c.sounds) << c.tag;
    EXPECT_EQ(s.marks, c.marks) << c.tag;
    EXPECT_EQ(s.meleeMarks, c.melee) << c.tag;
  }
}

// The pellet count is tested first, at 0.2, then automatic against semi-automatic fire, at 0.8 and
// 1.0. The last check keeps the automatic setting, so its 1.0 comes from the enemy flag alone.
TEST(WeaponEffects, ImpactVolumeByWeaponKind) {
  Rig rig;
  WeaponBehavior* w = rig.loneWeapon();
  w->projectileCount = 8;
  EXPECT_FLOAT_EQ(FX::impactVolume(w, false), 0.2f);
  w->projectileCount = 1;
  w->semiAuto = false;
  EXPECT_FLOAT_EQ(FX::impactVolume(w, false), 0.8f);
  w->semiAuto = true;
  EXPECT_FLOAT_EQ(FX::impactVolume(w, false), 1.0f);
  w->semiAuto = false;
  EXPECT_FLOAT_EQ(FX::impactVolume(w, true), 1.0f);  // enemy shots
}

TEST(WeaponEffects, MarksStayTenSecondsThenFadeAndGoBackAfterTwenty) {
  Rig rig;
  eng::Object* pool = eng::World::instance().createEmpty("Pool");
  eng::Object* door = eng::World::instance().createEmpty("Door");
  // The mark starts as a child of the door, not of the pool, so the final parent check proves that
  // it was really handed back.
  eng::Object* mark = eng::World::instance().createEmpty("Mark", &door->transform());
  auto* fade = mark->addComponent<FadeOutDecals>();
  fade->parentObj = pool;
  fade->InitializeDecal();
  EXPECT_FLOAT_EQ(fade->alphaAt(9.9f), 1.0f);
  // Half a second past the tenth gives half the alpha, which fits an even fade lasting one second.
  EXPECT_NEAR(fade->alphaAt(10.5f), 0.5f, 1e-5);
  EXPECT_FLOAT_EQ(fade->alphaAt(15.0f), 0.0f);
  door->transform().setPosition({3, 0, 0});
  EXPECT_FLOAT_EQ(mark->transform().position().x, 3);  // the mark moves with what it is on
  // The mark is long invisible at 19 s but still active; the further 1.5 s carry it past the
  // twenty-second limit.
  rig.seconds(19.0f);
  EXPECT_TRUE(mark->activeSelf());
  rig.seconds(1.5f);
  EXPECT_FALSE(mark->activeSelf());
  EXPECT_EQ(mark->transform().parent(), &pool->transform());
}
