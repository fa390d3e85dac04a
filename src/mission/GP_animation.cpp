/*
 * Slides two mission notices in and takes each one out again after noticeSeconds. A Show method
 * books the matching Hide by its name, and Hide may also be called early, as GP_manager does for
 * the completed-objective notice once the mission's objectives are done. Both notices also write
 * their state to the run report.
 */
#include "mission/GP_animation.h"

#include "mission/MissionUi.h"
#include "platform/core/RunReport.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(GP_animation)

void GP_animation::describe(eng::ClassBuilder<GP_animation>& c) {
  c.field("m_Canvas", &GP_animation::m_Canvas, "canvas of the notices");
  c.field("TargetTask", &GP_animation::TargetTask, "task reminder panel");
  c.field("ExtraTaskComplete", &GP_animation::ExtraTaskComplete, "completed-objective panel");
  c.field("TxtTargetTask", &GP_animation::TxtTargetTask, "task reminder text");
  c.field("TxtExtraTaskComple", &GP_animation::TxtExtraTaskComple, "completed-objective text");
  c.field("noticeSeconds", &GP_animation::noticeSeconds, "a notice stays in this long").unit("s");
  c.op("TargetTaskTextShow", &GP_animation::TargetTaskTextShow);
  c.op("TargetTaskTextHide", &GP_animation::TargetTaskTextHide);
  c.op("ExtraTaskCompleteShow", &GP_animation::ExtraTaskCompleteShow);
  c.op("ExtraTaskCompleteHide", &GP_animation::ExtraTaskCompleteHide);
}

void GP_animation::awake() {
  MissionUi::setText(TxtTargetTask, PlayerPref::MissionTask);
  eng::RunReport::set("hud.task", PlayerPref::MissionTask);
  if (enabled()) MissionUi::setAutoAnimation(false);
}

void GP_animation::TargetTaskTextShow() {
  MissionUi::panelIn(TargetTask);
  eng::RunReport::set("hud.notice_task", true);
  // Showing the reminder again restarts its full time. With 10 s and a second call at 6 s, the
  // first booking would otherwise hide the panel at 10 s instead of 16 s.
  cancelInvoke("TargetTaskTextHide");
  invoke("TargetTaskTextHide", noticeSeconds);
}

void GP_animation::TargetTaskTextHide() {
  MissionUi::panelOut(TargetTask);
  eng::RunReport::set("hud.notice_task", false);
}

void GP_animation::ExtraTaskCompleteShow(std::string Task) {
  MissionUi::setText(TxtExtraTaskComple, Task);
  MissionUi::panelIn(ExtraTaskComplete);
  eng::RunReport::set("hud.notice_extra", Task);
  cancelInvoke("ExtraTaskCompleteHide");
  invoke("ExtraTaskCompleteHide", noticeSeconds);
}

void GP_animation::ExtraTaskCompleteHide() {
  MissionUi::panelOut(ExtraTaskComplete);
  // An empty text in the report stands for no completed-objective notice on screen.
  eng::RunReport::set("hud.notice_extra", std::string());
}
