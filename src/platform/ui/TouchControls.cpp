// The on-screen controls of the touch-control layer.
#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/TouchStick.h"
#include "platform/ui/UI.h"

namespace eng {

TORVANE_REGISTER_COMPONENT(TouchButton)
TORVANE_REGISTER_COMPONENT(TouchStick)
TORVANE_REGISTER_COMPONENT(TouchLookArea)

namespace {
// Each widget type gets its own list, because the static belongs to one instantiation of the
// template. The pointers are not owned: onEnable() puts a control in and onDisable() must take it
// out, or the feed functions would go on visiting it.
template <class T>
std::vector<T*>& reg() {
  static std::vector<T*> r;
  return r;
}
template <class T>
void add(T* t) {
  reg<T>().push_back(t);
}
template <class T>
void remove(T* t) {
  auto& r = reg<T>();
  r.erase(std::remove(r.begin(), r.end(), t), r.end());
}
// A widget with no canvas is not live. The canvas is tested on its own because
// TouchInput::setCanvasVisible() switches off the canvas component and not the widgets under it.
bool liveWidget(const UIWidget& w) {
  if (!w.isActiveAndEnabled()) return false;
  const Canvas* c = w.canvas();
  return c && c->isActiveAndEnabled();
}
// Pixels per canvas unit. Without a canvas it is 1, so pixels and units are then the same.
float canvasScale(const UIWidget& w) {
  const Canvas* c = w.canvas();
  return c ? c->scaleFor(UI::screenSize()) : 1.0f;
}
}  // namespace

// ---- TouchButton ----------------------------------------------------------------------------------
void TouchButton::describe(ClassBuilder<TouchButton>& c) {
  c.field("buttonName", &TouchButton::buttonName, "virtual button held while pressed; empty: holds nothing");
  c.field("onDown", &TouchButton::onDown, "calls run when the virtual button goes down");
  c.field("sprite", &TouchButton::sprite, "background sprite of the button");
  c.field("icon", &TouchButton::icon, "sprite drawn over the button, e.g. \"bullet\"");
  c.field("label", &TouchButton::label, "text under the icon");
  c.field("color", &TouchButton::color, "button colour at rest");
  c.field("pressedColor", &TouchButton::pressedColor, "button colour while held");
  c.field("iconColor", &TouchButton::iconColor, "colour of the icon");
}
void TouchButton::onEnable() {
  add(this);
}
void TouchButton::onDisable() {
  remove(this);
  // UI::processPointers() drops the capture of a disabled widget without a pointerUp(), so the
  // press has to be forgotten here.
  pointers_ = 0;
}
bool TouchButton::live() const {
  return liveWidget(*this);
}
const std::vector<TouchButton*>& TouchButton::all() {
  return reg<TouchButton>();
}

void TouchButton::draw(UIPainter& p, const Rect& r) {
  // The merged state counts as well as the finger, so a key or gamepad press lights the button
  // too. The query also records the name as read, which makes it count for TouchInput::wasRead().
  const bool down = held() || TouchInput::button(buttonName);
  p.sprite(sprite, r, down ? pressedColor : color);
  const Vec2 sz = r.size();
  if (!icon.empty()) {
    // On a 100 by 100 button an icon alone gets a 25 pixel margin and is 50 square. With a label
    // the margin is 22 and the bottom rises by another 12, which leaves the icon 56 wide and 44
    // high, ending at y 66.
    const float m = std::min(sz.x, sz.y) * (label.empty() ? 0.25f : 0.22f);
    Rect ir{r.min + Vec2(m), r.max - Vec2(m)};
    if (!label.empty()) ir.max.y -= sz.y * 0.12f;
    p.sprite(icon, ir, iconColor);
  }
  if (!label.empty()) {
    const float px = std::max(10.0f, std::min(sz.x, sz.y) * (icon.empty() ? 0.28f : 0.2f));
    Rect lr = r;
    // The label takes the bottom 34 percent: on a 100 pixel button it starts at y 66, right where
    // the icon ends.
    if (!icon.empty()) lr.min.y = r.max.y - sz.y * 0.34f;
    p.text(label, lr, iconColor, px, icon.empty() ? TextAlign::MiddleCenter : TextAlign::UpperCenter);
  }
}

// Has to run before TouchInput::sample(), which consumes the holds. pressedSinceFeed_ covers a
// finger that came and went between two feeds, and it is cleared on hidden buttons too, so that an
// old press does not surface when they are shown again.
void TouchButton::feedAll() {
  for (TouchButton* b : all()) {
    if ((b->held() || b->pressedSinceFeed_) && b->live()) TouchInput::holdFromControl(b->buttonName);
    b->pressedSinceFeed_ = false;
  }
}

// Works in two passes because a bound call may enable, disable or destroy controls, which changes
// the list being walked. The second pass goes through the Refs and skips those that give null.
// Edges come from the last sample, so this belongs after it.
void TouchButton::fireDownBindings() {
  std::vector<Ref<Component>> due;
  for (TouchButton* b : all())
    if (!b->onDown.empty() && b->live() && TouchInput::buttonDown(b->buttonName)) due.emplace_back(b);
  for (auto& r : due)
    if (auto* b = static_cast<TouchButton*>(r.get()))
      invokeAll(b->onDown, "touch button '" + b->gameObject().path() + "'");
}

// ---- TouchStick -----------------------------------------------------------------------------------
void TouchStick::describe(ClassBuilder<TouchStick>& c) {
  c.field("horizontalAxis", &TouchStick::horizontalAxis,
          "virtual axis set by the stick's sideways deflection");
  c.field("verticalAxis", &TouchStick::verticalAxis,
          "virtual axis set by the stick's up and down deflection");
  c.field("radius", &TouchStick::radius, "deflection that counts as full")
      .unit("canvas units")
      .range(1, 4000);
  c.field("color", &TouchStick::color, "colour of the stick's base");
  c.field("knobColor", &TouchStick::knobColor, "colour of the stick's knob");
}
void TouchStick::onEnable() {
  add(this);
}
void TouchStick::onDisable() {
  remove(this);
  // With active_ left set, pointerDown() would refuse every finger after the stick is enabled
  // again.
  active_ = false;
  value_ = Vec2(0);
}
bool TouchStick::live() const {
  return liveWidget(*this);
}
const std::vector<TouchStick*>& TouchStick::all() {
  return reg<TouchStick>();
}

void TouchStick::moveTo(Vec2 px) {
  // With radius 90 and scale 2, a finger 90 pixels right of the centre gives 90 / 180 = 0.5, and
  // one 360 pixels away gives 2, which is cut to length 1. Pixel y grows downward, hence the
  // flipped sign.
  const Vec2 off = (px - screenRect().center()) / (radius * canvasScale(*this));
  Vec2 v{off.x, -off.y};
  const float m = glm::length(v);
  if (m > 1) v /= m;
  // A radius of 0 makes the division yield infinity or NaN; the stick then reads as centred.
  value_ = math::isFinite(Vec3(v, 0)) ? v : Vec2(0);
}
void TouchStick::pointerDown(const UIPointer& p) {
  if (active_) return;  // one finger per stick
  active_ = true;
  pointer_ = p.id;
  moveTo(p.position);
}
void TouchStick::pointerDrag(const UIPointer& p) {
  if (active_ && p.id == pointer_) moveTo(p.position);
}
void TouchStick::pointerUp(const UIPointer& p, bool) {
  // A second finger refused by pointerDown() is still captured by the UI, so its release arrives
  // here and must not let go of the first one's stick.
  if (p.id != pointer_) return;
  active_ = false;
  value_ = Vec2(0);
}
void TouchStick::feedAll() {
  for (TouchStick* s : all())
    if (s->live() && s->active_) {
      TouchInput::addAxisFromControl(s->horizontalAxis, s->value_.x);
      TouchInput::addAxisFromControl(s->verticalAxis, s->value_.y);
    }
}
void TouchStick::draw(UIPainter& p, const Rect& r) {
  p.sprite("stick", r, color);
  const Vec2 c = r.center();
  const float rad = radius * p.scale();
  // The knob shows the limited deflection and travels 0.6 of the radius: at radius 90 and scale 1
  // a full push moves it 54 pixels.
  const Vec2 knob = c + Vec2(value_.x, -value_.y) * rad * 0.6f;
  const float kr = std::min(r.size().x, r.size().y) * 0.22f;
  p.circle(knob, kr, knobColor);
}

// ---- TouchLookArea --------------------------------------------------------------------------------
void TouchLookArea::describe(ClassBuilder<TouchLookArea>& c) {
  c.field("horizontalAxis", &TouchLookArea::horizontalAxis,
          "virtual axis the finger's sideways motion adds to");
  c.field("verticalAxis", &TouchLookArea::verticalAxis,
          "virtual axis the finger's up and down motion adds to");
  c.field("sensitivity", &TouchLookArea::sensitivity, "axis units per canvas unit of finger motion");
}
void TouchLookArea::onEnable() {
  add(this);
}
void TouchLookArea::onDisable() {
  remove(this);
  delta_ = Vec2(0);
}
bool TouchLookArea::live() const {
  return liveWidget(*this);
}
const std::vector<TouchLookArea*>& TouchLookArea::all() {
  return reg<TouchLookArea>();
}
void TouchLookArea::pointerDrag(const UIPointer& p) {
  // Adds up, since several moves or fingers may arrive before the next feed.
  delta_ += p.delta;
  scaleUsed_ = canvasScale(*this);
}
void TouchLookArea::feedAll() {
  for (TouchLookArea* a : all()) {
    if (a->live() && a->delta_ != Vec2(0)) {
      // A 40 pixel swipe at scale 2 is 20 units, and with sensitivity 0.1 it adds 2 to the axis.
      const Vec2 units = a->delta_ / a->scaleUsed_;
      TouchInput::addAxisFromControl(a->horizontalAxis, units.x * a->sensitivity);
      TouchInput::addAxisFromControl(a->verticalAxis, -units.y * a->sensitivity);
    }
    // Cleared even when the area is not live, so motion from a hidden area is not delivered later.
    a->delta_ = Vec2(0);
  }
}

}  // namespace eng
