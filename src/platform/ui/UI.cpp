/*
 * Turns touches and the mouse into pointer events for widgets, lays out the canvases and draws
 * them through Dear ImGui. A press goes to the widget under it, and a Capture then ties that
 * pointer to the widget, so drags and the release reach it wherever the pointer moves. Layout, hit
 * tests and drawing share one tree walk, which is why the widget drawn last is also the one that
 * gets hit. UI::click() is a second way in that works on an object directly, with no pointer
 * involved.
 */
#include "platform/ui/UI.h"

#include <imgui.h>

#include <algorithm>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImGuiLayer.h"
#include "platform/ui/PanelAnimator.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIPainter.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIToggle.h"
#include "platform/ui/UIWidget.h"

namespace eng {
namespace {

// Lives from the press to the release of one pointer. The Ref lets the code notice a widget that
// was destroyed in between, and last is the position the next delta is measured from.
struct Capture {
  int64_t id;
  Ref<Component> widget;
  Vec2 last;
};

struct State {
  Vec2 override{0};
  std::vector<Capture> captures;
  Ref<Component> mousePressTarget;  // the widget that took this frame's mouse press
  bool drawing = false;
  // The starting value matches no real frame number, so the first request does a layout.
  uint64_t layoutFrame = ~0ull;
};

State& st() {
  static State s;
  return s;
}

constexpr Vec2 kDefaultScreen{1280, 720};

// Visits the active objects of a canvas in draw order (parents before children, siblings in order)
// with each object's rectangle in pixels.
template <class F>
void walk(Object& o, const Rect& parentPx, float scale, F&& fn) {
  if (!o.activeInHierarchy()) return;
  // A nested canvas that is switched off (the touch-control layer hidden) hides its subtree.
  if (auto* c = o.getComponent<Canvas>(); c && !c->enabled()) return;
  Rect r = parentPx;
  if (auto* ur = o.getComponent<UIRect>()) {
    // UIRect works in canvas units, so the parent is divided by the scale and the result
    // multiplied back: 1280 pixels at scale 2 resolve as 640 units. An object without a UIRect
    // passes its parent's rectangle on to its children.
    const Rect parentUnits{parentPx.min / scale, parentPx.max / scale};
    const Rect u = ur->resolve(parentUnits);
    r = Rect{u.min * scale, u.max * scale};
    ur->setScreenRect(r);
  }
  // A false result skips the children of this object only; its siblings are still visited.
  if (!fn(o, r)) return;
  for (Transform* ch : o.transform().children()) walk(ch->gameObject(), r, scale, fn);
}

template <class F>
void walkCanvas(Canvas& c, F&& fn) {
  const Vec2 screen = UI::screenSize();
  const float s = c.scaleFor(screen);
  // The canvas object itself gets the whole screen, whatever UIRect it may carry.
  const Rect root{{0, 0}, screen};
  if (!fn(c.gameObject(), root)) return;
  for (Transform* ch : c.gameObject().transform().children()) walk(ch->gameObject(), root, s, fn);
}

void ensureLayout() {
  if (st().layoutFrame != Time::frameCount()) UI::layout();
}

UIWidget* handlerFor(UIWidget* hit) {
  if (!hit) return nullptr;
  if (hit->handlesPointer()) return hit;
  // Climbs from the widget that was hit, so a press on a label inside a button reaches the button.
  // The search begins with the other widgets of the same object and ends at the nearest object
  // with a canvas, so a press does not pass to an outer one.
  for (Object* o = &hit->gameObject(); o; o = o->parent()) {
    for (auto& c : o->components()) {
      auto* w = dynamic_cast<UIWidget*>(c.get());
      if (w && w->isActiveAndEnabled() && w->handlesPointer()) return w;
    }
    if (o->getComponent<Canvas>()) break;
  }
  return nullptr;
}

void press(int64_t id, Vec2 pos) {
  UIWidget* w = UI::pointerTarget(pos);
  if (id == -1) st().mousePressTarget = Ref<Component>(w);
  if (!w) return;
  // Stored before pointerDown(), so code called from there already finds the pointer captured.
  st().captures.push_back({id, Ref<Component>(w), pos});
  UIPointer p{id, pos, {0, 0}};
  w->pointerDown(p);
}

Capture* captureOf(int64_t id) {
  for (auto& c : st().captures)
    if (c.id == id) return &c;
  return nullptr;
}

void drag(int64_t id, Vec2 pos) {
  Capture* c = captureOf(id);
  if (!c || pos == c->last) return;
  const Vec2 delta = pos - c->last;
  // Updated before the handler runs. The handler may change the list of captures, so c must not be
  // used after pointerDrag().
  c->last = pos;
  if (auto* w = static_cast<UIWidget*>(c->widget.get())) w->pointerDrag(UIPointer{id, pos, delta});
}

void release(int64_t id, Vec2 pos, bool cancelled) {
  auto& caps = st().captures;
  auto it = std::find_if(caps.begin(), caps.end(), [&](const Capture& c) { return c.id == id; });
  if (it == caps.end()) return;
  // Copies what is needed and erases the capture before any handler runs, since a handler may
  // change the list and make the iterator invalid.
  Ref<Component> wref = it->widget;
  const Vec2 last = it->last;
  caps.erase(it);
  auto* w = static_cast<UIWidget*>(wref.get());
  if (!w) return;
  // Delivers the last stretch of motion, so the widget ends up at the point where the finger was
  // lifted.
  if (pos != last) w->pointerDrag(UIPointer{id, pos, pos - last});
  const bool inside = !cancelled && UI::pointerTarget(pos) == w;
  w->pointerUp(UIPointer{id, pos, {0, 0}}, inside);
}

}  // namespace

Vec2 UI::screenSize() {
  // Both sides must be positive for the override to apply, so setting (0, 0) returns to the window
  // size. With no window size either, the default is used.
  if (st().override.x > 0 && st().override.y > 0) return st().override;
  const int w = Input::windowWidth(), h = Input::windowHeight();
  if (w > 0 && h > 0) return {static_cast<float>(w), static_cast<float>(h)};
  return kDefaultScreen;
}

void UI::setScreenSizeOverride(Vec2 px) {
  st().override = px;
  // Makes the next ensureLayout() work again even within the same frame, as the rectangles were
  // resolved for the old size.
  st().layoutFrame = ~0ull;
}

void UI::layout() {
  st().layoutFrame = Time::frameCount();
  // The callback has nothing to do: the walk itself stores each rectangle in its UIRect.
  for (Canvas* c : Canvas::sorted()) walkCanvas(*c, [](Object&, const Rect&) { return true; });
}

UIWidget* UI::hitTest(Vec2 px) {
  ensureLayout();
  const auto canvases = Canvas::sorted();
  // Highest sort order first; within a canvas the last widget drawn under the point wins.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* c = *it;
    if (!c->raycastEnabled) continue;
    UIWidget* hit = nullptr;
    walkCanvas(*c, [&](Object& o, const Rect& r) {
      for (auto& comp : o.components()) {
        auto* w = dynamic_cast<UIWidget*>(comp.get());
        if (!w || !w->enabled() || !w->raycastTarget) continue;
        // Keeps going after a match because a later widget is drawn on top. The children are
        // visited whatever the parent's rectangle is, so a child that sticks out of its parent can
        // still be hit.
        if (r.contains(px)) hit = w;
      }
      return true;
    });
    if (hit) return hit;
  }
  return nullptr;
}

UIWidget* UI::pointerTarget(Vec2 px) {
  return handlerFor(hitTest(px));
}

bool UI::click(std::string_view path) {
  Object* o = World::instance().findPath(path);
  if (!o) {
    Log::warning("UI click: no object at '" + std::string(path) + "'");
    return false;
  }
  return click(*o);
}

namespace {
std::function<void(const std::string&)>& clickObserver() {
  static std::function<void(const std::string&)> f;
  return f;
}
}  // namespace

void UI::setClickObserver(std::function<void(const std::string& path)> observer) {
  clickObserver() = std::move(observer);
}

bool UI::click(Object& o) {
  // Told before the checks, so the observer also hears of clicks that are then refused.
  if (clickObserver()) clickObserver()(o.path());
  if (!o.activeInHierarchy()) {
    Log::warning("UI click: '" + o.path() + "' is not active");
    return false;
  }
  if (auto* b = o.getComponent<UIButton>()) {
    if (!b->interactable || !b->enabled()) {
      Log::warning("UI click: button '" + o.path() + "' is not interactable");
      return false;
    }
    return b->click();
  }
  if (auto* t = o.getComponent<UIToggle>()) {
    if (!t->click()) {
      Log::warning("UI click: toggle '" + o.path() + "' is not interactable");
      return false;
    }
    return true;
  }
  if (auto* tb = o.getComponent<TouchButton>()) {
    // Only queues a tap, which game code sees after the next TouchInput::sample().
    TouchInput::tap(tb->buttonName);
    return true;
  }
  Log::warning("UI click: '" + o.path() + "' has no button, toggle or touch button");
  return false;
}

UIWidget* UI::mousePressTarget() { return static_cast<UIWidget*>(st().mousePressTarget.get()); }

bool UI::isPointerCaptured(long long id) {
  Capture* c = captureOf(id);
  // False as well when the widget is gone but its capture has not been dropped yet.
  return c && c->widget;
}

void UI::processPointers() {
  ensureLayout();
  st().mousePressTarget.reset();
  for (const Touch& t : Input::touches()) {
    switch (t.phase) {
      case TouchPhase::Began:
        press(t.id, t.position);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        drag(t.id, t.position);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        // A finger put down and lifted between two frames still presses what it touched.
        if (t.began) press(t.id, t.position);
        release(t.id, t.position, t.phase == TouchPhase::Canceled);
        break;
    }
  }
  // The mouse is a simulated finger (id -1) while the cursor is free.
  constexpr int64_t kMouse = -1;
  // A press and a drag exclude each other, but the release is tested separately, so a click that
  // starts and ends within one frame gets both its press and its release. If the cursor is
  // captured in mid-press, the press is ended as cancelled.
  if (!Input::mouseCaptured()) {
    const Vec2 m = Input::mousePosition();
    if (Input::mouseButtonDown(0))
      press(kMouse, m);
    else if (Input::mouseButton(0))
      drag(kMouse, m);
    if (Input::mouseButtonUp(0)) release(kMouse, m, false);
  } else if (captureOf(kMouse)) {
    release(kMouse, Input::mousePosition(), true);
  }
  // Drop captures of widgets that went away (they get no release).
  auto& caps = st().captures;
  caps.erase(std::remove_if(caps.begin(), caps.end(),
                            [](const Capture& c) {
                              auto* w = static_cast<UIWidget*>(c.widget.get());
                              return !w || !w->isActiveAndEnabled();
                            }),
             caps.end());
}

void UI::releasePointers() {
  // The list is taken over first, so a pointerUp() that changes the captures does not disturb the
  // loop. Each widget gets its release at the last known position, marked as not inside.
  auto caps = std::move(st().captures);
  st().captures.clear();
  for (auto& c : caps)
    if (auto* w = static_cast<UIWidget*>(c.widget.get()))
      w->pointerUp(UIPointer{c.id, c.last, {0, 0}}, false);
}

void UI::setDrawingEnabled(bool on) {
  // Only stores the flag; buildDrawLists() does its work whatever the value.
  st().drawing = on;
}
bool UI::drawingEnabled() {
  return st().drawing;
}

int UI::buildDrawLists(float dt) {
  ImGuiLayer& gui = ImGuiLayer::instance();
  const Vec2 screen = screenSize();
  gui.newFrame(screen.x, screen.y, dt);
  ImDrawList* list = gui.drawList();
  if (!list) return 0;
  // Calls layout() outright, since objects may have moved after this frame's earlier layout.
  layout();
  for (Canvas* c : Canvas::sorted()) {
    UIPainter painter(list, c->scaleFor(screen));
    // Opacity of fading panels multiplies down the tree: track it per depth.
    std::vector<std::pair<const Object*, float>> alphaStack;
    walkCanvas(*c, [&](Object& o, const Rect& r) {
      // Drops entries until the top one is above this object in the tree. A panel at 0.5 with a
      // child at 0.5 draws the child at 0.25; for the child's sibling the child is popped and 0.5
      // applies again.
      while (!alphaStack.empty() && !o.transform().isChildOf(alphaStack.back().first->transform()))
        alphaStack.pop_back();
      float a = alphaStack.empty() ? 1.0f : alphaStack.back().second;
      Rect rr = r;
      if (auto* pa = o.getComponent<PanelAnimator>(); pa && pa->isActiveAndEnabled()) {
        a *= pa->alpha();
        if (pa->scale() != 1) {
          // Scales about the centre: 200 by 100 at 0.5 becomes 100 by 50 in the same place. Only
          // the rectangle this object draws into changes; the layout keeps r.
          const Vec2 ctr = r.center(), half = r.size() * 0.5f * pa->scale();
          rr = Rect{ctr - half, ctr + half};
        }
      }
      alphaStack.emplace_back(&o, a);
      if (a <= 0.003f) return false;  // fully faded: skip the subtree
      painter.setAlpha(a);
      for (auto& comp : o.components()) {
        auto* w = dynamic_cast<UIWidget*>(comp.get());
        if (w && w->enabled()) w->draw(painter, rr);
      }
      return true;
    });
  }
  ImDrawData* data = gui.endFrame();
  int cmds = 0;  // vertices built
  if (data)
    for (int i = 0; i < data->CmdListsCount; ++i) cmds += data->CmdLists[i]->VtxBuffer.Size;
  return cmds;
}

}  // namespace eng
