#pragma once
// Moves a UI panel in or out on REAL time, so that panels opened while the game is paused (time
// scale 0) still slide in. moveIn activates the panel and brings it from off-screen (or from
// transparent) to where the layout puts it; moveOut takes it away and deactivates it at the end.
// withChildren also moves every panel animator below it. With automatic animation on (the global
// switch, UIAnimation::setAutoAnimation), a panel plays moveIn by itself whenever it is enabled.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

namespace eng {

enum class PanelMotion { Slide, Fade, Scale };
enum class PanelSide { Left, Right, Top, Bottom };

class PanelAnimator : public Component {
  TORVANE_COMPONENT(PanelAnimator, Component)
 public:
  PanelMotion motion = PanelMotion::Slide;
  PanelSide from = PanelSide::Left;
  float duration = 0.35f;
  Ease ease = Ease::OutCubic;
  bool deactivateOnOut = true;

  static void describe(ClassBuilder<PanelAnimator>& c);
  void awake() override;
  void onEnable() override;
  void onDisable() override;

  void moveIn(bool withChildren = true);
  void moveOut(bool withChildren = true);
  // A panel already in place plays its move-in again from part of the way (k: 0 away, 1 in place;
  // above 1 a scale motion starts larger): a pulse. While it moves, or when it is away, this is a
  // plain moveIn of the panel alone.
  void pulse(float fromK);
  bool isMoving() const { return phase_ != Phase::Idle; }
  bool isIn() const { return shownIn_; }
  // Opacity the UI applies to the panel's subtree (fades).
  float alpha() const { return alpha_; }
  // Panel scale about its centre (scale motion); 1 at rest.
  float scale() const { return scale_; }

  // Advances every moving panel by `realDt` unscaled seconds (the UI module calls it).
  static void stepAll(float realDt);

  void MoveIn(bool withChildren) { moveIn(withChildren); }
  void MoveOut(bool withChildren) { moveOut(withChildren); }

 private:
  enum class Phase { Idle, In, Out };
  void begin(Phase p);
  float currentK() const;
  void apply(float k);  // k: 0 off, 1 in place
  void step(float dt);
  void finish();
  Phase phase_ = Phase::Idle;
  float t_ = 0;
  float startK_ = 1;
  Vec2 rest_{0};
  bool haveRest_ = false;
  bool shownIn_ = true;
  bool selfActivating_ = false;
  bool keepActive_ = false;  // moving out with a parent panel: the parent deactivates, not this
  float alpha_ = 1, scale_ = 1;
};

class Canvas;

class UIAnimation {
 public:
  static void setAutoAnimation(bool on);
  static bool autoAnimation();
  static void enableRaycaster(Canvas& canvas, bool on);
};

}  // namespace eng

#include "platform/core/Reflection.h"
TORVANE_ENUM(eng::PanelMotion, "slide", "fade", "scale")
TORVANE_ENUM(eng::PanelSide, "left", "right", "top", "bottom")
