#pragma once
// A clickable object that starts the main camera's loading picture: the picture fades in over the
// view (the scene change itself is the caller's).
#include "mission/LoadingScreen.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class LoadSceneButton : public eng::Component {
  TORVANE_COMPONENT(LoadSceneButton, eng::Component)

 public:
  eng::Ref<LoadingScreen> LS;

  static void describe(eng::ClassBuilder<LoadSceneButton>& c);

  void start() override;
  void StartLoading();
};
