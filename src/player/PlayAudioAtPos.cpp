/*
 * Borrows the next sound emitter from the object pool, sets up its AudioSource and starts it.
 * Emitters are taken in turn, so when all are busy a new sound takes over the one handed out
 * longest ago.
 */
#include "player/PlayAudioAtPos.h"

#include "platform/core/Log.h"
#include "player/PelObjectPool.h"
#include "player/TempAudioTimer.h"

eng::AudioSource* PlayAudioAtPos::PlayClipAt(const eng::AudioClipPtr& clip, const eng::Vec3& pos, float vol,
                                             float blend, float pitch, float minDist, float maxDist) {
  PelObjectPool* pool = PelObjectPool::instance.get();
  if (!pool) {
    eng::Log::warning("PlayAudioAtPos.PlayClipAt: the scene has no object pool");
    return nullptr;
  }
  eng::Object* emitter = pool->SpawnPooledObj(kEmitterEntry, pos, eng::Quat(1, 0, 0, 0));
  if (!emitter) return nullptr;
  auto* source = emitter->getComponent<eng::AudioSource>();
  if (!source) {
    eng::Log::error("PlayAudioAtPos.PlayClipAt: the sound emitter " + emitter->name() +
                    " has no AudioSource");
    return nullptr;
  }
  // An emitter keeps the settings of its previous sound, so each one is written again before
  // play().
  source->setClip(clip);
  source->spatialBlend = blend;
  source->minDistance = minDist;
  source->maxDistance = maxDist;
  source->volume = vol;
  source->pitch = pitch;
  source->play();
  // The timer starts after play(), and an emitter without one still plays.
  if (auto* timer = emitter->getComponent<TempAudioTimer>()) timer->startTimer();
  return source;
}
