/*
 * Keeps one wait running per emitter: startTimer() drops a wait in progress and starts a new one,
 * which switches the emitter object off at its end.
 */
#include "player/TempAudioTimer.h"

TORVANE_REGISTER_COMPONENT(TempAudioTimer)

void TempAudioTimer::describe(eng::ClassBuilder<TempAudioTimer>& c) {
  c.field("aSource", &TempAudioTimer::aSource, "audio source of the emitter");
  c.field("obj", &TempAudioTimer::obj, "emitter object switched off after the clip");
  c.routine("DeactivateTimer", &TempAudioTimer::DeactivateTimer);
}

void TempAudioTimer::awake() {
  if (!aSource) aSource = getComponent<eng::AudioSource>();
  if (!obj) obj = &gameObject();
}

void TempAudioTimer::startTimer() {
  if (running_) stopRoutine(running_);
  running_ = startRoutine(DeactivateTimer());
}

eng::Routine TempAudioTimer::DeactivateTimer() {
  // Without a source or a clip the wait is zero seconds long.
  float length = aSource && aSource->clip() ? aSource->clip()->length() : 0.0f;
  co_await eng::WaitForSeconds{length};
  // Cleared before the switch-off, so that the next startTimer() does not try to stop a finished
  // routine.
  running_ = {};
  if (obj) obj->setActive(false);
}
