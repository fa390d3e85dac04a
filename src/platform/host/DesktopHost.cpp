/*
 * Plays a rewarded video as an overlay of UI objects built on demand. A "ShowVideoAD" call opens
 * it, frame() counts the remaining seconds down, and finish() takes it away, whether the time ran
 * out, the close button was pressed or another request came in. Only the first of these posts an
 * answer to the game. The overlay handle doubles as the playing state, so open() has to set it and
 * finish() has to reset it.
 */
#include "platform/host/DesktopHost.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/host/Host.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"

namespace eng {
namespace {

// Above every canvas of the scenes: the video covers the game and takes every press.
constexpr int kOverlaySortOrder = 10000;

// The anchors, size and offset go straight into a new UIRect; the caller adds what is drawn.
Object* child(Object& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 size, Vec2 pos) {
  Object* o = World::instance().createEmpty(name, &parent.transform());
  auto* r = o->addComponent<UIRect>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->sizeDelta = size;
  r->anchoredPosition = pos;
  return o;
}

UIText* label(Object& o, const std::string& text, float size) {
  auto* t = o.addComponent<UIText>();
  t->text = text;
  t->fontSize = size;
  t->alignment = TextAlign::MiddleCenter;
  return t;
}

}  // namespace

DesktopHost::~DesktopHost() {
  if (Object* o = overlay_.get()) World::instance().destroy(o);
}

// Other methods are ignored here. A request without an argument plays video 0.
void DesktopHost::call(std::string_view method, std::optional<int> argument) {
  if (method == "ShowVideoAD") open(argument.value_or(0));
}

void DesktopHost::open(int id) {
  if (playing()) {
    // The phone plays one video at a time; a second request replaces the first, unpaid.
    Log::info("desktop host: video " + std::to_string(id_) + " replaced by video " + std::to_string(id));
    // Runs before id_ and the handles are overwritten, while they still refer to the old video.
    finish(false);
  }
  id_ = id;
  left_ = videoSeconds_;
  World& w = World::instance();
  Object* root = w.createEmpty("HostVideoOverlay");
  // Takes a root object, which createEmpty gives when called without a parent.
  w.dontDestroyOnLoad(root);
  auto* canvas = root->addComponent<Canvas>();
  canvas->sortOrder = kOverlaySortOrder;
  Object* dim = child(*root, "Dim", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* dimImage = dim->addComponent<UIImage>();
  dimImage->color = Color{0.02f, 0.02f, 0.05f, 0.96f};
  Object* title = child(*root, "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 60}, {0, -120});
  label(*title, "Rewarded video " + std::to_string(id) + " (stand-in)", 40);
  Object* count = child(*root, "Countdown", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 120}, {0, -10});
  // Left empty because showCountdown() fills it in before open() returns.
  label(*count, "", 96);
  Object* track = child(*root, "Track", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 16}, {0, 90});
  track->addComponent<UIImage>()->color = Color{0.2f, 0.2f, 0.25f, 1};
  // Same rectangle as the track, so the growing fill lines up with it.
  Object* bar = child(*root, "Progress", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 16}, {0, 90});
  auto* barImage = bar->addComponent<UIImage>();
  barImage->color = Color{0.95f, 0.62f, 0.18f, 1};
  barImage->fillAmount = 0;
  Object* hint = child(*root, "Hint", {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 40}, {0, 140});
  label(*hint, "Watch to the end for the reward; closing early pays nothing", 24);
  Object* close = child(*root, "Close", {1, 0}, {1, 0}, {64, 64}, {-56, 56});
  auto* button = close->addComponent<UIButton>();
  button->normalColor = Color{0.35f, 0.1f, 0.1f, 0.95f};
  button->addListener([this] { closeVideo(); });
  Object* cross = child(*close, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  label(*cross, "X", 34);
  overlay_ = root;
  countdown_ = count;
  progress_ = bar;
  // Needs countdown_ and progress_ set, as it finds its objects through them.
  showCountdown();
}

void DesktopHost::frame(float realDt) {
  if (!playing()) return;
  left_ -= realDt;
  if (left_ <= 0) {
    finish(true);
    return;
  }
  showCountdown();
}

// Rounds up, so the number stays at 1 or more while time is left. With 2.4 of 3 seconds left it
// shows 3, and the bar is filled to 1 - 2.4 / 3 = 0.2.
void DesktopHost::showCountdown() {
  if (Object* c = countdown_.get())
    if (auto* t = c->getComponent<UIText>()) t->text = std::to_string(static_cast<int>(std::ceil(left_)));
  if (Object* p = progress_.get())
    if (auto* img = p->getComponent<UIImage>())
      img->fillAmount = videoSeconds_ > 0 ? 1 - left_ / videoSeconds_ : 1;
}

void DesktopHost::closeVideo() {
  if (!playing()) return;
  Log::info("desktop host: video " + std::to_string(id_) + " closed early");
  finish(false);
}

void DesktopHost::finish(bool watched) {
  if (Object* o = overlay_.get()) World::instance().destroy(o);
  // World removes the overlay only at the end of the frame; resetting the handle makes playing()
  // false at once.
  overlay_.reset();
  countdown_.reset();
  progress_.reset();
  if (watched) {
    Log::info("desktop host: video " + std::to_string(id_) + " watched");
    answerVideo(std::to_string(id_));
  }
}

}  // namespace eng
