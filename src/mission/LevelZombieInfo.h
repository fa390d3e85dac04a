#pragma once
// Sets the shared mission scene up for the chosen mission: copies the mission's special-objective
// settings to the controller, builds the mission's content template, places the player on the
// content's start marker facing its starting direction, ends the intro (by its own flight or by
// the skip button) and brings the last enemy, "FinalZombie", out when one kill is left.
#include <vector>

#include "mission/GP_MissionInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

class LevelZombieInfo : public eng::Component {
  TORVANE_COMPONENT(LevelZombieInfo, eng::Component)

 public:
  std::vector<eng::TemplateRef> GOLevel;
  std::vector<GP_MissionInfo> missionInfo;
  eng::Ref<eng::Object> ObLevel;            // the built content
  int levelno = 0;
  // Found by name inside the built content.
  eng::Ref<eng::Object> FlyCamera, Otherobject, End_Zombie, playerPosition;
  eng::Ref<eng::Component> playerRotation;  // the mouse look of "FPS Camera", found when built
  eng::Ref<eng::Object> menu;
  eng::Ref<eng::Object> skipButton;
  bool is_last_zombie_instantiate = false;

  // Run-wide choice of the command line (--skip-intro): every mission scene starts as if the
  // player pressed the fly-over's skip button the moment it started — no briefing, no fly-over.
  static inline bool skipIntro = false;

  static void describe(eng::ClassBuilder<LevelZombieInfo>& c);

  void awake() override;
  void start() override;
  void update() override;

  // Replay: builds the content (if not built yet) and shows its intro objects.
  void startinfo();
  // The fly-over camera and "otherobject" come out (the briefing's end, a replay); content without
  // a fly-over goes straight to play.
  void beginFlyover();
  // The skip button: ends the intro at once.
  void skipFlyCamera();
  // End of the intro: the in-mission interface comes back.
  void SetEnvironment();

  // Builds the content of mission `levelno` once; later calls do nothing.
  void buildContent();
  int buildCount() const { return buildCount_; }
  bool introOver() const { return introOver_; }

 private:
  void placePlayer();
  bool built_ = false;
  int buildCount_ = 0;
  bool introOver_ = false;
  eng::Ref<eng::Object> player_;  // "FPS Player", found when the content is built
};
