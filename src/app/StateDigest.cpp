/*
 * Computes a fingerprint of the scene and of the run's figures, and a hash of the content files.
 * capture() walks the object tree from the roots, adds one part per object and per game figure,
 * then hashes all parts into the total. The parts stay in the result so that two digests can be
 * compared piece by piece.
 */
#include "app/StateDigest.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace torvane {
namespace {

// FNV-1a, 64 bits.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  // Each byte is mixed in before the multiplication, so order matters; overflow wraps, as unsigned
  // arithmetic defines.
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  // Hashes the raw memory of v, so T must have no padding bytes or pointers, whose content can
  // differ between equal runs.
  template <class T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
  // Adding the length keeps "ab" + "c" apart from "a" + "bc".
  void text(const std::string& s) {
    bytes(s.data(), s.size());
    value(s.size());
  }
  uint32_t folded() const { return static_cast<uint32_t>(h ^ (h >> 32)); }
};

// Figures that describe the stand-ins for a player (the bot) or the replay itself, not the game.
bool isGameFigure(const std::string& name) {
  return !name.starts_with("replay.") && !name.starts_with("bot.");
}

// Visits a parent before its children. The values are local, so moving a parent changes its own
// part and not those of its children.
void addObject(eng::Object& o, const std::string& path, StateDigest& d) {
  const eng::Transform& t = o.transform();
  Fnv f;
  f.value(o.activeSelf());
  for (float v : {t.localPosition().x, t.localPosition().y, t.localPosition().z, t.localRotation().x,
                  t.localRotation().y, t.localRotation().z, t.localRotation().w, t.localScale().x,
                  t.localScale().y, t.localScale().z})
    f.value(v);
  d.parts.push_back({path, f.folded()});
  std::map<std::string, int> seen;
  for (eng::Transform* ch : t.children()) {
    eng::Object& c = ch->gameObject();
    // Counted per parent: three children named Crate become Crate, Crate#2 and Crate#3.
    const int n = ++seen[c.name()];
    addObject(c, path + "/" + c.name() + (n > 1 ? "#" + std::to_string(n) : ""), d);
  }
}

}  // namespace

StateDigest StateDigest::capture() {
  StateDigest d;
  std::map<std::string, int> seen;
  for (eng::Object* r : eng::World::instance().roots()) {
    const int n = ++seen[r->name()];
    addObject(*r, "/" + r->name() + (n > 1 ? "#" + std::to_string(n) : ""), d);
  }
  for (const auto& [name, value] : eng::RunReport::fields()) {
    if (!isGameFigure(name)) continue;
    Fnv f;
    // The type index goes in first, so values of different types with equal bytes still differ.
    f.value(value.index());
    std::visit(
        [&](auto&& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::string>)
            f.text(v);
          else
            f.value(v);
        },
        value);
    d.parts.push_back({"report:" + name, f.folded()});
  }
  Fnv all;
  for (const Part& p : d.parts) {
    all.text(p.name);
    all.value(p.hash);
  }
  d.total = all.h;
  return d;
}

std::string StateDigest::contentVersion(const std::string& contentRoot) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(contentRoot, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  // Directory iteration has no fixed order, and the hash depends on order.
  std::sort(files.begin(), files.end());
  Fnv f;
  for (const fs::path& p : files) {
    // The relative path with forward slashes keeps the root's location out of the hash.
    f.text(fs::relative(p, contentRoot, ec).generic_string());
    std::ifstream in(p, std::ios::binary);
    // The last read usually falls short and fails, but gcount() still delivers its tail: 70000
    // bytes come as 65536 and 4464.
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) f.bytes(buf, static_cast<size_t>(in.gcount()));
  }
  return hex(f.h, 16);
}

// digits is a least width, padded with zeros: hex(255, 4) gives "00ff". The buffer holds the 16
// digits of any 64-bit value, so digits must stay below 20.
std::string StateDigest::hex(uint64_t v, int digits) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%0*llx", digits, static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace torvane
