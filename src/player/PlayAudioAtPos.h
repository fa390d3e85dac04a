#pragma once
// Positional one-shot sounds on the pool's sound emitters (pool entry 0): the clip plays once at a
// world position and the emitter switches itself off when the clip has played.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"

class PlayAudioAtPos {
 public:
  // The emitter's audio source, playing; none (logged) when the scene has no pool or no emitters.
  static eng::AudioSource* PlayClipAt(const eng::AudioClipPtr& clip, const eng::Vec3& pos, float vol,
                                      float blend, float pitch, float minDist, float maxDist);
  // Pool entry that holds the sound emitters.
  static constexpr int kEmitterEntry = 0;
};
