#include "platform/nav/NavMeshCache.h"

#include <DetourNavMesh.h>

#include <list>
#include <mutex>
#include <utility>

namespace eng {
namespace {

// Bump when the bake itself changes (its Recast parameters or the data it produces), so that
// entries written by an older build are not used.
constexpr uint32_t kBakeVersion = 1;
constexpr size_t kMemoryEntries = 8;

struct State {
  std::mutex mutex;
  std::list<std::pair<NavMeshCacheKey, NavMeshCache::Data>> memory;  // most recent first
  DiskCache disk{"navmesh", kBakeVersion << 16 | DT_NAVMESH_VERSION, 128ull << 20};
  NavMeshCache::Stats stats;
};

State& state() {
  static State s;
  return s;
}

void remember(State& s, const NavMeshCacheKey& k, NavMeshCache::Data d) {
  s.memory.remove_if([&](const auto& e) { return e.first == k; });
  s.memory.emplace_front(k, std::move(d));
  while (s.memory.size() > kMemoryEntries) s.memory.pop_back();
}

}  // namespace

NavMeshCacheKey NavMeshCache::key(const NavMeshBuildSettings& s, const std::vector<float>& verts,
                                  const std::vector<int>& indices) {
  DiskCache::Hasher h;
  h.value(kBakeVersion);
  // Only the fields the bake reads: the crowd's capacity does not change the mesh.
  for (float f : {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope, s.cellSize, s.cellHeight}) h.value(f);
  h.value(s.walkableLayers);
  // An unbounded bake hashes as it always did, so that its cached meshes stay valid.
  if (s.bounded())
    for (const Vec3* v : {&s.boundsMin, &s.boundsMax})
      for (int k = 0; k < 3; ++k) h.value((*v)[k]);
  h.value(verts.size());
  h.bytes(verts.data(), verts.size() * sizeof(float));
  h.value(indices.size());
  h.bytes(indices.data(), indices.size() * sizeof(int));
  return h.key();
}

NavMeshCache::Data NavMeshCache::find(const NavMeshCacheKey& k) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  for (auto it = s.memory.begin(); it != s.memory.end(); ++it)
    if (it->first == k) {
      Data d = it->second;
      s.memory.splice(s.memory.begin(), s.memory, it);
      ++s.stats.memoryHits;
      return d;
    }
  bool rejected = false;
  if (Data d = s.disk.read(k, &rejected)) {
    remember(s, k, d);
    ++s.stats.diskHits;
    return d;
  }
  if (rejected) ++s.stats.rejected;
  ++s.stats.misses;
  return nullptr;
}

void NavMeshCache::store(const NavMeshCacheKey& k, std::vector<unsigned char> data) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto d = std::make_shared<const std::vector<unsigned char>>(std::move(data));
  s.disk.write(k, *d);
  remember(s, k, std::move(d));
}

void NavMeshCache::clearMemory() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.memory.clear();
}

void NavMeshCache::setDiskFolder(std::string f) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.disk.setFolder(std::move(f));
}

const std::string& NavMeshCache::diskFolder() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.disk.folder();
}

NavMeshCache::Stats NavMeshCache::stats() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.stats;
}

}  // namespace eng
