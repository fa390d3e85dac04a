// Special objectives on a small physics world: time bombs defused by looking, computer targets,
// the hostage and staged areas. The mission controller is absent, so an objective's report lands
// in PlayerPref only.
#include <gtest/gtest.h>

#include "objectives/ComputerDestroy.h"
#include "objectives/Hostage.h"
#include "objectives/Target.h"
#include "objectives/TimeBomb.h"
#include "platform/anim/AnimModule.h"
#include "platform/core/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/core/StateReset.h"
#include "platform/tween/Tween.h"
#include "player/WeaponHitReceiver.h"
#include "profile/PlayerPref.h"

namespace {

// Owns the engine and the player's view for a test; it is not eng::World, the singleton reached
// through instance(). Physics answers what the view meets. Animation and navigation are left out,
// so a test that needs them installs them itself.
struct World {
  std::unique_ptr<eng::Engine> engine;
  eng::Object* eye = nullptr;  // the player's view: at 1 m, looking along +Z

  World() {
    eng::resetProcessState();
    // Set after the reset, which would otherwise put both values back. Three seconds of looking
    // bring a bomb's defusetime from 6 to 0, two units a second.
    PlayerPref::DefuseBombTime = 3;
    // While this is on, a defused bomb shows STOP and is removed a second later. Turned off, the
    // bomb stays and its defused text takes the clock's place.
    PlayerPref::is_apply_chang = true;
    eng::EngineConfig cfg;
    cfg.contentRoot = std::string(TORVANE_SOURCE_DIR) + "/content";
    engine = std::make_unique<eng::Engine>(cfg);
    eng::installPhysicsModule(*engine);
    eng::installTweenModule(*engine);
    eye = eng::World::instance().createEmpty("Weapon Camera");
    eye->addComponent<eng::Camera>();
    eye->transform().setPosition({0, 1, 0});
  }
  ~World() {
    engine.reset();
    eng::resetProcessState();
  }
  // Rounds to whole frames: 2.9 s is 174 and 0.15 s is 9. Times in the tests therefore keep a few
  // frames' margin around a limit.
  void seconds(float s) {
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) engine->frame(1.0f / 60.0f);
  }
  TimeBomb* bomb(eng::Vec3 at, const char* name = "TimeBomb") {
    eng::Object* o = eng::World::instance().instantiate(
        eng::Content::instance().loadTemplate("@templates/objective_time_bomb"), at, eng::Quat(1, 0, 0, 0));
    o->setName(name);
    return o->getComponent<TimeBomb>();
  }
  // Aims from where the eye stands now. Moving the eye afterwards keeps the rotation, not the
  // target, so set the position first.
  void lookAt(eng::Vec3 p) {
    eye->transform().setRotation(eng::math::lookRotation(p - eye->transform().position()));
  }
  // A slab 4 m wide and high and 0.2 m thick, centred on the point and facing along Z.
  eng::Object* wall(eng::Vec3 at, int layer = 0, bool trigger = false) {
    eng::Object* w = eng::World::instance().createEmpty("Wall");
    w->setLayer(layer);
    w->transform().setPosition(at);
    auto* b = w->addComponent<eng::BoxCollider>();
    b->setSize({4, 4, 0.2f});
    b->setIsTrigger(trigger);
    return w;
  }
};

std::string clockOf(TimeBomb& b) {
  return b.TxtTimeBump->text;
}
eng::Vec3 centre(TimeBomb& b) {
  return b.transform().position() + eng::Vec3(0, 0.5f, 0);
}

}  // namespace

TEST(TimeBomb, ClockShowsTheCountdownAndThreeSecondsOfLookingDefuseIt) {
  World w;
  TimeBomb* b = w.bomb({0, 0, 4});
  w.eye->transform().setPosition({0, 1, 0});
  w.lookAt({0, 5, 40});  // the sky: nothing to defuse yet
  w.seconds(0.1f);
  EXPECT_EQ(clockOf(*b), "03:00");
  w.lookAt(centre(*b));
  // 174 frames stop short of the 180 that make three seconds; the nine that follow carry it past.
  w.seconds(2.9f);
  EXPECT_FALSE(b->IsDifuseBump);
  EXPECT_TRUE(b->IsStartDufusingBomp);
  w.seconds(0.15f);
  EXPECT_TRUE(b->IsDifuseBump);
  EXPECT_EQ(PlayerPref::ExtraTask_achivement, 1);
  EXPECT_EQ(clockOf(*b), "STOP");
  EXPECT_EQ(b->Bar->text, "");
  EXPECT_TRUE(b->SparkEffect->activeSelf());
  // The Ref turns false once the object is destroyed, whereas the plain pointer b must not be used
  // after that.
  eng::Ref<eng::Object> obj(&b->gameObject());
  w.seconds(1.05f);
  EXPECT_FALSE(obj);  // gone 1 s after defusing
  EXPECT_EQ(PlayerPref::ExtraTask_achivement, 1);
}

TEST(TimeBomb, TurningAwayKeepsTheBarAndLookingBackFinishesInTheRemainingTime) {
  World w;
  PlayerPref::is_apply_chang = false;  // the bomb stays, so looking at it again can be tried
  TimeBomb* b = w.bomb({0, 0, 4});
  w.lookAt(centre(*b));
  w.seconds(1.0f);  // 6 -> 4: the bar shows four dashes
  EXPECT_EQ(b->Bar->text, "----");
  // Covers x 1 to 5, so it leaves the view to the bomb at x 0 open, and its centre is about 4.2 m
  // from the eye.
  w.wall({3, 1, 3});
  w.lookAt({3, 1, 3});  // a wall within 5 m interrupts
  w.seconds(0.5f);
  EXPECT_FALSE(b->IsStartDufusingBomp);
  EXPECT_EQ(b->Bar->text, "----");
  float left = b->defusetime;
  w.lookAt(centre(*b));
  // With about 4 units left the rest takes 2 s: unfinished after 1.9 s, done at 2.05 s. Starting
  // over would need the full three seconds.
  w.seconds(left * 0.5f - 0.1f);  // a resumed defusing takes half the value reached
  EXPECT_FALSE(b->IsDifuseBump);
  w.seconds(0.15f);
  EXPECT_TRUE(b->IsDifuseBump);
  // Looking away and back at a defused bomb counts nothing more.
  w.lookAt({3, 1, 3});
  w.seconds(0.2f);
  w.lookAt(centre(*b));
  // Long enough for a whole new defusing, so an unchanged count shows that none took place.
  w.seconds(3.5f);
  EXPECT_EQ(PlayerPref::ExtraTask_achivement, 1);
  EXPECT_EQ(clockOf(*b), "");  // the defused text has replaced the clock
  EXPECT_TRUE(b->TxtDiffuse->activeSelf());
}

TEST(TimeBomb, SkyTriggersAndThePlayersOwnLayersDoNotInterruptButDistanceDoes) {
  struct Case {
    const char* what;
    bool trigger;
    int layer;
  };
  for (const Case& c : {Case{"a trigger", true, 0}, Case{"the player's body", false, 11}}) {
    World w;
    TimeBomb* b = w.bomb({0, 0, 4});
    // Stands halfway between the eye and the bomb, so defusing succeeds only if the look passes
    // through triggers and layer 11.
    w.wall({0, 1, 2}, c.layer, c.trigger);
    w.lookAt(centre(*b));
    w.seconds(3.1f);
    EXPECT_TRUE(b->IsDifuseBump) << c.what;
  }
  World w;
  TimeBomb* b = w.bomb({0, 0, 4});
  w.lookAt(centre(*b));
  w.seconds(0.5f);
  w.lookAt({0, 30, 40});  // the sky: defusing goes on
  // 30 frames on the bomb and 162 on the sky make 192, past the 180 needed.
  w.seconds(2.7f);
  EXPECT_TRUE(b->IsDifuseBump);

  World far;
  TimeBomb* b2 = far.bomb({0, 0, 4});
  far.lookAt(centre(*b2));
  far.seconds(0.5f);
  far.eye->transform().setPosition({0, 1, -3});  // 7 m away: stopped
  // Together with the first half second this would be enough to finish, had the distance not
  // stopped it.
  far.seconds(3.0f);
  EXPECT_FALSE(b2->IsDifuseBump);
  EXPECT_FALSE(b2->IsStartDufusingBomp);
}

TEST(TimeBomb, LookingAtOneOfTwoBombsSideBySideDefusesOnlyThatOne) {
  World w;
  // Both bombs are equally far from the eye, so only the direction of the look tells them apart.
  TimeBomb* left = w.bomb({-0.8f, 0, 4}, "Left");
  TimeBomb* right = w.bomb({0.8f, 0, 4}, "Right");
  w.lookAt(centre(*left));
  w.seconds(3.2f);
  EXPECT_TRUE(left->IsDifuseBump);
  EXPECT_FALSE(right->IsDifuseBump);
  EXPECT_EQ(PlayerPref::ExtraTask_achivement, 1);
}

// The value is cut down, not rounded: 5.99 gives five dashes and 0.5 none. Below 1 the bar is an
// empty string, while a value outside the range gives a null pointer, which callers must tell
// apart.
TEST(TimeBomb, BarHasOneDashPerWholeUnitOfProgress) {
  const std::pair<float, const char*> cases[] = {{6, "------"}, {5.99f, "-----"}, {1, "-"}, {0.5f, ""}};
  for (auto& [t, bar] : cases) EXPECT_STREQ(TimeBomb::barFor(t), bar) << t;
  EXPECT_EQ(TimeBomb::barFor(7), nullptr);
  EXPECT_EQ(TimeBomb::barFor(-1), nullptr);
}

TEST(ComputerDestroy, TheFirstHitCountsOnceTheScreenFlickersOffAndFireStarts) {
  World w;
  eng::Object* rack = eng::World::instance().instantiate(
      eng::Content::instance().loadTemplate("@templates/objective_server_rack"), {0, 0, 6},
      eng::Quat(1, 0, 0, 0));
  auto* c = rack->getComponent<ComputerDestroy>();
  w.seconds(0.1f);
  EXPECT_FALSE(c->fireEffect->activeSelf());
  // Three hits arrive with no frame between them, so the guard against counting twice has to take
  // effect within the first call.
  for (int i = 0; i < 3; ++i) WeaponHitReceiver::deliver(*rack, "ComputerDestroy", "FireAtComputer", WeaponHit{30});
  EXPECT_EQ(PlayerPref::ExtraTask_achivement, 1);
  EXPECT_TRUE(c->Firecomplete);
  EXPECT_TRUE(c->fireEffect->activeSelf());
  w.seconds(1.1f);
  for (auto* r : c->lcd->getComponentsInChildren<eng::MeshRenderer>(true)) EXPECT_FALSE(r->enabled());
}

TEST(Hostage, RunsAfterTheSecondGuardAndAShotFindsItUnderAMissionRoot) {
  World w;
  eng::World& world = eng::World::instance();
  eng::Object* root = world.createEmpty("Mission07");
  eng::Object* group = world.createEmpty("Objectives", &root->transform());
  eng::Object* h = world.createEmpty("Hostage", &group->transform());
  eng::Object* body = world.createEmpty("Chest", &h->transform());
  auto* hostage = h->addComponent<Hostage>();
  // Hangs from the mission root, beside the group that holds the hostage, so the search by name
  // has to reach beyond the hostage's own parent.
  eng::Object* safe = world.createEmpty("SafePoint", &root->transform());
  safe->transform().setPosition({0, 0, 10});
  w.seconds(0.1f);
  EXPECT_EQ(hostage->Target.get(), safe);  // found by name in the mission content
  // Stands for one guard's death. With the required number left at its default, the first call
  // keeps the hostage waiting and the second sends it running.
  hostage->Rescue_hostage();
  w.seconds(0.1f);
  EXPECT_EQ(hostage->state(), "waiting");
  hostage->Rescue_hostage();
  w.seconds(0.1f);
  EXPECT_EQ(hostage->state(), "running");
  // With no navigation module installed, the test itself puts the hostage half a metre from the
  // safe point at z 10.
  h->transform().setPosition({0, 0, 9.5f});
  w.seconds(0.1f);
  EXPECT_EQ(hostage->state(), "safe");
  // A shot strikes a collider below the hostage; the mission root above it is not the hostage.
  eng::Object* struck = WeaponHitReceiver::nearestWith(*body, "Hostage");
  ASSERT_EQ(struck, h);
  WeaponHitReceiver::deliver(*struck, "Hostage", "Die", WeaponHit{50});
  EXPECT_TRUE(hostage->isDead);
  EXPECT_EQ(hostage->state(), "dead");
  hostage->Rescue_hostage();  // a guard dying afterwards changes nothing
  EXPECT_EQ(hostage->state(), "dead");
}

namespace {
// A Target with one staged area per entry in sizes. Members keeps plain pointers to the enemies
// beside the references the Target holds, so a test can kill a chosen one.
struct Areas {
  World w;
  eng::Object* target = nullptr;
  Target* areas = nullptr;
  std::vector<std::vector<eng::Object*>> members;
  // Areas with the given numbers of enemies (stand-ins: plain objects, dead once destroyed).
  explicit Areas(std::vector<int> sizes) {
    target = eng::World::instance().createEmpty("GP_Manager");
    areas = target->addComponent<Target>();
    for (int n : sizes) {
      GP_TargetArea a;
      members.emplace_back();
      for (int i = 0; i < n; ++i) {
        eng::Object* e = eng::World::instance().createEmpty("Enemy");
        a.Enemyies.emplace_back(e);
        members.back().push_back(e);
      }
      areas->GPTargetArea.push_back(a);
    }
    // The areas are filled in after the component is added but before its first frame. These
    // frames let the Target take them in and switch off the enemies of areas not yet open.
    w.seconds(0.05f);
  }
  void kill(eng::Object* e) {
    eng::World::instance().destroy(e);
    // One frame passes between the destruction and the report, so the enemy is gone by the time
    // the areas are checked.
    w.seconds(0.02f);
    areas->checkClearArea();
  }
  // Follows the stored pointers, so ask only about an area where nobody has been destroyed yet. An
  // area without members counts as open.
  bool open(int area) const {
    for (auto* e : members[area])
      if (!e->activeSelf()) return false;
    return true;
  }
};
}  // namespace

TEST(Target, AreasOfFiveEightAndElevenOpenOneAfterAnother) {
  Areas a({5, 8, 11});
  EXPECT_EQ(a.areas->TotalArea, 3);
  EXPECT_TRUE(a.open(0));
  EXPECT_FALSE(a.members[1][0]->activeSelf());
  EXPECT_FALSE(a.members[2][0]->activeSelf());
  for (int i = 0; i < 4; ++i) a.kill(a.members[0][i]);
  EXPECT_EQ(a.areas->currentArea, 0);
  EXPECT_FALSE(a.members[1][0]->activeSelf());
  a.kill(a.members[0][4]);
  EXPECT_EQ(a.areas->currentArea, 1);
  EXPECT_TRUE(a.open(1));
  for (auto* e : a.members[1]) a.kill(e);
  EXPECT_TRUE(a.open(2));
  for (auto* e : a.members[2]) a.kill(e);
  EXPECT_TRUE(a.areas->allCleared());
  a.areas->checkClearArea();  // a further kill opens nothing and raises nothing
  // Equal to TotalArea, one past the last index, which is how the finished state looks; a further
  // check must not move it on.
  EXPECT_EQ(a.areas->currentArea, 3);
}

TEST(Target, NoAreasEmptyAreasAndKillsElsewhere) {
  Areas none({});
  none.areas->checkClearArea();
  EXPECT_TRUE(none.areas->allCleared());

  Areas a({2, 0, 1});
  eng::Object* outsider = eng::World::instance().createEmpty("Spawned");
  a.kill(outsider);  // not a member: the open area is not cleared by it
  EXPECT_EQ(a.areas->currentArea, 0);
  a.kill(a.members[0][0]);
  a.kill(a.members[0][1]);
  EXPECT_EQ(a.areas->currentArea, 2);  // the empty area is passed over
  EXPECT_TRUE(a.open(2));
}

TEST(Target, AnAreaWhoseLastEnemyLeavesWithoutAKillStillOpensTheNext) {
  Areas a({2, 3});
  a.kill(a.members[0][0]);
  eng::World::instance().destroy(a.members[0][1]);  // gone after its strike: no kill is reported
  // Nothing calls checkClearArea here: the Target has to notice the empty area by itself within
  // these three frames.
  a.w.seconds(0.05f);
  EXPECT_EQ(a.areas->currentArea, 1);
  EXPECT_TRUE(a.open(1));
}

TEST(Hostage, KneelsWithHandsTiedUntilFreed) {
  World w;
  // Installed before the hostage is made, since World leaves animation out and the kneeling pose
  // is judged by the height of the hips.
  eng::installAnimModule(*w.engine);
  eng::Object* h = eng::World::instance().instantiate(
      eng::Content::instance().loadTemplate("@templates/objective_hostage"), {0, 0, 5},
      eng::Quat(1, 0, 0, 0));
  w.seconds(0.5f);
  eng::Transform* hips = h->transform().find("Model/Hips");
  ASSERT_NE(hips, nullptr);
  // A height relative to the model, so where the hostage was placed does not affect it.
  EXPECT_LT(hips->localPosition().y, 0.6f);  // on its knees
  EXPECT_TRUE(h->transform().find("Model/Hips/Chest/Bonds")->gameObject().activeSelf());
}
