/*
 * Plain data for the panel of a lost mission: object handles and their registration by name, with
 * no logic.
 */
#pragma once
// References of the game-over panel.
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

struct GP_GameOver {
  // The panel itself; the three handles after it are its labels.
  eng::Ref<eng::Object> GameOver;
  eng::Ref<eng::Object> Cash, Quest, Hint;

  static void describe(eng::RecordBuilder<GP_GameOver>& b) {
    b.field("GameOver", &GP_GameOver::GameOver, "game-over panel");
    b.field("Cash", &GP_GameOver::Cash, "reward label (\"+\" and the cash paid)");
    b.field("Quest", &GP_GameOver::Quest, "quests waiting to be claimed");
    b.field("Hint", &GP_GameOver::Hint, "hint label");
  }
};
