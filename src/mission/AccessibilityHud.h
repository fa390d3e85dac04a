#pragma once
// The mission HUD's accessibility layer, on the HUD canvas: sizes the canvas by the player's HUD
// scale, paints the health bar and the mini-map's marks in the colour-blind-safe palette when it is
// chosen, and shows captions of sounds the player may not hear or see (voice cues, threats out of
// view), each with a marker pointing at its source: "<" to the left, ">" to the right, "^" ahead,
// "v" behind.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class AccessibilityHud : public eng::Component {
  TORVANE_COMPONENT(AccessibilityHud, eng::Component)

 public:
  eng::Ref<eng::Object> healthBar;
  eng::Ref<eng::Object> healthBarLow;
  eng::Ref<eng::Object> captionLabel;
  eng::Color safeHealthy{0.34f, 0.71f, 0.91f, 1};
  eng::Color safeLow{0.9f, 0.62f, 0, 0.8f};
  std::vector<eng::Color> safeIcons;
  float captionSeconds = 3;
  int maxCaptions = 3;
  float repeatSeconds = 2;

  static void describe(eng::ClassBuilder<AccessibilityHud>& c);
  void start() override;
  void update() override;
  void onDestroy() override;

  // Captions a sound from a point in the world (when captions are on and a HUD is up).
  static void caption(const std::string& text, const eng::Vec3& source);
  // Captions a threat within `distance` metres of the view that the player cannot see: behind the
  // camera's plane.
  static void threatBehind(const std::string& text, const eng::Vec3& source, float distance);
  // The direction marker of a source seen from a viewer at `at` looking along `forward`.
  static const char* marker(const eng::Vec3& at, const eng::Vec3& forward, const eng::Vec3& right,
                            const eng::Vec3& source);
  // The captions' text as shown now (tests).
  std::string shownText() const;

 private:
  struct Line {
    std::string text;
    eng::Vec3 source;
    float until;
  };
  std::vector<Line> lines_;
  void add(const std::string& text, const eng::Vec3& source);
  void refresh();
};
