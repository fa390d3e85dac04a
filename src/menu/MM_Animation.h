#pragma once
// The menu's navigator, on the menu object beside MM_manager: slides the panels in and out (on
// real time), remembers which panel shows (`status`), plays the three label pulses and handles the
// device's back key (Escape on the desktop): back to the main panel, or the exit window there.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

class MM_Animation : public eng::Component {
  TORVANE_COMPONENT(MM_Animation, eng::Component)

 public:
  eng::Ref<eng::Object> m_Canvas;
  eng::Ref<eng::Object> MainMenu, LevelSelection, Shop, Store, Quest, Score, Setting;
  eng::Ref<eng::Object> QuestMedal, ShopMedal, ShopCash;
  eng::Ref<eng::Object> Fire;
  std::string status = "Menu";
  eng::Ref<eng::Object> Exit_window;

  static void describe(eng::ClassBuilder<MM_Animation>& c);
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  // The navigator of the loaded menu scene, or none.
  static MM_Animation* find();

  void MenuToLevelSelection();
  void LevelSelectionToMenu();
  void MenuToShop();
  void ShopToMenu();
  void MenuToStore();
  void StoreToMenu();
  void ShopToStore();
  void MenuToQuest();
  void QuestToMenu();
  void MenuToScore();
  void ScoreToMenu();
  void MenuToSetting();
  void SettingToMenu();
  void QuestMedalA();
  void ShopCashA();
  void ShopMedalA();
  void ShowExitWindow();
  void HideExitWindow();
  // What the back key does now (also a button's operation).
  void BackKey();

 private:
  void go(const char* newStatus, const eng::Ref<eng::Object>& out, const eng::Ref<eng::Object>& in);
  static inline eng::Ref<MM_Animation> instance_;
};
