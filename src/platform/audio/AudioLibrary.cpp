/*
 * Turns a clip name into shared audio data in up to three steps: the in-memory map of finished
 * clips, then the samples stored on disk, then the registered synthesis function. Names must be
 * registered before they are asked for; a failed lookup is not remembered, so a later registration
 * still works. The registrations, finished clips and disk state live in function-local statics,
 * built on first use.
 */
#include "platform/audio/AudioLibrary.h"

#include <cstring>
#include <map>
#include <unordered_set>

#include "platform/core/DiskCache.h"
#include "platform/core/Log.h"

namespace eng {
namespace {

struct Entry {
  int rate;
  std::function<std::vector<float>()> make;
  bool keepOnDisk = true;  // a name registered twice in one run may make other samples
};

std::map<std::string, Entry, std::less<>>& table() {
  static std::map<std::string, Entry, std::less<>> t;
  return t;
}

std::map<std::string, AudioClipPtr, std::less<>>& cache() {
  static std::map<std::string, AudioClipPtr, std::less<>> c;
  return c;
}

// Bump when the stored form of a clip changes.
constexpr uint32_t kClipFormat = 1;

struct Disk {
  DiskCache cache{"clips", kClipFormat, 128ull << 20};
  AudioLibrary::Stats stats;
};

Disk& disk() {
  static Disk d;
  return d;
}

// The samples are what this build's code makes: without a build id nothing is kept on disk.
DiskCache::Key diskKey(std::string_view name, int rate) {
  DiskCache::Hasher h;
  h.text(DiskCache::programBuildId());
  h.text(name);
  h.value(rate);
  return h.key();
}

// Disk data counts only when its size is a whole number of floats; a miss or an odd size falls
// through to synthesis, whose result is then written under the same key. 4000 bytes give 1000
// samples.
std::vector<float> makeSamples(std::string_view name, const Entry& e) {
  Disk& d = disk();
  const bool keep = e.keepOnDisk && !DiskCache::programBuildId().empty();
  const DiskCache::Key key = keep ? diskKey(name, e.rate) : DiskCache::Key{};
  if (keep)
    if (DiskCache::Data bytes = d.cache.read(key); bytes && bytes->size() % sizeof(float) == 0) {
      std::vector<float> samples(bytes->size() / sizeof(float));
      std::memcpy(samples.data(), bytes->data(), bytes->size());
      ++d.stats.diskHits;
      return samples;
    }
  std::vector<float> samples = e.make();
  ++d.stats.synthesized;
  if (keep) d.cache.write(key, samples.data(), samples.size() * sizeof(float));
  return samples;
}

}  // namespace

void AudioLibrary::add(std::string name, int sampleRate, std::function<std::vector<float>()> make) {
  // Drops the finished clip of the old registration, or get() would keep returning its sound.
  cache().erase(name);
  auto& t = table();
  // Looked up before operator[] below inserts the name, after which it would count as replaced.
  const bool replaced = t.count(name) > 0;
  t[std::move(name)] = {sampleRate, std::move(make), !replaced};
}

AudioClipPtr AudioLibrary::get(std::string_view name) {
  auto& c = cache();
  if (auto it = c.find(name); it != c.end()) return it->second;
  auto e = table().find(name);
  if (e == table().end()) {
    static std::unordered_set<std::string> reported;
    if (reported.insert(std::string(name)).second) Log::warning("AudioLibrary: no clip named \"" + std::string(name) + "\"");
    return nullptr;
  }
  auto clip = std::make_shared<const AudioClip>(std::string(name), e->second.rate, makeSamples(name, e->second));
  c.emplace(std::string(name), clip);
  return clip;
}

bool AudioLibrary::has(std::string_view name) { return table().count(name) > 0; }

std::vector<std::string> AudioLibrary::names() {
  std::vector<std::string> n;
  for (auto& [k, v] : table()) n.push_back(k);
  return n;
}

void AudioLibrary::clearCache() {
  // Registrations and disk copies stay, so the next get() may read from disk rather than
  // synthesize.
  cache().clear();
}

void AudioLibrary::setDiskFolder(std::string folder) { disk().cache.setFolder(std::move(folder)); }

AudioLibrary::Stats AudioLibrary::stats() { return disk().stats; }

void AudioLibrary::preloadAll() {
  for (auto& [k, v] : table()) get(k);
}

}  // namespace eng

