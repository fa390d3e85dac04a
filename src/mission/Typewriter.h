#pragma once
// One line of the mission briefing, typed letter by letter with a typing sound. Lines are chained:
// when a line is done the next typewriter starts; after the last one the briefing ends a moment
// later and the intro fly-over begins.
#include <string>

#include "mission/AllMissionInfo.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

class Typewriter : public eng::Component {
  TORVANE_COMPONENT(Typewriter, eng::Component)

 public:
  std::string textToWrite;
  float letterDelay = 0.02f;
  eng::Ref<eng::Object> MissionDetailsTextField;
  eng::Ref<eng::AudioSource> ads;
  bool doStart = false;
  bool doSkip = false;
  eng::Ref<Typewriter> nextTypewriter;
  eng::Ref<eng::Object> info;
  eng::Ref<AllMissionInfo> ObAllmissoninfo;
  bool IsName = false, IsDate = false, IsLocation = false, IsInitialize = false;
  eng::Ref<eng::Object> skipFlayCameraButton;
  int detailsTypingIndex = 0;
  float endDelay = 1.0f;

  static void describe(eng::ClassBuilder<Typewriter>& c);

  void start() override;

  void StartTyping();
  // After the last line: the fly-over and its skip button come out and the briefing goes.
  void delayf();

  // The line this typewriter types for mission number `mission`.
  std::string lineFor(int mission) const;
  std::string labelText() const;

 private:
  eng::Routine typeText();
};
