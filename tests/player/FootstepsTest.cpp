// Step sounds by the ground's tag, the landing sounds, and the fall-back to the last clip.
#include <gtest/gtest.h>

#include "../player/PlayerTestSupport.h"
#include "player/FPSRigidBodyWalker.h"
#include "player/Footsteps.h"
#include "profile/PlayerPref.h"

TEST(Footsteps, SurfaceByTagLandingsAndLastClipFallback) {
  playertest::Fixture f;
  eng::Object* o = eng::World::instance().createEmpty("Feet");
  auto* s = o->addComponent<Footsteps>();
  s->wood.clips = {"wood"};
  s->metal.clips = {"metal"};
  s->grass.clips = {"grass"};
  s->defaultSteps.clips = {"plain"};
  s->woodLand = "woodLand";
  struct Case {
    const char* tag;
    const char* clip;
  };
  for (Case c : {Case{"Wood", "wood"}, Case{"Metal", "metal"}, Case{"Grass", "grass"},
                 Case{"Untagged", "plain"}, Case{"Flesh", "plain"}}) {
    s->setGround(c.tag, false);
    s->FootstepSfx();
    EXPECT_EQ(s->played().back(), c.clip) << c.tag;
  }
  // A surface without clips repeats the last step.
  s->setGround("Sand", false);
  s->FootstepSfx();
  EXPECT_EQ(s->played().back(), "plain");
  EXPECT_EQ(s->landingClipFor("Wood"), "woodLand");
  EXPECT_EQ(s->landingClipFor("Grass"), "");
  // No sound at all with sound effects off.
  PlayerPref::IsSoundOn = false;
  size_t n = s->played().size();
  s->FootstepSfx();
  EXPECT_EQ(s->played().size(), n);
}
