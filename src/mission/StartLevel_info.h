#pragma once
// Decides how the mission scene opens: entered from the menu or by next mission, the typed
// briefing is shown; entered by replay, the briefing is left out and the content comes up with the
// fly-over and its skip button at once. With the run-wide skip (--skip-intro) play starts at once.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

class StartLevel_info : public eng::Component {
  TORVANE_COMPONENT(StartLevel_info, eng::Component)

 public:
  eng::Ref<eng::Object> other_level_info;
  eng::Ref<eng::Object> SkipButton;
  eng::Ref<eng::Object> taskLabel;

  static void describe(eng::ClassBuilder<StartLevel_info>& c);

  void start() override;
};
