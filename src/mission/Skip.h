#pragma once
// On a mission content's "otherobject": what skipping the intro fly-over takes away — intro-only
// props and characters to destroy, and intro voices and music to silence.
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

class Skip : public eng::Component {
  TORVANE_COMPONENT(Skip, eng::Component)

 public:
  std::vector<eng::Ref<eng::Object>> DeleteGameobject;
  std::vector<eng::Ref<eng::AudioSource>> SkipSound;

  static void describe(eng::ClassBuilder<Skip>& c);

  // Destroys every object of DeleteGameobject and silences every source of SkipSound; entries
  // already gone are passed over.
  void SkipIntro();
};
