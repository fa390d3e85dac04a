// Trigger and collision events after each fixed step: enter once, stay per step, exit once, also
// when one side is destroyed or deactivated; layer and collider-pair ignoring.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "platform/physics/PhysicsWorld.h"

using namespace phystest;
using eng::Vec3;
using Events = std::vector<std::string>;

TEST(PhysicsContacts, FallingBallCollisionSequenceWithContactNormals) {
  World w;
  w.box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  eng::Object* ball = w.sphere("Ball", {0, 1, 0}, 0.5f);
  w.body(ball);
  w.steps(60);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
  EXPECT_EQ(eventsOf("Ball"), (Events{"Ball:collisionEnter:Floor", "Ball:collisionStay:Floor"}));
  EXPECT_EQ(eventsOf("Floor"), (Events{"Floor:collisionEnter:Ball", "Floor:collisionStay:Ball"}));
  // Seen from the ball, the floor pushes up.
  auto& pts = ball->getComponent<ContactRecorder>()->lastContacts;
  ASSERT_FALSE(pts.empty());
  EXPECT_GT(pts[0].normal.y, 0.95f);
  EXPECT_NEAR(pts[0].point.y, 0, 0.05f);
  // Thrown up and away: exactly one exit each.
  ball->getComponent<eng::Rigidbody>()->setVelocity({0, 8, 0});
  w.steps(10);
  EXPECT_EQ(eventsOf("Ball").back(), "Ball:collisionExit:Floor");
  EXPECT_EQ(eventsOf("Floor").back(), "Floor:collisionExit:Ball");
}

TEST(PhysicsContacts, TriggerEnterStayExitAndDisabledComponentsStillHear) {
  World w;
  w.box("Zone", {0, 0, 5}, {2, 2, 2}, 0, true);
  eng::Object* mover = w.sphere("Mover", {0, 0, 0}, 0.25f);
  w.body(mover, 1, true);  // kinematic, moved by code
  mover->getComponent<ContactRecorder>()->setEnabled(false);
  for (int i = 0; i < 50; ++i) {
    mover->transform().setPosition({0, 0, i * 0.2f});
    w.steps(1);
  }
  EXPECT_EQ(eventsOf("Mover"),
            (Events{"Mover:triggerEnter:Zone", "Mover:triggerStay:Zone", "Mover:triggerExit:Zone"}));
  EXPECT_EQ(eventsOf("Zone"),
            (Events{"Zone:triggerEnter:Mover", "Zone:triggerStay:Mover", "Zone:triggerExit:Mover"}));
  // Static against static never meets (no body on either side).
  ContactRecorder::journal().clear();
  w.box("Crate", {0, 0, 5}, {0.5f, 0.5f, 0.5f});
  w.steps(3);
  EXPECT_TRUE(eventsOf("Crate").empty());
}

TEST(PhysicsContacts, DestroyedOrDeactivatedObjectGetsItsExitsAndNoMore) {
  for (bool destroy : {true, false}) {
    World w;
    w.box("Zone", {0, 0, 0}, {4, 4, 4}, 0, true);
    eng::Object* floor = w.box("Floor", {0, -3, 0}, {10, 1, 10});
    (void)floor;
    eng::Object* ball = w.sphere("Ball", {0, -2, 0}, 0.5f);  // inside the zone, resting on the floor
    w.body(ball);
    w.steps(5);
    Events entered = eventsOf("Ball");
    ASSERT_NE(std::find(entered.begin(), entered.end(), "Ball:triggerEnter:Zone"), entered.end()) << destroy;
    ContactRecorder::journal().clear();
    if (destroy)
      eng::World::instance().destroy(ball);
    else
      ball->setActive(false);
    w.steps(5);
    // Destruction waits for the end of the frame, so that frame may still bring stays; after the
    // exits nothing more arrives.
    auto settled = [](const std::string& who) {
      Events ev = eventsOf(who), out;
      for (auto& e : ev)
        if (e.find("Stay") == std::string::npos) out.push_back(e);
      EXPECT_TRUE(ev.empty() || ev.back().find("Exit") != std::string::npos) << who;
      std::sort(out.begin(), out.end());
      return out;
    };
    EXPECT_EQ(settled("Ball"), (Events{"Ball:collisionExit:Floor", "Ball:triggerExit:Zone"})) << destroy;
    EXPECT_EQ(settled("Zone"), (Events{"Zone:triggerExit:Ball"})) << destroy;
    EXPECT_EQ(settled("Floor"), (Events{"Floor:collisionExit:Ball"})) << destroy;
    if (!destroy) {
      // Back again: a fresh enter.
      ContactRecorder::journal().clear();
      ball->setActive(true);
      w.steps(3);
      EXPECT_EQ(eventsOf("Zone").front(), "Zone:triggerEnter:Ball");
    }
  }
}

TEST(PhysicsContacts, LayerPairAndColliderPairIgnoring) {
  World w;
  w.box("Floor", {0, -0.5f, 0}, {10, 1, 10}, 2);
  eng::Object* a = w.sphere("A", {-2, 1, 0}, 0.5f, 8);
  eng::Object* b = w.sphere("B", {2, 1, 0}, 0.5f, 0);
  eng::Object* c = w.sphere("C", {0, 1, 3}, 0.5f, 0);
  w.body(a);
  w.body(b);
  w.body(c);
  eng::Physics::ignoreLayerCollision(8, 2);
  EXPECT_TRUE(eng::Physics::getIgnoreLayerCollision(2, 8));
  eng::Physics::ignoreCollision(*b->getComponent<eng::Collider>(),
                                *eng::World::instance().find("Floor")->getComponent<eng::Collider>());
  w.steps(50);
  EXPECT_LT(a->transform().position().y, -2.0f);  // layer 8 falls through layer 2
  EXPECT_LT(b->transform().position().y, -2.0f);  // the ignored pair falls through
  EXPECT_NEAR(c->transform().position().y, 0.5f, 0.03f);
  EXPECT_TRUE(eventsOf("A").empty());
  EXPECT_TRUE(eventsOf("B").empty());
  // Queries are not affected by the matrix.
  EXPECT_TRUE(eng::Physics::raycast({-2, 5, 0}, {0, -1, 0}, 10, 1u << 2));

  // Ignoring a pair that already touches separates it (with exits).
  ContactRecorder::journal().clear();
  eng::Physics::ignoreCollision(*c->getComponent<eng::Collider>(),
                                *eng::World::instance().find("Floor")->getComponent<eng::Collider>());
  w.steps(30);
  EXPECT_LT(c->transform().position().y, -1.0f);
  EXPECT_EQ(eventsOf("C"), (Events{"C:collisionExit:Floor"}));
}

TEST(PhysicsContacts, EveryManifoldOfAPairAddsItsPointsToTheEvent) {
  World w;
  w.box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  eng::Object* crate = w.box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  w.body(crate);
  w.steps(30);
  auto* rec = crate->getComponent<ContactRecorder>();
  const size_t fromOne = rec->stayContacts.size();
  ASSERT_GT(fromOne, 0u);
  const float up = rec->stayContacts[0].normal.y;
  // A second manifold for the same pair, as the second piece of a compound shape has.
  btDispatcher* d = eng::physics_detail::PhysicsWorld::current()->bullet().getDispatcher();
  ASSERT_EQ(d->getNumManifolds(), 1);
  btPersistentManifold* first = d->getManifoldByIndexInternal(0);
  btPersistentManifold* second = d->getNewManifold(first->getBody0(), first->getBody1());
  second->addManifoldPoint(btManifoldPoint(btVector3(0.4f, 0, 0.4f), btVector3(0.4f, 0, 0.4f),
                                           first->getContactPoint(0).m_normalWorldOnB, -0.001f));
  w.steps(1);
  d->releaseManifold(second);
  ASSERT_EQ(rec->stayContacts.size(), fromOne + 1);
  EXPECT_NEAR(rec->stayContacts.back().normal.y, up, 1e-4f);  // seen from the crate, like the others
}

// Which overlapping pairs hear each other, for every kind of side: a pair with a trigger needs a
// body (kinematic or dynamic) on either side, a solid pair a dynamic body; layers the matrix keeps
// apart never meet.
TEST(PhysicsContacts, WhichPairsMeetByBodyAndTrigger) {
  enum Kind { Static, Kinematic, Dynamic };
  for (Kind ka : {Static, Kinematic, Dynamic})
    for (bool ta : {false, true})
      for (Kind kb : {Static, Kinematic, Dynamic})
        for (bool tb : {false, true})
          for (bool apart : {false, true}) {
            World w;
            eng::Object* a = w.sphere("A", {0, 1, 0}, 0.5f, 4, ta);
            eng::Object* b = w.sphere("B", {0.3f, 1, 0}, 0.5f, apart ? 5 : 4, tb);
            for (auto [o, k] : {std::pair{a, ka}, std::pair{b, kb}})
              if (k != Static) w.body(o, 1, k == Kinematic)->setUseGravity(false);
            if (apart) eng::Physics::ignoreLayerCollision(4, 5);
            w.steps(1);
            const bool meets = !apart && ((ta || tb) ? (ka != Static || kb != Static) : (ka == Dynamic || kb == Dynamic));
            EXPECT_EQ(!eventsOf("A").empty(), meets)
                << "A kind " << ka << (ta ? " trigger" : "") << ", B kind " << kb << (tb ? " trigger" : "")
                << (apart ? ", layers apart" : "");
          }
}

// Colliders that rest for a while settle where the pair search looks least, and solids without a
// dynamic body never take part in it except against triggers and dynamic bodies. Placed by code
// onto something resting (a static one, a kinematic body, a dynamic body that fell asleep), a
// collider must still meet what is there, leave it again, and be found there by rays.
TEST(PhysicsContacts, RestingColliderPlacedByCodeMeetsWhatIsThere) {
  enum Kind { Static, Kinematic, Dynamic };
  struct Case {
    Kind zone;
    bool zoneTrigger;
    bool probeTrigger;  // the probe rests on a kinematic body
  };
  for (const Case c : {Case{Static, true, false}, Case{Kinematic, true, false}, Case{Dynamic, true, false},
                       Case{Static, false, true}, Case{Kinematic, false, true}}) {
    const std::string what = "zone kind " + std::to_string(c.zone) + (c.zoneTrigger ? " trigger" : " solid");
    World w;
    ContactRecorder::journal().clear();
    eng::Object* zone = w.box("Zone", {0, 5, 0}, {1, 1, 1}, 0, c.zoneTrigger);
    if (c.zone != Static) w.body(zone, 1, c.zone == Kinematic)->setUseGravity(false);
    eng::Object* probe = w.sphere("Probe", {10, 5, 0}, 0.25f, 0, c.probeTrigger);
    w.body(probe, 1, true);
    w.steps(150);  // long enough for a body to fall asleep
    EXPECT_TRUE(eventsOf("Probe").empty()) << what;
    zone->transform().setPosition({10, 5, 0});
    w.steps(2);
    const auto ray = eng::Physics::linecast({10, 5, -3}, {10, 5, 3});
    ASSERT_TRUE(ray) << what;
    EXPECT_EQ(&ray->collider->gameObject(), zone) << what;
    EXPECT_NEAR(ray->distance, 2.5f, 1e-4) << what;
    zone->transform().setPosition({0, 5, 0});
    w.steps(2);
    EXPECT_EQ(eventsOf("Probe"), (Events{"Probe:triggerEnter:Zone", "Probe:triggerStay:Zone", "Probe:triggerExit:Zone"}))
        << what;
  }
}
