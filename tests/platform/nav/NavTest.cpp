// Navigation on a baked fixture level: a 30 m floor with a wall across the middle and a separate
// island; agents walk round the wall, keep apart and report unreachable goals.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/StateReset.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/nav/NavModule.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/Rigidbody.h"

using eng::NavMesh;
using eng::NavMeshAgent;
using eng::NavPathStatus;
using eng::Vec3;

namespace {

struct Level {
  std::unique_ptr<eng::Engine> engine;
  eng::NavMeshBuildSettings settings;
  Level(bool withWall = true) {
    eng::resetProcessState();
    engine = std::make_unique<eng::Engine>();
    eng::installPhysicsModule(*engine);
    eng::installNavModule(*engine);
    block("Floor", {0, -0.5f, 0}, {30, 1, 30});
    if (withWall) block("Wall", {0, 1, 0}, {16, 2, 1});  // x -8..8 at z = 0
    block("Island", {40, -0.5f, 0}, {6, 1, 6});          // not connected
    settings.agentRadius = 0.5f;
  }
  eng::Object* block(const char* name, Vec3 pos, Vec3 size) {
    eng::Object* o = eng::World::instance().createEmpty(name);
    o->transform().setPosition(pos);
    o->addComponent<eng::BoxCollider>()->setSize(size);
    return o;
  }
  NavMeshAgent* agent(const char* name, Vec3 pos, float stopping = 0.5f) {
    eng::Object* o = eng::World::instance().createEmpty(name);
    o->transform().setPosition(pos);
    auto* a = o->addComponent<NavMeshAgent>();
    a->stoppingDistance = stopping;
    a->speed = 4;
    a->parametersChanged();
    return a;
  }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine->frame(1 / 60.0f);
  }
  ~Level() { engine.reset(); }
};

float flat(const Vec3& a, const Vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

TEST(Nav, AgentWalksRoundTheWallAndStopsWithinItsStoppingDistance) {
  Level l;
  ASSERT_TRUE(NavMesh::bake(l.settings));
  EXPECT_GT(NavMesh::polygonCount(), 0);
  NavMeshAgent* a = l.agent("Walker", {0, 0, -5}, 0.75f);
  ASSERT_TRUE(a->isOnNavMesh()) << a->placeError();
  const Vec3 goal{0, 0, 5};
  ASSERT_TRUE(a->setDestination(goal));
  EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
  EXPECT_TRUE(a->hasPath());
  EXPECT_GT(a->remainingDistance(), 16.0f);  // round the end of the wall, not through it
  float widest = 0;
  for (int i = 0; i < 60 * 20 && a->hasPath(); ++i) {
    l.run(1 / 60.0f);
    const Vec3 p = a->transform().position();
    widest = std::max(widest, std::abs(p.x));
    ASSERT_FALSE(std::abs(p.z) < 0.5f && std::abs(p.x) < 8) << "walked through the wall at " << p.x;
  }
  EXPECT_FALSE(a->hasPath());
  EXPECT_GT(widest, 8.0f);
  const Vec3 end = a->transform().position();
  EXPECT_LE(glm::length(end - goal), 0.75f + 1e-3f);
  // Arrived means standing still, not creeping on.
  l.run(1.0f);
  EXPECT_LT(glm::length(a->transform().position() - end), 0.05f);
  EXPECT_EQ(a->remainingDistance(), 0);
}

// Whatever avoidance quality the distance from the focus gives them, agents keep apart and arrive.
TEST(Nav, TwoAgentsSentToOnePointDoNotOverlap) {
  struct Case {
    const char* what;
    bool focus;
    Vec3 point;
    float full, far;
  } cases[] = {
      {"no focus: full quality", false, {}, 0, 0},
      {"focus on them: full quality", true, {0, 0, 0}, 30, 60},
      {"focus away: coarse sampling", true, {40, 0, 0}, 5, 100},
      {"focus far away: no sampling, only keeping apart", true, {40, 0, 0}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Level l(false);
    ASSERT_TRUE(NavMesh::bake(l.settings));
    if (c.focus) NavMesh::setAvoidanceFocus(c.point, c.full, c.far);
    NavMeshAgent* a = l.agent("A", {-6, 0, -6}, 0.3f);
    NavMeshAgent* b = l.agent("B", {6, 0, -6}, 0.3f);
    a->setDestination({0, 0, 4});
    b->setDestination({0, 0, 4.2f});
    float closest = 1e9f;
    for (int i = 0; i < 60 * 12; ++i) {
      l.run(1 / 60.0f);
      closest = std::min(closest, flat(a->transform().position(), b->transform().position()));
    }
    const float apart = flat(a->transform().position(), b->transform().position());
    EXPECT_GE(apart, 0.9f);  // two radii of 0.5 m, with a little give
    EXPECT_GE(closest, 0.8f);
    EXPECT_LT(flat(a->transform().position(), {0, 0, 4}), 2.0f);
    EXPECT_LT(flat(b->transform().position(), {0, 0, 4.2f}), 2.0f);
    NavMesh::clearAvoidanceFocus();
  }
}

// The crowd's entry of the agent standing at p (agents stand where the crowd put them).
static const dtCrowdAgent* crowdAgentAt(const Vec3& p) {
  dtCrowd* c = eng::nav_detail::NavWorld::current()->crowd();
  for (int i = 0; i < c->getAgentCount(); ++i) {
    const dtCrowdAgent* ag = c->getAgent(i);
    if (ag->active && std::hypot(ag->npos[0] - p.x, ag->npos[2] - p.z) < 1e-3f) return ag;
  }
  return nullptr;
}

TEST(Nav, AvoidanceQualityFollowsTheDistanceFromTheFocus) {
  Level l(false);
  ASSERT_TRUE(NavMesh::bake(l.settings));
  struct Case {
    const char* what;
    Vec3 at;
    bool samples, full;
  } cases[] = {
      {"near: full quality", {-12, 0, -12}, true, true},
      {"just inside the full radius", {-12, 0, -2.5f}, true, true},
      {"between the radii: coarse", {-12, 0, 8}, true, false},
      {"beyond the far radius: no sampling", {12, 0, 12}, false, false},
  };
  std::vector<NavMeshAgent*> agents;
  for (const Case& c : cases) agents.push_back(l.agent(c.what, c.at));
  NavMesh::setAvoidanceFocus({-12, 0, -12}, 10, 25);
  l.run(1 / 60.0f);
  for (size_t i = 0; i < agents.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const dtCrowdAgent* ag = crowdAgentAt(agents[i]->transform().position());
    ASSERT_NE(ag, nullptr);
    EXPECT_EQ((ag->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) != 0, cases[i].samples);
    if (cases[i].samples) {
      EXPECT_EQ(ag->params.obstacleAvoidanceType == 0, cases[i].full);
    }
    EXPECT_EQ(ag->state, DT_CROWDAGENT_STATE_WALKING);  // resting is only within the crowd's step
  }
  // Without a focus (cleared, or its scene unloaded) all are back to full quality.
  NavMesh::clearAvoidanceFocus();
  l.run(1 / 60.0f);
  for (NavMeshAgent* a : agents) {
    const dtCrowdAgent* ag = crowdAgentAt(a->transform().position());
    ASSERT_NE(ag, nullptr);
    EXPECT_TRUE(ag->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE);
    EXPECT_EQ(ag->params.obstacleAvoidanceType, 0);
  }
}

// Two files of agents walk through each other to the far side, near the focus (every frame, full
// quality), beyond the far radius (every eighth frame, no sampling), and across the radii (the
// near file coarse every fourth frame, the far one as beyond, and the bands mixing as they cross).
TEST(Nav, ACrowdCrossingItselfArrivesWhateverItsDistanceFromTheFocus) {
  struct Case {
    const char* what;
    Vec3 focus;
  } cases[] = {
      {"near the focus", {0, 0, 0}},
      {"beyond the far radius", {60, 0, 60}},
      {"across the radii", {0, 0, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Level l(false);
    ASSERT_TRUE(NavMesh::bake(l.settings));
    std::vector<std::pair<NavMeshAgent*, Vec3>> walkers;
    for (int i = 0; i < 6; ++i) {
      const float x = -5 + 2.0f * static_cast<float>(i);
      NavMeshAgent* north = l.agent("North", {x, 0, 8}, 0.2f);
      NavMeshAgent* south = l.agent("South", {x + 1, 0, -8}, 0.2f);
      walkers.push_back({north, {x, 0, -8}});
      walkers.push_back({south, {x + 1, 0, 8}});
    }
    for (auto& [a, goal] : walkers) ASSERT_TRUE(a->setDestination(goal));
    float closest = 1e9f;
    for (int i = 0; i < 60 * 20; ++i) {
      NavMesh::setAvoidanceFocus(c.focus, 10, 25);
      l.run(1 / 60.0f);
      for (size_t j = 0; j < walkers.size(); ++j)
        for (size_t k = j + 1; k < walkers.size(); ++k)
          closest = std::min(closest, flat(walkers[j].first->transform().position(),
                                           walkers[k].first->transform().position()));
    }
    for (auto& [a, goal] : walkers) EXPECT_LT(flat(a->transform().position(), goal), 1.0f) << a->gameObject().name();
    EXPECT_GE(closest, 0.7f);  // two radii of 0.5 m: they press together but do not walk through
    NavMesh::clearAvoidanceFocus();
  }
}

TEST(Nav, UnreachableAndOffMeshGoalsAndAgentsOffTheMesh) {
  Level l;
  ASSERT_TRUE(NavMesh::bake(l.settings));
  NavMeshAgent* a = l.agent("Walker", {0, 0, -5});
  // The island is on the mesh but not connected: partial, and the agent goes as near as it can.
  EXPECT_TRUE(a->setDestination({40, 0, 0}));
  EXPECT_EQ(a->pathStatus(), NavPathStatus::Partial);
  EXPECT_EQ(NavMesh::calculatePath({0, 0, -5}, {40, 0, 0}).status, NavPathStatus::Partial);
  EXPECT_EQ(NavMesh::calculatePath({0, 0, -5}, {5, 0, -5}).status, NavPathStatus::Complete);
  // Far from any mesh: invalid.
  EXPECT_FALSE(a->setDestination({200, 0, 200}));
  EXPECT_EQ(a->pathStatus(), NavPathStatus::Invalid);
  EXPECT_FALSE(a->hasPath());
  // An agent created in mid-air far from the mesh says so.
  NavMeshAgent* lost = l.agent("Lost", {100, 50, 100});
  EXPECT_FALSE(lost->isOnNavMesh());
  EXPECT_NE(lost->placeError().find("\"/Lost\" NavMeshAgent"), std::string::npos);
  EXPECT_FALSE(lost->setDestination({0, 0, 5}));
  // Warping it onto the mesh fixes it.
  EXPECT_TRUE(lost->warp({3, 0, -3}));
  EXPECT_TRUE(lost->isOnNavMesh());
  EXPECT_NEAR(lost->transform().position().x, 3, 0.1f);
}

TEST(Nav, StopHoldsTheAgentAndResumeCarriesOn) {
  Level l(false);
  ASSERT_TRUE(NavMesh::bake(l.settings));
  NavMeshAgent* a = l.agent("Walker", {0, 0, -10});
  a->setDestination({0, 0, 10});
  l.run(1);
  a->stop();
  l.run(0.5f);  // decelerates
  const Vec3 held = a->transform().position();
  l.run(1);
  EXPECT_LT(glm::length(a->transform().position() - held), 0.05f);
  EXPECT_TRUE(a->isStopped());
  a->resume();
  l.run(8);
  EXPECT_LT(flat(a->transform().position(), {0, 0, 10}), 0.6f);
  // Time scale 0: agents stand still.
  a->setDestination({0, 0, -10});
  eng::Time::setTimeScale(0);
  const Vec3 before = a->transform().position();
  l.run(1);
  EXPECT_EQ(a->transform().position(), before);
}

TEST(Nav, AgentsSteerRoundAnObstacleAndBakeLeavesOutMovingThings) {
  Level l(false);
  // A parked car across the straight line, with its own collider, and a crate with a body: both
  // left out of the bake (the path stays straight), but agents pass round the car.
  eng::Object* car = l.block("Car", {0, 0.75f, 0}, {2, 1.5f, 2});
  auto* obstacle = car->addComponent<eng::NavMeshObstacle>();
  obstacle->size = {2, 1.5f, 2};
  eng::Object* crate = l.block("Crate", {0, 0.5f, 5}, {1, 1, 1});
  crate->addComponent<eng::Rigidbody>();
  ASSERT_TRUE(NavMesh::bake(l.settings));
  auto path = NavMesh::calculatePath({0, 0, -8}, {0, 0, 8});
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  EXPECT_NEAR(path.length(), 16, 0.2f);
  NavMeshAgent* a = l.agent("Walker", {0.2f, 0, -8});
  a->setDestination({0, 0, 8});
  float nearest = 1e9f;
  for (int i = 0; i < 60 * 10; ++i) {
    l.run(1 / 60.0f);
    nearest = std::min(nearest, flat(a->transform().position(), {0, 0, 0}));
  }
  EXPECT_GT(nearest, obstacle->footprintRadius());  // never inside the car's disc
  EXPECT_LT(flat(a->transform().position(), {0, 0, 8}), 1.0f);
}

// Also far from the focus, where it steers every eighth frame and coasts in between.
TEST(Nav, AnAgentCoversNoMoreGroundThanItsSpeedAllows) {
  for (bool far : {false, true})
  for (float speed : {2.0f, 5.0f}) {
    SCOPED_TRACE(far ? "far from the focus" : "no focus");
    Level l(false);
    ASSERT_TRUE(NavMesh::bake(l.settings));
    if (far) NavMesh::setAvoidanceFocus({100, 0, 100}, 10, 25);
    NavMeshAgent* a = l.agent("Walker", {-12, 0, -12});
    a->speed = speed;
    a->acceleration = 100;
    a->parametersChanged();
    ASSERT_TRUE(a->setDestination({12, 0, 12}));
    const Vec3 start = a->transform().position();
    l.run(2.0f);
    const float covered = flat(a->transform().position(), start);
    EXPECT_LE(covered, speed * 2.0f + 0.05f) << "speed " << speed;
    EXPECT_GE(covered, speed * 2.0f * 0.8f) << "speed " << speed;
    EXPECT_LE(glm::length(a->velocity()), speed + 1e-3f);
    NavMesh::clearAvoidanceFocus();
  }
}

TEST(Nav, AnAgentOfAWorldThatWasReplacedAnswersWithoutACrowd) {
  Level l(false);
  ASSERT_TRUE(NavMesh::bake(l.settings));
  NavMeshAgent* a = l.agent("Walker", {0, 0, -5});
  ASSERT_TRUE(a->setDestination({0, 0, 5}));
  eng::nav_detail::NavWorld replacement;  // current now, with nothing baked
  EXPECT_EQ(a->velocity(), Vec3(0));
  EXPECT_EQ(a->remainingDistance(), 0);
  a->speed = 3;
  a->parametersChanged();
}

// The bake box: what lies outside it is not baked (the island, the floor beyond the cut), what lies
// inside is as before; an empty box is refused, in code and in content, naming the field.
TEST(Nav, TheBakeBoxLeavesOutWhatLiesOutsideAndAnEmptyBoxIsRefused) {
  {
    Level l;
    l.settings.boundsMin = {-15, -1, -15};
    l.settings.boundsMax = {5, 5, 15};  // cuts the floor at x = 5, leaves out the island
    ASSERT_TRUE(NavMesh::bake(l.settings));
    EXPECT_TRUE(NavMesh::samplePosition({0, 0, -5}, 0.5f));
    EXPECT_FALSE(NavMesh::samplePosition({40, 0, 0}, 2));
    EXPECT_FALSE(NavMesh::samplePosition({9, 0, -5}, 2));
    // The wall's west end is still there to walk round.
    const auto path = NavMesh::calculatePath({0, 0, -5}, {0, 0, 5});
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    EXPECT_GT(path.length(), 16.0f);
    // A box that misses every triangle bakes nothing.
    l.settings.boundsMin = {100, -1, 100};
    l.settings.boundsMax = {110, 5, 110};
    EXPECT_FALSE(NavMesh::bake(l.settings));
    EXPECT_FALSE(NavMesh::isBaked());
  }
  {
    Level l;
    std::vector<std::string> errors;
    const int sink = eng::Log::addSink([&](const eng::LogLine& line) {
      if (line.level == eng::LogLevel::Error) errors.push_back(line.text);
    });
    l.settings.boundsMin = {-15, 2, -15};
    l.settings.boundsMax = {15, 2, 15};
    EXPECT_FALSE(NavMesh::bake(l.settings));
    eng::Log::removeSink(sink);
    EXPECT_FALSE(NavMesh::isBaked());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NavMeshSettings.boundsMax"), std::string::npos) << errors[0];
  }
  std::vector<eng::ContentError> errors;
  delete eng::Content::instance().buildFromText(
      R"({"name": "Level", "components": [{"type": "NavMeshSettings",
          "boundsMin": [-10, 0, 30], "boundsMax": [10, 8, -30]}]})",
      "missions/fixture.json", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text(),
            "missions/fixture.json: /Level: NavMeshSettings.boundsMax: the bake box is empty: boundsMax "
            "[10, 8, -30] is not above boundsMin [-10, 0, 30] in z");
}
