/*
 * Checks a requested mission, selects it in the catalogue and starts loading its scene in the
 * background. `LoadLevel` leaves the card's slider in `PlayerPref::Menu_Loading`, and `update`
 * feeds the load's progress into it until the scene changes. `is_open_scene` is raised once a load
 * really exists, so a refused or failed request can be tried again.
 */
#include "menu/Loading.h"

#include "menu/MM_manager.h"
#include "mission/MissionUi.h"
#include "platform/core/Log.h"
#include "platform/core/RunReport.h"
#include "platform/store/ProfileStore.h"
#include "platform/ui/UISlider.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"

TORVANE_REGISTER_COMPONENT(Loading)

void Loading::describe(eng::ClassBuilder<Loading>& c) {
  c.field("info", &Loading::info, "the mission catalogue");
  c.field("missionScene", &Loading::missionScene, "scene index of the mission scene").range(0, 1000);
  c.op("LoadLevel", &Loading::LoadLevel);
}

void Loading::LoadLevel(int n) {
  if (is_open_scene) {
    eng::Log::info("Loading.LoadLevel(" + std::to_string(n) + "): a mission is already loading; ignored");
    return;
  }
  const AllMissionInfo* cat = info.get();
  // With no catalogue the count is 0, so the range check below refuses every number.
  const int count = cat ? cat->missionCount() : 0;
  // A profile without this key counts as having mission 1 unlocked.
  const int unlocked = eng::ProfileStore::getInt(keys::Total_unlock_levels, 1);
  // With 20 missions and 3 unlocked, 3 passes and 4 is refused.
  if (n < 1 || n > count || n > unlocked) {
    eng::Log::warning("Loading.LoadLevel: mission " + std::to_string(n) + " is not open (" +
                      std::to_string(unlocked) + " of " + std::to_string(count) +
                      " unlocked); the menu stays");
    return;
  }
  if (!cat->selectMission(n)) return;
  // Cleared first, so that a mission without a bar of its own does not drive the one left from an
  // earlier request.
  PlayerPref::Menu_Loading.reset();
  if (MM_manager* mm = MM_manager::instance.get()) {
    const auto& bars = mm->OBLevelselection.LoadingSlder;
    // Missions count from 1 and bars from 0, so mission 3 uses `bars[2]`. If the list is too
    // short, the mission loads without a bar.
    if (n - 1 < static_cast<int>(bars.size()) && bars[n - 1]) {
      MissionUi::setActive(bars[n - 1], true);
      PlayerPref::Menu_Loading = eng::Ref<eng::Component>(bars[n - 1]->getComponent<eng::UISlider>());
    }
  }
  async_ = eng::World::instance().loadSceneAsync(missionScene);
  if (!async_) return;
  is_open_scene = true;
  eng::RunReport::set("menu.loading", n);
  eng::Log::info("Loading: mission " + std::to_string(n) + " \"" + PlayerPref::MissionName + "\"");
}

void Loading::update() {
  if (!is_open_scene || !async_) return;
  // The reference is held as a plain component, hence the cast. When no slider was found the cast
  // gives null and the load goes on unseen.
  if (auto* bar = dynamic_cast<eng::UISlider*>(PlayerPref::Menu_Loading.get()))
    bar->setValue(async_->progress());
}
