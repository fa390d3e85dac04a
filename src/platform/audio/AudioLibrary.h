#pragma once
// Sound clips by name: each registered with the code that synthesizes it (see Synth.h), made on
// first use and kept (no sound files ship). The game registers its own catalogue. A clip made
// once is also kept in the user's cache folder ("clips"), keyed by the program's build, the name
// and the rate, so that a later start of the same build reads it instead of synthesizing it
// (a name registered again within a run is not kept there).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace eng {

class AudioLibrary {
 public:
  // Registers (or replaces) the clip `name`: `make` returns its mono samples at `sampleRate`.
  static void add(std::string name, int sampleRate, std::function<std::vector<float>()> make);
  // The clip of that name; none (with a log line once per name) when unknown.
  static AudioClipPtr get(std::string_view name);
  static bool has(std::string_view name);
  static std::vector<std::string> names();
  // Synthesizes every clip now (start-up), so that no frame pays for it later.
  static void preloadAll();
  // Forgets the synthesized clips (clips in use stay alive): benchmarks of a first start.
  static void clearCache();
  // The cache folder's rules are DiskCache's; "off" keeps clips in memory only.
  static void setDiskFolder(std::string folder);
  struct Stats {
    int synthesized = 0, diskHits = 0;
  };
  static Stats stats();
};

}  // namespace eng
