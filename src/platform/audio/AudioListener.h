#pragma once
// The ears of the scene (on the main camera). The last enabled listener is used; without one,
// sounds are heard from the world origin looking along +Z.
#include <vector>

#include "platform/core/Component.h"

namespace eng {

class AudioListener : public Component {
  TORVANE_COMPONENT(AudioListener, eng::Component)

 public:
  void onEnable() override;
  void onDisable() override;
  ~AudioListener() override;
  static AudioListener* active();
};

}  // namespace eng
