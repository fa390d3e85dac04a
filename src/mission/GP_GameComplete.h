/*
 * Groups the handles of the panel shown when a mission is completed and registers them by name; it
 * holds no logic.
 */
#pragma once
// References of the completion panel.
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

struct GP_GameComplete {
  eng::Ref<eng::Object> Gamecompleted;
  // Handles to whole objects, so code that changes a label's text starts from the object.
  eng::Ref<eng::Object> TxtCash, TxtQuest, Hint;
  // The next-mission button; hidden after the last mission of the catalogue.
  eng::Ref<eng::Object> BtnNextMission;

  // The registered names match the members, so a renamed member needs its string changed too.
  static void describe(eng::RecordBuilder<GP_GameComplete>& b) {
    b.field("Gamecompleted", &GP_GameComplete::Gamecompleted, "completion panel");
    b.field("TxtCash", &GP_GameComplete::TxtCash, "reward label (\"+\" and the cash paid)");
    b.field("TxtQuest", &GP_GameComplete::TxtQuest, "quests waiting to be claimed");
    b.field("Hint", &GP_GameComplete::Hint, "hint label");
    b.field("BtnNextMission", &GP_GameComplete::BtnNextMission,
            "next-mission button, hidden when the catalogue has no further mission");
  }
};
