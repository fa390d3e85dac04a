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
  std::string textToWrite;                        // the text; replaced at start by the selected line
  float letterDelay = 0.02f;                      // game seconds between letters
  eng::Ref<eng::Object> MissionDetailsTextField;  // the label that receives the text
  eng::Ref<eng::AudioSource> ads;                 // typing sound
  bool doStart = false;                           // starts by itself when the scene starts
  bool doSkip = false;                            // stops the typing
  eng::Ref<Typewriter> nextTypewriter;            // the line typed after this one; none for the last
  eng::Ref<eng::Object> info;                     // the briefing object, removed when the last line is done
  eng::Ref<AllMissionInfo> ObAllmissoninfo;       // the catalogue
  bool IsName = false, IsDate = false, IsLocation = false, IsInitialize = false;  // which line
  eng::Ref<eng::Object> skipFlayCameraButton;                                     // the fly-over skip button
  int detailsTypingIndex = 0;  // lines finished by this typewriter
  float endDelay = 1.0f;       // game seconds from the last letter to the briefing's end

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
