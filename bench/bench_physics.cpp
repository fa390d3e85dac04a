// Physics: our layer against the same work done with raw Bullet calls, side by side.
//   Raycast/*: closest ray against a 1,000-box level.
//   Step/*:    one fixed step with 200 dynamic bodies falling onto the level (600 steps each run).
//   Crowd*:    500 characters clumped among 200 boxes, each a body capsule, a head sphere and a
//              small sensing sphere on a kinematic body: CrowdRays/* one ray per character to a
//              point in the crowd (our closest-hit walk against Bullet's broadphase walk),
//              CrowdStep one fixed step with every character moved.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RayShapes.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/Rigidbody.h"

namespace {

// Size holds full edge lengths with pos at the centre. Bullet's box shape wants half extents, so
// RawWorld::add halves size, while the BoxCollider path takes it as it is.
struct Box {
  eng::Vec3 pos, size;
};

// The fixed seed gives every caller the same list, so our world and the raw Bullet world are
// measured on identical geometry. Changing the order of the random draws changes the level for all
// of them.
std::vector<Box> levelBoxes() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> xz(-50, 50), s(0.5f, 3.0f);
  // The first entry is the ground slab: centre at -0.5 and height 1, so its top lies at y = 0. The
  // loop then adds 999 random boxes to reach 1,000.
  std::vector<Box> boxes{{{0, -0.5f, 0}, {100, 1, 100}}};
  while (boxes.size() < 1000) boxes.push_back({{xz(rng), 0.5f, xz(rng)}, {s(rng), s(rng), s(rng)}});
  return boxes;
}

// Half-unit cubes start between y = 3 and 15 over the middle 20 by 20 units of the level, so they
// land at different times and pile up.
std::vector<Box> fallingBoxes() {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> xz(-10, 10), y(3, 15);
  std::vector<Box> out;
  for (int i = 0; i < 200; ++i) out.push_back({{xz(rng), y(rng), xz(rng)}, {0.5f, 0.5f, 0.5f}});
  return out;
}

// Origins and unit directions are computed up front, which keeps random numbers and normalizing
// out of the timed loops. The count of 1,024 is a power of two because callers wrap their index
// with `& 1023`.
struct Rays {
  std::vector<eng::Vec3> from, dir;
  Rays() {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> xz(-50, 50), d(-1, 1);
    for (int i = 0; i < 1024; ++i) {
      from.push_back({xz(rng), 1.0f, xz(rng)});
      eng::Vec3 v(d(rng), d(rng) * 0.2f, d(rng));
      // The small x offset gives an all-zero sample a length; normalizing a zero vector would
      // yield NaN.
      dir.push_back(glm::normalize(v + eng::Vec3(0.001f, 0, 0)));
    }
  }
};

// ---- ours -------------------------------------------------------------------------------------

struct OurWorld {
  std::unique_ptr<eng::Engine> engine = std::make_unique<eng::Engine>();
  // The module has to be installed before the boxes are added, and the short ray at the end makes
  // the lazy set-up happen here and not inside the first timed iteration.
  OurWorld(bool dynamic) {
    eng::Log::setConsoleLevel(eng::LogLevel::Error);
    eng::installPhysicsModule(*engine);
    for (const Box& b : levelBoxes()) add(b, false);
    if (dynamic)
      for (const Box& b : fallingBoxes()) add(b, true);
    eng::Physics::raycast({0, 10, 0}, {0, -1, 0}, 1);  // builds the Bullet objects
  }
  // A collider without a Rigidbody is level geometry; adding the Rigidbody is what makes the box
  // fall.
  void add(const Box& b, bool body) {
    eng::Object* o = eng::World::instance().createEmpty("Box");
    o->transform().setPosition(b.pos);
    o->addComponent<eng::BoxCollider>()->setSize(b.size);
    if (body) o->addComponent<eng::Rigidbody>();
  }
};

// Each iteration casts one ray of length 50. The hit count is handed to DoNotOptimize after the
// loop, so the compiler cannot drop the casts as having no result.
void Raycast_Ours(benchmark::State& st) {
  OurWorld w(false);
  Rays r;
  size_t i = 0, hits = 0;
  for (auto _ : st) {
    auto h = eng::Physics::raycast(r.from[i & 1023], r.dir[i & 1023], 50);
    hits += h.has_value();
    ++i;
  }
  benchmark::DoNotOptimize(hits);
}

// fixedStep is called on the module directly, so the rest of an engine frame stays out of the
// timing. The world carries over between iterations: early steps have boxes in flight, later ones
// have contacts to solve.
void Step_Ours(benchmark::State& st) {
  OurWorld w(true);
  auto* phys = w.engine->module<eng::PhysicsModule>();
  for (auto _ : st) phys->fixedStep(0.02f);
}

// ---- raw Bullet --------------------------------------------------------------------------------

struct RawWorld {
  // Declaration order matters: the world holds pointers to the four members above it, so they must
  // be built first and destroyed last.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  // Declared after shapes, so the objects are destroyed before the shapes they point to.
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  RawWorld(bool dynamic) {
    world.setGravity(btVector3(0, -9.81f, 0));
    for (const Box& b : levelBoxes()) add(b, false);
    if (dynamic)
      for (const Box& b : fallingBoxes()) add(b, true);
  }
  // Both vectors are destroyed before the world, so the objects are taken out first; otherwise the
  // world would be left with pointers to freed objects.
  ~RawWorld() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  void add(const Box& b, bool body) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
    btTransform xf(btQuaternion::getIdentity(), btVector3(b.pos.x, b.pos.y, b.pos.z));
    if (body) {
      btVector3 inertia;
      // A dynamic body needs its inertia from the shape. For mass 1 and edge 0.5, each axis gets
      // 1/12 * (0.25 + 0.25), about 0.042.
      shapes.back()->calculateLocalInertia(1, inertia);
      // There is no motion state, so the starting pose has to come from m_startWorldTransform.
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shapes.back().get(), inertia);
      info.m_startWorldTransform = xf;
      auto rb = std::make_unique<btRigidBody>(info);
      world.addRigidBody(rb.get());
      objects.push_back(std::move(rb));
    } else {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shapes.back().get());
      o->setWorldTransform(xf);
      // The mask leaves out the static group, so level boxes never form pairs with each other.
      // Rays still hit them, since the ray callback's default group is in the mask.
      world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      objects.push_back(std::move(o));
    }
  }
};

void Raycast_Raw(benchmark::State& st) {
  RawWorld w(false);
  Rays r;
  size_t i = 0, hits = 0;
  for (auto _ : st) {
    // Bullet takes two end points, so the unit direction times 50 gives the same segment as
    // Raycast_Ours.
    const eng::Vec3 a = r.from[i & 1023], b = a + r.dir[i & 1023] * 50.0f;
    btVector3 from(a.x, a.y, a.z), to(b.x, b.y, b.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    w.world.rayTest(from, to, cb);
    hits += cb.hasHit();
    ++i;
  }
  benchmark::DoNotOptimize(hits);
}

void Step_Raw(benchmark::State& st) {
  RawWorld w(true);
  // With zero substeps allowed, Bullet makes a single step of exactly 0.02 s per call and does not
  // accumulate or interpolate time.
  for (auto _ : st) w.world.stepSimulation(0.02f, 0, 0.02f);
}

// ---- a clumped crowd ----------------------------------------------------------------------------

struct Crowd {
  std::unique_ptr<eng::Engine> engine = std::make_unique<eng::Engine>();
  std::vector<eng::Object*> people;
  // Runs parallel to people: home[i] is the place that people[i] circles around.
  std::vector<eng::Vec3> home;
  eng::PhysicsModule* phys = nullptr;
  int frame = 0;
  Crowd() {
    eng::Log::setConsoleLevel(eng::LogLevel::Error);
    eng::installPhysicsModule(*engine);
    phys = engine->module<eng::PhysicsModule>();
    const std::vector<Box> boxes = levelBoxes();
    for (size_t i = 0; i < 200; ++i) {
      eng::Object* o = eng::World::instance().createEmpty("Box");
      // The 0.4 factor pulls box positions from within 50 units to within 20, so they stand closer
      // around the crowd. The ground slab is box 0 and stays at the origin.
      o->transform().setPosition(boxes[i].pos * eng::Vec3(0.4f, 1, 0.4f));
      o->addComponent<eng::BoxCollider>()->setSize(boxes[i].size);
    }
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> a(0, 6.2832f), r(0, 1);
    for (int i = 0; i < 500; ++i) {
      // The square root spreads people evenly over a disc of radius 8: a draw of 0.25 gives
      // distance 4, and that inner circle holds a quarter of the area.
      const float t = a(rng), d = 8 * std::sqrt(r(rng));
      eng::Object* z = eng::World::instance().createEmpty("Character");
      z->setLayer(13);
      z->transform().setPosition({d * std::cos(t), 0, d * std::sin(t)});
      auto* body = z->addComponent<eng::CapsuleCollider>();
      body->setRadius(0.32f);
      body->setHeight(1.75f);
      body->setCenter({0, 0.88f, 0.05f});
      // The head sits at the end of a chain of bones, as in an animated model.
      eng::Transform* bone = &z->transform();
      // Four bones of 0.4 each put the head 1.6 above the character's origin, so its position has
      // to be worked out through the whole chain whenever the character moves.
      for (const char* name : {"Model", "Hips", "Spine", "Neck"}) {
        eng::Object* b = eng::World::instance().createEmpty(name);
        b->transform().setParent(bone, false);
        b->transform().setLocalPosition({0, 0.4f, 0});
        bone = &b->transform();
      }
      eng::Object* head = eng::World::instance().createEmpty("Head");
      head->setLayer(13);
      head->transform().setParent(bone, false);
      head->transform().setLocalPosition({0, 0, 0.1f});
      head->addComponent<eng::SphereCollider>()->setRadius(0.15f);
      eng::Object* sensor = eng::World::instance().createEmpty("Sensor");
      sensor->setLayer(12);
      sensor->transform().setParent(&z->transform(), false);
      sensor->transform().setLocalPosition({0, 0.3f, 0});
      sensor->addComponent<eng::SphereCollider>()->setRadius(0.3f);
      auto* rb = sensor->addComponent<eng::Rigidbody>();
      rb->setIsKinematic(true);
      rb->setUseGravity(false);
      people.push_back(z);
      home.push_back(z->transform().position());
    }
    // One step before any timing puts the colliders through the physics module once, so the ray
    // benchmarks start from a stepped world.
    step();
  }
  // Every character takes a small step around its place.
  void step() {
    ++frame;
    for (size_t i = 0; i < people.size(); ++i) {
      // The phase differs by 0.05 radians per character and per frame, so everyone moves about
      // 0.015 units each step on a circle of radius 0.3. Starting from home keeps positions from
      // drifting.
      const float t = 0.05f * static_cast<float>(frame + static_cast<int>(i));
      people[i]->transform().setPosition(home[i] + eng::Vec3(0.3f * std::cos(t), 0, 0.3f * std::sin(t)));
    }
    phys->fixedStep(1.0f / 60);
  }
  // At 0.7 above the origin the ray starts inside the character's own capsule, but 0.1 above the
  // top of its sensing sphere.
  eng::Vec3 eye(size_t i) const { return people[i]->transform().position() + eng::Vec3(0, 0.7f, 0); }
  static constexpr eng::Vec3 kTarget{1, 1.6f, -2};
};

// One iteration is 500 rays, one per character, and nobody moves between iterations.
void CrowdRays_Ours(benchmark::State& st) {
  Crowd c;
  size_t hits = 0;
  for (auto _ : st)
    for (size_t i = 0; i < c.people.size(); ++i) hits += eng::Physics::linecast(c.eye(i), Crowd::kTarget).has_value();
  benchmark::DoNotOptimize(hits);
}

void CrowdRays_BulletWalk(benchmark::State& st) {
  Crowd c;
  // Borrowed from the live Crowd, so both ray benchmarks query a world built the same way; c must
  // be constructed first.
  btDiscreteDynamicsWorld& world = eng::physics_detail::PhysicsWorld::current()->bullet();
  size_t hits = 0;
  for (auto _ : st)
    for (size_t i = 0; i < c.people.size(); ++i) {
      const eng::Vec3 a = c.eye(i);
      const btVector3 from(a.x, a.y, a.z), to(Crowd::kTarget.x, Crowd::kTarget.y, Crowd::kTarget.z);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      // Bullet tests the filter both ways, group against mask and mask against group, so both have
      // to be fully open.
      cb.m_collisionFilterGroup = cb.m_collisionFilterMask = -1;  // every collider, as linecast's default
      eng::physics_detail::rayTest(world, from, to, cb);
      hits += cb.hasHit();
    }
  benchmark::DoNotOptimize(hits);
}

void CrowdStep(benchmark::State& st) {
  Crowd c;
  for (auto _ : st) c.step();
}

}  // namespace

BENCHMARK(CrowdRays_BulletWalk)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(CrowdRays_Ours)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(CrowdStep)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(Raycast_Raw);
BENCHMARK(Raycast_Ours);
// Both step benchmarks are pinned to 600 steps, 12 simulated seconds. Left to choose, the library
// would run the faster one longer, with more of its boxes at rest.
BENCHMARK(Step_Raw)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(Step_Ours)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
