// Physics: our layer against the same work done with raw Bullet calls, side by side.
//   Raycast/*: closest ray against a 1,000-box level.
//   Step/*:    one fixed step with 200 dynamic bodies falling onto the level (600 steps each run).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/Rigidbody.h"

namespace {

struct Box {
  eng::Vec3 pos, size;
};

std::vector<Box> levelBoxes() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> xz(-50, 50), s(0.5f, 3.0f);
  std::vector<Box> boxes{{{0, -0.5f, 0}, {100, 1, 100}}};
  while (boxes.size() < 1000) boxes.push_back({{xz(rng), 0.5f, xz(rng)}, {s(rng), s(rng), s(rng)}});
  return boxes;
}

std::vector<Box> fallingBoxes() {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> xz(-10, 10), y(3, 15);
  std::vector<Box> out;
  for (int i = 0; i < 200; ++i) out.push_back({{xz(rng), y(rng), xz(rng)}, {0.5f, 0.5f, 0.5f}});
  return out;
}

struct Rays {
  std::vector<eng::Vec3> from, dir;
  Rays() {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> xz(-50, 50), d(-1, 1);
    for (int i = 0; i < 1024; ++i) {
      from.push_back({xz(rng), 1.0f, xz(rng)});
      eng::Vec3 v(d(rng), d(rng) * 0.2f, d(rng));
      dir.push_back(glm::normalize(v + eng::Vec3(0.001f, 0, 0)));
    }
  }
};

// ---- ours -------------------------------------------------------------------------------------

struct OurWorld {
  std::unique_ptr<eng::Engine> engine = std::make_unique<eng::Engine>();
  OurWorld(bool dynamic) {
    eng::Log::setConsoleLevel(eng::LogLevel::Error);
    eng::installPhysicsModule(*engine);
    for (const Box& b : levelBoxes()) add(b, false);
    if (dynamic)
      for (const Box& b : fallingBoxes()) add(b, true);
    eng::Physics::raycast({0, 10, 0}, {0, -1, 0}, 1);  // builds the Bullet objects
  }
  void add(const Box& b, bool body) {
    eng::Object* o = eng::World::instance().createEmpty("Box");
    o->transform().setPosition(b.pos);
    o->addComponent<eng::BoxCollider>()->setSize(b.size);
    if (body) o->addComponent<eng::Rigidbody>();
  }
};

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

void Step_Ours(benchmark::State& st) {
  OurWorld w(true);
  auto* phys = w.engine->module<eng::PhysicsModule>();
  for (auto _ : st) phys->fixedStep(0.02f);
}

// ---- raw Bullet --------------------------------------------------------------------------------

struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  RawWorld(bool dynamic) {
    world.setGravity(btVector3(0, -9.81f, 0));
    for (const Box& b : levelBoxes()) add(b, false);
    if (dynamic)
      for (const Box& b : fallingBoxes()) add(b, true);
  }
  ~RawWorld() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  void add(const Box& b, bool body) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
    btTransform xf(btQuaternion::getIdentity(), btVector3(b.pos.x, b.pos.y, b.pos.z));
    if (body) {
      btVector3 inertia;
      shapes.back()->calculateLocalInertia(1, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shapes.back().get(), inertia);
      info.m_startWorldTransform = xf;
      auto rb = std::make_unique<btRigidBody>(info);
      world.addRigidBody(rb.get());
      objects.push_back(std::move(rb));
    } else {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shapes.back().get());
      o->setWorldTransform(xf);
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
  for (auto _ : st) w.world.stepSimulation(0.02f, 0, 0.02f);
}

}  // namespace

BENCHMARK(Raycast_Raw);
BENCHMARK(Raycast_Ours);
BENCHMARK(Step_Raw)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(Step_Ours)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
