/*
 * Lets mission code post captions through static calls that reach the running HUD by a shared
 * pointer, and applies the player's accessibility options once, when the HUD starts. caption and
 * threatBehind filter a request and hand it to add, which renews or appends a timed line. update
 * drops expired lines and rewrites the label. Requests made before start or after onDestroy are
 * dropped.
 */
#include "mission/AccessibilityHud.h"

#include <algorithm>
#include <cmath>

#include "mission/MissionUi.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/host/MiniMapView.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "profile/AccessOptions.h"

TORVANE_REGISTER_COMPONENT(AccessibilityHud)

namespace {
// The HUD started last, or null; returned by reference so that start and onDestroy can assign it.
AccessibilityHud*& current() {
  static AccessibilityHud* hud = nullptr;
  return hud;
}
}  // namespace

void AccessibilityHud::describe(eng::ClassBuilder<AccessibilityHud>& c) {
  c.field("healthBar", &AccessibilityHud::healthBar, "image of the health bar's fill");
  c.field("healthBarLow", &AccessibilityHud::healthBarLow, "image of the low-health bar");
  c.field("captionLabel", &AccessibilityHud::captionLabel, "text that shows the captions");
  c.field("safeHealthy", &AccessibilityHud::safeHealthy, "health bar colour in the colour-blind palette");
  c.field("safeLow", &AccessibilityHud::safeLow, "low-health bar colour in the colour-blind palette");
  c.field("safeIcons", &AccessibilityHud::safeIcons, "mini-map colours by icon in the colour-blind palette");
  c.field("captionSeconds", &AccessibilityHud::captionSeconds, "how long a caption stays")
      .unit("s")
      .range(0.5, 30);
  c.field("maxCaptions", &AccessibilityHud::maxCaptions, "captions shown at once (the oldest goes first)")
      .range(1, 8);
  c.field("repeatSeconds", &AccessibilityHud::repeatSeconds, "a repeat within this time renews the caption")
      .range(0, 30);
}

void AccessibilityHud::start() {
  current() = this;
  if (auto* canvas = getComponent<eng::Canvas>()) canvas->scale = AccessOptions::hudScale();
  const bool safe = AccessOptions::colourBlind();
  if (safe) {
    MissionUi::setImageColor(healthBar, safeHealthy);
    MissionUi::setImageColor(healthBarLow, safeLow);
  }
  // Called for both palettes, with an empty list for the standard one; the bars above are
  // recoloured only for the colour-blind palette.
  eng::MiniMapView::setIconColors(safe ? safeIcons : std::vector<eng::Color>{});
  eng::RunReport::set("hud.scale", static_cast<double>(AccessOptions::hudScale()));
  eng::RunReport::set("hud.palette", std::string(safe ? "colour-blind" : "standard"));
  refresh();
}

void AccessibilityHud::onDestroy() {
  // A newer HUD may already have registered itself, and destroying an older one must not
  // unregister it.
  if (current() == this) current() = nullptr;
}

void AccessibilityHud::caption(const std::string& text, const eng::Vec3& source) {
  if (!AccessOptions::captions() || !current()) return;
  current()->add(text, source);
}

void AccessibilityHud::threatBehind(const std::string& text, const eng::Vec3& source, float distance) {
  if (!AccessOptions::captions() || !current()) return;
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  // A negative dot product with the view direction puts the source behind the camera; one exactly
  // on the camera's plane gets no caption.
  const eng::Vec3 d = source - cam->transform().position();
  if (glm::length(d) > distance || glm::dot(d, cam->transform().forward()) >= 0) return;
  current()->add(text, source);
}

void AccessibilityHud::add(const std::string& text, const eng::Vec3& source) {
  const float now = eng::Time::time();
  // until - captionSeconds is when the line was last posted. With 3 s shown and 2 s for repeats, a
  // line posted at 10 has until = 13: the same text at 11.5 renews it to 14.5, while at 12.5 it
  // becomes a second line.
  for (Line& l : lines_)
    if (l.text == text && l.until - captionSeconds + repeatSeconds > now) {
      l.source = source;
      l.until = now + captionSeconds;
      refresh();
      return;
    }
  // New lines go to the back, so trimming from the front removes the earliest added. The limit is
  // held to at least 1, which keeps the new line.
  lines_.push_back({text, source, now + captionSeconds});
  while (static_cast<int>(lines_.size()) > std::max(1, maxCaptions)) lines_.erase(lines_.begin());
  eng::RunReport::count("access.captions_shown");
  eng::RunReport::set("access.last_caption", text);
  refresh();
}

const char* AccessibilityHud::marker(const eng::Vec3& at, const eng::Vec3& forward, const eng::Vec3& right,
                                     const eng::Vec3& source) {
  // On the ground plane: a quarter circle each way counts as ahead or behind.
  eng::Vec2 f{forward.x, forward.z}, r{right.x, right.z}, d{source.x - at.x, source.z - at.z};
  // Looking straight up or down, or a source directly overhead, leaves no ground direction to
  // normalize.
  if (glm::length(f) < 1e-5f || glm::length(d) < 1e-5f) return "^";
  d = glm::normalize(d);
  // The cosine of the angle to the source, compared with cos 45 degrees. Facing +z with +x to the
  // right, an offset of (3, 0, 4) gives 0.8 and "^"; (4, 0, 3) gives 0.6 and then ">".
  const float ahead = glm::dot(glm::normalize(f), d);
  if (ahead >= 0.7071f) return "^";
  if (ahead <= -0.7071f) return "v";
  return glm::dot(r, d) > 0 ? ">" : "<";
}

std::string AccessibilityHud::shownText() const {
  eng::Camera* cam = eng::Camera::main();
  const eng::Vec3 at = cam ? cam->transform().position() : eng::Vec3(0);
  const eng::Vec3 fw = cam ? cam->transform().forward() : eng::Vec3(0, 0, 1);
  const eng::Vec3 rt = cam ? cam->transform().right() : eng::Vec3(1, 0, 0);
  std::string s;
  for (const Line& l : lines_) {
    if (!s.empty()) s += '\n';
    s += std::string(marker(at, fw, rt, l.source)) + "  " + l.text;
  }
  return s;
}

void AccessibilityHud::refresh() {
  MissionUi::setText(captionLabel, shownText());
}

void AccessibilityHud::update() {
  if (lines_.empty()) return;
  const float now = eng::Time::time();
  // When the last line expires, the refresh below still runs once and empties the label; later
  // frames return early.
  std::erase_if(lines_, [now](const Line& l) { return l.until <= now; });
  refresh();  // the markers follow the player's turning
}
