#pragma once
// What plays the host's part: receives the game's calls and may answer with messages
// (Host::postMessage to Host::callbackObject()). Rewarded videos are answered with
// "VideoHandleAds" and the video id as a decimal string, once the video was watched.
#include <optional>
#include <string_view>

namespace eng {

class HostActivity {
 public:
  virtual ~HostActivity() = default;
  virtual const char* name() const = 0;
  // A call of the game; "OutGame" reaches outGame first.
  virtual void call(std::string_view method, std::optional<int> argument) = 0;
  virtual void share(std::string_view /*subject*/, std::string_view /*body*/) {}
  // Every frame, with the real (unscaled) seconds since the last.
  virtual void frame(float /*realDt*/) {}
  // After a scene was loaded.
  virtual void sceneLoaded() {}

  // The back key (0) is only noted; 1 commits the profile and closes the game.
  virtual void outGame(int code);

 protected:
  // Posts the video callback to the bridge object.
  static void answerVideo(std::string_view id);
};

}  // namespace eng
