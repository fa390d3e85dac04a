#pragma once
// The mission scene with the host module and a test host that answers as the test says; the
// bridge's process-wide state starts fresh.
#include <string>

#include "host/Android_Kiln_Ads.h"
#include "host/ExtraItemADs.h"
#include "host/Wachteep.h"
#include "mission/MissionSceneFixture.h"
#include "platform/host/Host.h"
#include "platform/host/TestHost.h"

namespace hosttest {

class HostScene : public missiontest::MissionScene {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Replaces the test host (answers at once unless told otherwise).
  void hostAnswers(eng::TestHost::Mode mode);
  // The host's callback, delivered in the next frame.
  void answer(const std::string& id);
  // A video button of the scene's Wachteep, then one frame.
  void press(void (Wachteep::*button)());
  ExtraItemADs& offers();
};

}  // namespace hosttest
