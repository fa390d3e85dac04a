#pragma once
// The desktop stand-in for the phone's host: a rewarded video is a full-screen overlay that counts
// down a few real seconds (the game may stand still meanwhile) with a close button. Watched to the
// end it answers "VideoHandleAds" with the id; closed early it answers nothing. The overlay lives
// outside the scenes and survives scene loads.
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/host/HostActivity.h"

namespace eng {

class DesktopHost : public HostActivity {
 public:
  explicit DesktopHost(float videoSeconds = 3.0f) : videoSeconds_(videoSeconds) {}
  ~DesktopHost() override;

  const char* name() const override { return "desktop"; }
  void call(std::string_view method, std::optional<int> argument) override;
  void frame(float realDt) override;

  bool playing() const { return overlay_.get() != nullptr; }
  float secondsLeft() const { return left_; }
  // The overlay's close button.
  void closeVideo();

 private:
  void open(int id);
  void finish(bool watched);
  void showCountdown();
  float videoSeconds_;
  float left_ = 0;
  int id_ = 0;
  Ref<Object> overlay_, countdown_, progress_;
};

}  // namespace eng
