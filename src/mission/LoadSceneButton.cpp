/*
 * Finds the main camera's loading picture at start and, on StartLoading, hands over to its
 * fade-in; no scene is changed here.
 */
#include "mission/LoadSceneButton.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"

TORVANE_REGISTER_COMPONENT(LoadSceneButton)

void LoadSceneButton::describe(eng::ClassBuilder<LoadSceneButton>& c) {
  c.field("LS", &LoadSceneButton::LS, "the main camera's loading picture (found at start when empty)");
  c.op("StartLoading", &LoadSceneButton::StartLoading);
}

void LoadSceneButton::start() {
  // An assigned picture is kept; without a main camera LS stays empty and StartLoading only warns.
  if (LS) return;
  if (eng::Camera* cam = eng::Camera::main()) LS = cam->gameObject().getComponent<LoadingScreen>();
}

void LoadSceneButton::StartLoading() {
  if (!LS) {
    eng::Log::warning("LoadSceneButton on " + gameObject().name() + ": the main camera has no LoadingScreen");
    return;
  }
  LS->FadeIn();
}
