/*
 * Keeps the enabled listeners in the order they were enabled, so that disabling the newest hands
 * over to the one enabled before it; active() is null when none is left.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>

namespace eng {

TORVANE_REGISTER_COMPONENT(AudioListener)

namespace {
std::vector<AudioListener*>& registry() {
  static std::vector<AudioListener*> v;
  return v;
}
}  // namespace

void AudioListener::onEnable() {
  std::erase(registry(), this);
  registry().push_back(this);
}
void AudioListener::onDisable() { std::erase(registry(), this); }
AudioListener::~AudioListener() { std::erase(registry(), this); }
AudioListener* AudioListener::active() { return registry().empty() ? nullptr : registry().back(); }

}  // namespace eng
