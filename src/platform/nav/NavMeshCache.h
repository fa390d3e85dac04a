#pragma once
// Baked navmeshes kept between loads: the Detour data of a bake, keyed by a hash of everything the
// bake reads (the triangles and the bake settings). In memory for the process, and on disk under
// the user's cache folder so that a mission whose static geometry did not change is not baked
// again on the next start. A disk entry is used only when its header, key, size and checksum all
// agree; anything else is baked afresh and written over.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/DiskCache.h"
#include "platform/nav/NavMeshBuildSettings.h"

namespace eng {

using NavMeshCacheKey = DiskCache::Key;

class NavMeshCache {
 public:
  using Data = std::shared_ptr<const std::vector<unsigned char>>;

  // Vertices as x, y, z floats and three vertex indices per triangle, as the bake reads them.
  static NavMeshCacheKey key(const NavMeshBuildSettings& s, const std::vector<float>& verts,
                             const std::vector<int>& indices);
  // The Detour data of an earlier bake with this key (memory, then disk), or null.
  static Data find(const NavMeshCacheKey& k);
  static void store(const NavMeshCacheKey& k, std::vector<unsigned char> data);

  // Forgets the entries in memory (the disk ones stay).
  static void clearMemory();
  // The disk folder: $TORVANE_CACHE_DIR, else $XDG_CACHE_HOME/torvane, else ~/.cache/torvane
  // (each + "/navmesh"; none in test programs); "off" or an empty string keeps the cache in memory.
  static void setDiskFolder(std::string folder);
  static const std::string& diskFolder();

  struct Stats {
    int memoryHits = 0, diskHits = 0, misses = 0, rejected = 0;  // rejected: a disk entry that failed a check
  };
  static Stats stats();
};

}  // namespace eng
