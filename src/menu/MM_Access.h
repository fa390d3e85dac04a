#pragma once
// The accessibility and controls panel of the settings: hold-or-toggle for aim, crouch and sprint,
// camera shake, the pain flash, the colour-blind-safe palette, captions, the HUD scale, and the key
// map. A binding's button starts listening; the next key, mouse button or gamepad button pressed
// becomes the action's control unless another action uses it (the reason shows in the status
// line); Escape stops listening. Every change is stored and applied at once.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

class MM_Access : public eng::Component {
  TORVANE_COMPONENT(MM_Access, eng::Component)

 public:
  eng::Ref<eng::Object> panel;
  // Switches with a child "Background" shown when off, in AccessOptions::Flag order.
  eng::Ref<eng::Object> toggleAim, toggleCrouch, toggleSprint, cameraShake, painFlash, colourBlind, captions;
  eng::Ref<eng::Object> hudScale;
  eng::Ref<eng::Object> bindings;
  eng::Ref<eng::Object> status;

  static void describe(eng::ClassBuilder<MM_Access>& c);
  void start() override;
  void update() override;

  void Open();
  void Close();
  void Rebind(const std::string& action);
  void ResetBindings();

  const std::string& listening() const { return listening_; }

 private:
  std::string listening_;
  void showBindings();
  void say(const std::string& text);
};
