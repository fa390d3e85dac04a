#include "objectives/ExtraTask.h"

#include <cstdio>

#include "mission/GP_animation.h"
#include "mission/GP_manager.h"
#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/host/MiniMapMarker.h"
#include "profile/PlayerPref.h"

namespace ExtraTask {

void complete(std::string_view label) {
  PlayerPref::ExtraTask_achivement += 1;
  eng::RunReport::set("objectives.extra_tasks", PlayerPref::ExtraTask_achivement);
  GP_manager* gp = GP_manager::ins.get();
  if (!gp) return;
  if (auto* notices = gp->getComponent<GP_animation>())
    notices->ExtraTaskCompleteShow(std::string(label) + std::to_string(PlayerPref::ExtraTask_achivement) +
                                   "/" + std::to_string(PlayerPref::TotalExtraTask));
  gp->CheckMissionCompleteCondition();
}

void removeMarker(eng::MiniMapMarker* marker) {
  if (!marker) return;
  marker->hide();
  marker->remove();
}

void report(const eng::Object& obj, std::string_view state, bool stamped) {
  std::string text(state);
  if (stamped) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " at %.2f s", eng::Time::timeSinceLevelLoad());
    text += buf;
  }
  eng::RunReport::set("objectives." + obj.name(), text);
}

}  // namespace ExtraTask
