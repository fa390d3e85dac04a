#pragma once
// The game's one point of contact with the host activity: asks it for rewarded videos, pays the
// reward when the host reports a video watched ("VideoHandleAds"), and forwards the back key, the
// quit button and two host-defined functions. One bridge lives for the whole run: the first one
// created keeps its object through scene loads; each later scene's bridge hands it that scene's
// windows and removes itself.
//
// Only the video last asked for is paid, once: a callback with another id, a repeated callback or
// one that comes with nothing pending pays nothing. The pending request survives scene loads, so a
// video asked for in one scene may pay in the next (ids that need the mission then do nothing).
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

class Android_Kiln_Ads : public eng::Component {
  TORVANE_COMPONENT(Android_Kiln_Ads, eng::Component)

 public:
  // The reward window (children "RewardText", icons "grenade", "armor", "medal", "cash") and the
  // backdrop behind it.
  eng::Ref<eng::Object> RewardAds, RewardAds_panal;
  // In the mission scene the "GP_Manager" object; none in the menu.
  eng::Ref<eng::Object> GPManagerObj;
  eng::Ref<eng::Object> GameOverObj;
  eng::Ref<eng::Object> hp, hp1;

  // The live bridge, or none.
  static inline eng::Ref<Android_Kiln_Ads> m_Android_Kiln_Ads;
  // Id of the video to ask for next; kept across scenes.
  static inline int ShiPin_Id = 0;

  static void describe(eng::ClassBuilder<Android_Kiln_Ads>& c);
  void awake() override;
  void update() override;
  void onDestroy() override;

  void ShiPinShow();
  void VideoHandleAds(std::string _id);
  void Quit();
  void HuTui();
  void SetHuTui();

  // The video waiting for its callback, if any.
  static std::optional<int> pendingVideo();
  // Forgets the live bridge, the pending request and the next id (tests).
  static void resetState();

 private:
  void adoptSceneLinks(const Android_Kiln_Ads& newcomer);
  void showRewardWindow(const char* text, const char* icon);
  void refreshBalances();
  void revive();
};
