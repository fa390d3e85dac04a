#pragma once
// The mission launch on the menu object: LoadLevel(n) chooses mission n (as a mission card's play
// control asks), shows the card's loading bar and loads the mission scene in the background; the
// bar follows the load every frame. Only an unlocked mission of the catalogue is loaded, and one
// load at a time.
#include "mission/AllMissionInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/World.h"

class Loading : public eng::Component {
  TORVANE_COMPONENT(Loading, eng::Component)

 public:
  bool is_open_scene = false;
  eng::Ref<AllMissionInfo> info;
  int missionScene = 1;

  static void describe(eng::ClassBuilder<Loading>& c);
  void update() override;

  void LoadLevel(int levelname);
  float progress() const { return async_ ? async_->progress() : 0.0f; }

 private:
  eng::AsyncLoad* async_ = nullptr;  // owned by the world; valid while this scene lives
};
