#pragma once
// The buttons that ask the host for a rewarded video (medals, cash, a grenade, armour, first aid,
// ammunition, a revive), and the game-over revive offer.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

class Wachteep : public eng::Component {
  TORVANE_COMPONENT(Wachteep, eng::Component)

 public:
  eng::Ref<eng::Object> ObjGameOver;

  // The live instance, set at start.
  static inline eng::Ref<Wachteep> ins;

  static void describe(eng::ClassBuilder<Wachteep>& c);
  void start() override;
  void update() override;
  void onDestroy() override;

  void Wactchree();   // video 1: 3 medals
  void Wactchree1();  // video 2: 20 cash
  void Wactchree2();  // video 3: a grenade
  void Wactchree3();  // video 4: a body armour
  void Wactchree4();  // video 5: 30 cash
  void Wactchree5();  // video 7: ammunition
  void Wactchree6();  // video 6: first aid
  void Wactchree7();  // video 8: 30 cash and 30 medals
  void Wactchree8();  // video 9: revive
  // The scene's quit button and the two host-defined functions, through the live bridge.
  void Quit();
  void HuTui();
  void SetHuTui();
  // Takes the revive offer away and lets time run.
  void SetOff();

  bool offerShowing() const;

 private:
  static void request(int videoId);
  bool gameOverSeen_ = false;
};
