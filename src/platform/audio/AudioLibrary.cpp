#include "platform/audio/AudioLibrary.h"

#include <map>
#include <unordered_set>

#include "platform/core/Log.h"

namespace eng {
namespace {

struct Entry {
  int rate;
  std::function<std::vector<float>()> make;
};

std::map<std::string, Entry, std::less<>>& table() {
  static std::map<std::string, Entry, std::less<>> t;
  return t;
}

std::map<std::string, AudioClipPtr, std::less<>>& cache() {
  static std::map<std::string, AudioClipPtr, std::less<>> c;
  return c;
}

}  // namespace

void AudioLibrary::add(std::string name, int sampleRate, std::function<std::vector<float>()> make) {
  cache().erase(name);
  table()[std::move(name)] = {sampleRate, std::move(make)};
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
  auto clip = std::make_shared<const AudioClip>(std::string(name), e->second.rate, e->second.make());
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
  cache().clear();
}

void AudioLibrary::preloadAll() {
  for (auto& [k, v] : table()) get(k);
}

}  // namespace eng

