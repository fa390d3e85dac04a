/*
 * Plays a panel's move in or out as one progress value k, from 0 (away) to 1 (in place), which
 * apply turns into position, opacity or size. moveIn, moveOut and pulse go through begin, which
 * notes the starting k and puts the panel on a shared list. stepAll advances the panels on that
 * list and drops those that have ended. finish settles the end state and may deactivate the
 * object. selfActivating_ marks activation changes made here, so that the enable and disable hooks
 * ignore them.
 */
#include "platform/ui/PanelAnimator.h"

#include <algorithm>
#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIRect.h"

namespace eng {

TORVANE_REGISTER_COMPONENT(PanelAnimator)

namespace {
bool g_auto = true;
std::vector<Ref<Component>>& moving() {
  static std::vector<Ref<Component>> v;
  return v;
}
}  // namespace

void UIAnimation::setAutoAnimation(bool on) {
  g_auto = on;
}
bool UIAnimation::autoAnimation() {
  return g_auto;
}
void UIAnimation::enableRaycaster(Canvas& canvas, bool on) {
  canvas.raycastEnabled = on;
}

void PanelAnimator::describe(ClassBuilder<PanelAnimator>& c) {
  c.field("motion", &PanelAnimator::motion, "slide, fade or scale");
  c.field("from", &PanelAnimator::from,
          "side a sliding panel comes from and goes out to: left, right, top, bottom");
  c.field("duration", &PanelAnimator::duration, "length of the slide, fade or growth")
      .unit("real s")
      .range(0, 60);
  c.field("ease", &PanelAnimator::ease, "easing curve of the motion");
  c.field("deactivateOnOut", &PanelAnimator::deactivateOnOut, "deactivate the panel when it has moved out");
  c.op("MoveIn", &PanelAnimator::MoveIn).op("MoveOut", &PanelAnimator::MoveOut);
}

void PanelAnimator::awake() {
  if (auto* r = getComponent<UIRect>()) {
    // The rest position must be read before a slide changes anchoredPosition. The move methods
    // call awake themselves while haveRest_ is false, so a panel moved before its awake still
    // records it.
    rest_ = r->anchoredPosition;
    haveRest_ = true;
  }
}

void PanelAnimator::onEnable() {
  // Without this check, the setActive(true) inside moveIn could start a second move from here.
  if (selfActivating_) return;
  if (UIAnimation::autoAnimation()) {
    shownIn_ = false;  // enabled from outside: come in from off-screen
    moveIn(false);
  }
}

void PanelAnimator::onDisable() {
  if (selfActivating_ || phase_ == Phase::Idle) return;
  // Switched off from outside in mid-move: back to the rest placement for the next showing.
  phase_ = Phase::Idle;
  t_ = 0;
  apply(1);
  alpha_ = 1;
  shownIn_ = false;
}

// With a curve that gives 0.875 at half time, a move in from 0 stands at 0.875 there; a move out
// begun then starts from 0.875, not from 1.
float PanelAnimator::currentK() const {
  if (phase_ == Phase::Idle) return shownIn_ ? 1.0f : 0.0f;
  const float f = duration > 0 ? std::clamp(t_ / duration, 0.0f, 1.0f) : 1.0f;
  const float target = phase_ == Phase::In ? 1.0f : 0.0f;
  return startK_ + (target - startK_) * eng::ease(ease, f);
}

void PanelAnimator::begin(Phase p) {
  // currentK reads phase_, t_ and the old startK_, so it has to run before they are overwritten.
  startK_ = currentK();  // an interrupted move continues from where it is
  phase_ = p;
  t_ = 0;
  // One entry per panel, or stepAll would advance it twice in a frame.
  for (auto& r : moving())
    if (r.get() == this) return;
  moving().emplace_back(this);
}

void PanelAnimator::moveIn(bool withChildren) {
  if (!haveRest_) awake();
  // shownIn_ starts out true, so an inactive panel that was never shown would otherwise begin at k
  // 1 and not visibly move.
  if (phase_ == Phase::Idle && !gameObject().activeInHierarchy()) shownIn_ = false;
  keepActive_ = false;
  begin(Phase::In);
  selfActivating_ = true;
  gameObject().setActive(true);
  selfActivating_ = false;
  apply(startK_);
  if (withChildren)
    for (PanelAnimator* p : gameObject().getComponentsInChildren<PanelAnimator>(true))
      if (p != this) {
        if (!p->gameObject().activeInHierarchy()) p->shownIn_ = false;
        if (p->phase_ == Phase::Idle && p->shownIn_) p->shownIn_ = false;  // with its parent, from off-screen
        p->moveIn(false);
      }
  if (duration <= 0) finish();
}

void PanelAnimator::pulse(float fromK) {
  if (isMoving() || !gameObject().activeInHierarchy() || !shownIn_) {
    if (!isMoving()) moveIn(false);
    return;
  }
  if (!haveRest_) awake();
  begin(Phase::In);
  // begin has just set startK_ to 1, as the panel is idle and in place. With fromK 1.2 a scale
  // motion starts at 1.2 and settles to 1.
  startK_ = std::max(0.0f, fromK);
  apply(startK_);
  if (duration <= 0) finish();
}

void PanelAnimator::moveOut(bool withChildren) {
  if (!gameObject().activeInHierarchy()) return;  // already away
  if (!haveRest_) awake();
  begin(Phase::Out);
  if (withChildren)
    for (PanelAnimator* p : gameObject().getComponentsInChildren<PanelAnimator>(false))
      if (p != this) {
        p->moveOut(false);
        p->keepActive_ = true;
      }
  if (duration <= 0) finish();
}

void PanelAnimator::apply(float k) {
  alpha_ = 1;
  scale_ = 1;
  switch (motion) {
    case PanelMotion::Fade:
      alpha_ = std::clamp(k, 0.0f, 1.0f);
      break;
    case PanelMotion::Scale:
      // Not capped at 1, so a pulse can exceed full size. Opacity runs twice as fast and is full
      // from k 0.5.
      scale_ = std::max(0.0f, k);
      alpha_ = std::clamp(k * 2, 0.0f, 1.0f);
      break;
    case PanelMotion::Slide: {
      auto* r = getComponent<UIRect>();
      if (!r) {
        alpha_ = std::clamp(k, 0.0f, 1.0f);  // nothing to slide: fade instead
        break;
      }
      // Off-screen distance: the canvas's size in canvas units, plus the panel's own size.
      Vec2 span{1280, 720};
      if (auto* c = gameObject().getComponentInParent<Canvas>(true)) {
        const float s = c->scaleFor(UI::screenSize());
        // A 1600 by 720 window at scale 1 spans 1600 units. A panel 300 wide coming from the left
        // then starts 1900 units left of rest, and at k 0.875 is 237.5 units away.
        span = UI::screenSize() / s;
      }
      span += r->sizeDelta;
      Vec2 off{0};
      switch (from) {
        case PanelSide::Left:
          off = {-span.x, 0};
          break;
        case PanelSide::Right:
          off = {span.x, 0};
          break;
        case PanelSide::Top:
          off = {0, -span.y};
          break;
        case PanelSide::Bottom:
          off = {0, span.y};
          break;
      }
      r->anchoredPosition = rest_ + off * (1 - k);
      break;
    }
  }
}

void PanelAnimator::finish() {
  const Phase p = phase_;
  // The phase is cleared before setActive(false), so onDisable finds an idle panel and leaves it
  // alone.
  phase_ = Phase::Idle;
  t_ = 0;
  if (p == Phase::In) {
    shownIn_ = true;
    apply(1);
  } else if (p == Phase::Out) {
    shownIn_ = false;
    if (deactivateOnOut && !keepActive_) {
      apply(1);  // rest placement for the next showing
      alpha_ = 1;
      selfActivating_ = true;
      gameObject().setActive(false);
      selfActivating_ = false;
    } else {
      apply(0);
    }
    keepActive_ = false;
  }
}

void PanelAnimator::step(float dt) {
  if (phase_ == Phase::Idle) return;
  t_ += dt;
  const float f = duration > 0 ? std::clamp(t_ / duration, 0.0f, 1.0f) : 1.0f;
  const float target = phase_ == Phase::In ? 1.0f : 0.0f;
  apply(startK_ + (target - startK_) * eng::ease(this->ease, f));
  if (f >= 1) finish();
}

void PanelAnimator::stepAll(float realDt) {
  auto& v = moving();
  // A step can reach setActive and so start other moves, which append to the list; looping over a
  // copy keeps the iteration valid.
  const auto copy = v;
  for (auto& r : copy)
    if (auto* p = static_cast<PanelAnimator*>(r.get())) p->step(realDt);
  v.erase(std::remove_if(v.begin(), v.end(),
                         [](const Ref<Component>& r) {
                           auto* p = static_cast<PanelAnimator*>(r.get());
                           // Tested after all steps, so a panel restarted during the loop stays
                           // listed. Refs whose component is gone are dropped too.
                           return !p || !p->isMoving();
                         }),
          v.end());
}

}  // namespace eng
