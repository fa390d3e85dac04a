#pragma once
// A fingerprint of the game state at one moment: a hash of every object's transform (by its path
// in the scene, siblings of the same name told apart by "#2", "#3", ...) and of every figure the
// run report holds (kills, clock, health, ...). Recordings keep one a second; a replay compares
// its own and names the first object or figure that differs.
#include <cstdint>
#include <string>
#include <vector>

namespace torvane {

class StateDigest {
 public:
  struct Part {
    std::string name;  // object path, or "report:" and the figure's name
    uint32_t hash = 0;
  };
  std::vector<Part> parts;  // objects in scene order, then figures by name
  uint64_t total = 0;       // of every part, in order

  static StateDigest capture();
  // Hash of the files under `contentRoot` (names and bytes): the content version of a run.
  static std::string contentVersion(const std::string& contentRoot);
  static std::string hex(uint64_t v, int digits);
};

}  // namespace torvane
