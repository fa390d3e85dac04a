// Baked navmeshes reused between loads: the same geometry and settings give the same mesh from
// memory or from the cache folder; a change to either bakes afresh; a damaged file is not used.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsModule.h"

using eng::NavMesh;
using eng::NavMeshCache;
using eng::Vec3;
namespace fs = std::filesystem;

namespace {

// A floor with a wall across it; `wallX` moves the wall, which changes the static geometry.
struct WalledFloor {
  std::unique_ptr<eng::Engine> engine = std::make_unique<eng::Engine>();
  explicit WalledFloor(float wallX = 0) {
    eng::installPhysicsModule(*engine);
    eng::installNavModule(*engine);
    block("Floor", {0, -0.5f, 0}, {30, 1, 30});
    block("Wall", {wallX, 1, 0}, {16, 2, 1});
  }
  void block(const char* name, Vec3 pos, Vec3 size) {
    eng::Object* o = eng::World::instance().createEmpty(name);
    o->transform().setPosition(pos);
    o->addComponent<eng::BoxCollider>()->setSize(size);
  }
  // Bakes and returns the route round the wall (the mesh's observable shape).
  std::vector<Vec3> bakeAndRoute(const eng::NavMeshBuildSettings& s) {
    EXPECT_TRUE(NavMesh::bake(s));
    return NavMesh::calculatePath({0, 0, -6}, {0, 0, 6}).corners;
  }
};

struct NavMeshCacheTest : ::testing::Test {
  fs::path dir = fs::path(testing::TempDir()) / "torvane-navcache-test";
  void SetUp() override {
    fs::remove_all(dir);
    NavMeshCache::clearMemory();
    NavMeshCache::setDiskFolder(dir.string());
  }
  void TearDown() override {
    NavMeshCache::setDiskFolder("off");
    NavMeshCache::clearMemory();
    fs::remove_all(dir);
  }
  static NavMeshCache::Stats since(const NavMeshCache::Stats& before) {
    const NavMeshCache::Stats now = NavMeshCache::stats();
    return {now.memoryHits - before.memoryHits, now.diskHits - before.diskHits, now.misses - before.misses,
            now.rejected - before.rejected};
  }
  std::vector<fs::path> files() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
    return out;
  }
};

TEST_F(NavMeshCacheTest, SameInputIsReusedAndAnyChangeToGeometryOrBakeSettingsBakesAgain) {
  eng::NavMeshBuildSettings s;
  std::vector<Vec3> first;
  {
    WalledFloor level;
    const auto before = NavMeshCache::stats();
    first = level.bakeAndRoute(s);
    EXPECT_EQ(since(before).misses, 1);
    ASSERT_GE(first.size(), 3u) << "the route goes round the wall";
  }
  struct Case {
    const char* what;
    float wallX;
    eng::NavMeshBuildSettings settings;
    bool reused;
  };
  eng::NavMeshBuildSettings crowdOnly = s, wider = s, finer = s, boxed = s;
  crowdOnly.maxAgents = 64;  // the crowd's size, not the mesh's
  wider.agentRadius = 0.8f;
  finer.cellSize = 0.15f;
  boxed.boundsMin = {-20, -2, -20};  // holds the whole floor, yet a box of its own
  boxed.boundsMax = {20, 4, 20};
  const Case cases[] = {
      {"the same level", 0, s, true},
      {"only the crowd's capacity changed", 0, crowdOnly, true},
      {"the wall moved", 2, s, false},
      {"a wider agent", 0, wider, false},
      {"a finer grid", 0, finer, false},
      {"a bake box", 0, boxed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WalledFloor level(c.wallX);
    const auto before = NavMeshCache::stats();
    const std::vector<Vec3> route = level.bakeAndRoute(c.settings);
    const auto d = since(before);
    EXPECT_EQ(d.memoryHits, c.reused ? 1 : 0);
    EXPECT_EQ(d.misses, c.reused ? 0 : 1);
    if (c.reused) {
      EXPECT_EQ(route, first);
    }
  }
}

TEST_F(NavMeshCacheTest, CacheFolderServesANewProcessAndADamagedFileIsBakedAgain) {
  eng::NavMeshBuildSettings s;
  std::vector<Vec3> baked;
  {
    WalledFloor level;
    baked = level.bakeAndRoute(s);
  }
  ASSERT_EQ(files().size(), 1u);
  const fs::path file = files()[0];
  const auto goodSize = fs::file_size(file);

  // As after a restart: nothing in memory, the file read back gives the same mesh.
  NavMeshCache::clearMemory();
  {
    WalledFloor level;
    const auto before = NavMeshCache::stats();
    EXPECT_EQ(level.bakeAndRoute(s), baked);
    EXPECT_EQ(since(before).diskHits, 1);
  }

  struct Damage {
    const char* what;
    void (*apply)(const fs::path&);
  };
  const Damage damages[] = {
      {"a flipped byte in the mesh data",
       [](const fs::path& f) {
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekg(-10, std::ios::end);
         char c = 0;
         io.read(&c, 1);
         c = static_cast<char>(c ^ 0x5a);
         io.seekp(-10, std::ios::end);
         io.write(&c, 1);
       }},
      {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
      {"not a cache file", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "hello"; }},
  };
  for (const Damage& dmg : damages) {
    SCOPED_TRACE(dmg.what);
    dmg.apply(file);
    NavMeshCache::clearMemory();
    WalledFloor level;
    const auto before = NavMeshCache::stats();
    EXPECT_EQ(level.bakeAndRoute(s), baked);
    const auto d = since(before);
    EXPECT_EQ(d.rejected, 1);
    EXPECT_EQ(d.misses, 1);
    EXPECT_EQ(fs::file_size(file), goodSize) << "the fresh bake is written over the damaged file";
  }

  // With no usable folder the cache still works in memory and nothing fails.
  NavMeshCache::setDiskFolder("/proc/no-such-folder");
  NavMeshCache::clearMemory();
  {
    WalledFloor level;
    EXPECT_EQ(level.bakeAndRoute(s), baked);
    const auto before = NavMeshCache::stats();
    EXPECT_EQ(level.bakeAndRoute(s), baked);
    EXPECT_EQ(since(before).memoryHits, 1);
  }
}

}  // namespace
