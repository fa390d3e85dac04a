#pragma once
// The mission notices on "GP_Manager": the task reminder and the completed-objective notice, two
// panels that slide in and slide out again after a while of game time.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

class GP_animation : public eng::Component {
  TORVANE_COMPONENT(GP_animation, eng::Component)

 public:
  eng::Ref<eng::Object> m_Canvas;
  eng::Ref<eng::Object> TargetTask, ExtraTaskComplete;
  eng::Ref<eng::Object> TxtTargetTask, TxtExtraTaskComple;
  float noticeSeconds = 10;

  static void describe(eng::ClassBuilder<GP_animation>& c);

  void awake() override;

  void TargetTaskTextShow();
  void TargetTaskTextHide();
  void ExtraTaskCompleteShow(std::string Task);
  void ExtraTaskCompleteHide();
};
