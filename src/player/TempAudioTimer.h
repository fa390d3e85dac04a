#pragma once
// On the pooled sound emitter: switches the emitter off once its clip has played (game time, so a
// paused game keeps the emitter taken).
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class TempAudioTimer : public eng::Component {
  TORVANE_COMPONENT(TempAudioTimer, eng::Component)

 public:
  eng::Ref<eng::AudioSource> aSource;
  eng::Ref<eng::Object> obj;

  static void describe(eng::ClassBuilder<TempAudioTimer>& c);
  void awake() override;

  // Waits the clip's length in game seconds, then deactivates the emitter.
  eng::Routine DeactivateTimer();
  // Restarts the wait (an emitter handed out again while still playing starts over).
  void startTimer();

 private:
  eng::RoutineId running_;
};
