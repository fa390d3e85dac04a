#include "platform/nav/NavMeshCache.h"

#include <DetourNavMesh.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <mutex>
#include <utility>

#include <unistd.h>

#include "platform/core/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Bump when the bake itself changes (its Recast parameters or the data it produces), so that
// entries written by an older build are not used.
constexpr uint32_t kBakeVersion = 1;
constexpr char kMagic[8] = {'T', 'V', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr size_t kMemoryEntries = 8;
constexpr uint64_t kMaxDiskBytes = 64ull << 20;

struct FileHeader {
  char magic[8];
  uint32_t version;
  uint32_t detourVersion;
  uint64_t keyA, keyB;
  uint64_t size;
  uint64_t checksum;
};

struct Hasher {
  uint64_t a = 0xcbf29ce484222325ull;  // FNV-1a
  uint64_t b = 0x9e3779b97f4a7c15ull;  // a multiply-rotate mix, independent of the first
  void bytes(const void* p, size_t n) {
    const auto* c = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      a = (a ^ c[i]) * 0x100000001b3ull;
      b = (b ^ c[i]) * 0xff51afd7ed558ccdull;
      b ^= b >> 29;
    }
  }
  template <class T>
  void value(const T& v) {
    bytes(&v, sizeof(v));
  }
};

uint64_t checksum(const std::vector<unsigned char>& d) {
  Hasher h;
  h.bytes(d.data(), d.size());
  return h.a ^ (h.b << 1);
}

struct State {
  std::mutex mutex;
  std::list<std::pair<NavMeshCacheKey, NavMeshCache::Data>> memory;  // most recent first
  std::string folder;
  bool folderSet = false;
  NavMeshCache::Stats stats;
};

State& state() {
  static State s;
  return s;
}

std::string defaultFolder() {
  if (const char* env = std::getenv("TORVANE_CACHE_DIR")) {
    if (std::string(env) == "off") return {};
    if (*env) return std::string(env) + "/navmesh";
  }
  // Test programs leave the user's cache folder alone unless given one.
  if (const char* test = std::getenv("TORVANE_TEST"); test && std::string(test) == "1") return {};
  // XDG base directories must be absolute; a relative value is ignored.
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/torvane/navmesh";
  if (home && *home) return std::string(home) + "/.cache/torvane/navmesh";
  return {};
}

const std::string& folder(State& s) {
  if (!s.folderSet) {
    s.folder = defaultFolder();
    s.folderSet = true;
  }
  return s.folder;
}

std::string fileName(const NavMeshCacheKey& k) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%016llx%016llx.nav", static_cast<unsigned long long>(k.a),
                static_cast<unsigned long long>(k.b));
  return buf;
}

NavMeshCache::Data readDisk(State& s, const NavMeshCacheKey& k) {
  const std::string& dir = folder(s);
  if (dir.empty()) return nullptr;
  const fs::path path = fs::path(dir) / fileName(k);
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  FileHeader h{};
  std::error_code ec;
  const uintmax_t fileSize = fs::file_size(path, ec);
  auto reject = [&](const char* why) -> NavMeshCache::Data {
    ++s.stats.rejected;
    Log::info("nav: cached navmesh " + path.string() + " not used (" + why + "); baking it again");
    return nullptr;
  };
  if (ec || !in.read(reinterpret_cast<char*>(&h), sizeof h)) return reject("short header");
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return reject("not a navmesh cache file");
  if (h.version != kBakeVersion || h.detourVersion != DT_NAVMESH_VERSION) return reject("older format");
  if (h.keyA != k.a || h.keyB != k.b) return reject("key differs");
  if (h.size == 0 || h.size > kMaxDiskBytes || fileSize != sizeof h + h.size) return reject("size differs");
  auto d = std::make_shared<std::vector<unsigned char>>(static_cast<size_t>(h.size));
  if (!in.read(reinterpret_cast<char*>(d->data()), static_cast<std::streamsize>(d->size())))
    return reject("short data");
  if (checksum(*d) != h.checksum) return reject("checksum differs");
  return d;
}

void writeDisk(State& s, const NavMeshCacheKey& k, const std::vector<unsigned char>& d) {
  const std::string& dir = folder(s);
  if (dir.empty() || d.size() > kMaxDiskBytes) return;
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path path = fs::path(dir) / fileName(k);
  // Written aside and renamed into place, so a reader never sees half a file.
  const fs::path tmp = path.string() + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return;  // a read-only or missing cache folder only costs the next start a bake
    FileHeader h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kBakeVersion;
    h.detourVersion = DT_NAVMESH_VERSION;
    h.keyA = k.a;
    h.keyB = k.b;
    h.size = d.size();
    h.checksum = checksum(d);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
    if (!out) {
      out.close();
      fs::remove(tmp, ec);
      return;
    }
  }
  fs::rename(tmp, path, ec);
  if (ec) fs::remove(tmp, ec);
}

void remember(State& s, const NavMeshCacheKey& k, NavMeshCache::Data d) {
  s.memory.remove_if([&](const auto& e) { return e.first == k; });
  s.memory.emplace_front(k, std::move(d));
  while (s.memory.size() > kMemoryEntries) s.memory.pop_back();
}

}  // namespace

NavMeshCacheKey NavMeshCache::key(const NavMeshBuildSettings& s, const std::vector<float>& verts,
                                  const std::vector<int>& indices) {
  Hasher h;
  h.value(kBakeVersion);
  // Only the fields the bake reads: the crowd's capacity does not change the mesh.
  for (float f : {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope, s.cellSize, s.cellHeight}) h.value(f);
  h.value(s.walkableLayers);
  h.value(verts.size());
  h.bytes(verts.data(), verts.size() * sizeof(float));
  h.value(indices.size());
  h.bytes(indices.data(), indices.size() * sizeof(int));
  return {h.a, h.b};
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
  if (Data d = readDisk(s, k)) {
    remember(s, k, d);
    ++s.stats.diskHits;
    return d;
  }
  ++s.stats.misses;
  return nullptr;
}

void NavMeshCache::store(const NavMeshCacheKey& k, std::vector<unsigned char> data) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto d = std::make_shared<const std::vector<unsigned char>>(std::move(data));
  writeDisk(s, k, *d);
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
  s.folder = f == "off" ? std::string() : std::move(f);
  s.folderSet = true;
}

const std::string& NavMeshCache::diskFolder() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return folder(s);
}

NavMeshCache::Stats NavMeshCache::stats() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.stats;
}

}  // namespace eng
