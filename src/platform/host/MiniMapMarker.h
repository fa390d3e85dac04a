#pragma once
// A mark on the mini-map for this object (an objective, an enemy, a mine, a pick-up).
// hide() stops drawing it; remove() takes it off the map for good (the game destroys the object
// itself later).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

enum class MiniMapIcon { Dot, Enemy, Objective, Bomb, Computer, Mine, Health, Ammo, Ally, Star };

class MiniMapMarker : public Component {
  TORVANE_COMPONENT(MiniMapMarker, Component)
 public:
  MiniMapIcon icon = MiniMapIcon::Dot;
  Color color{1, 0.25f, 0.2f, 1};
  float size = 14;
  bool visible = true;
  bool clampToEdge = false;

  static void describe(ClassBuilder<MiniMapMarker>& c);
  void onEnable() override;
  void onDisable() override;
  void hide() { visible = false; }
  void show() {
    if (!removed_) visible = true;
  }
  void remove();
  bool removed() const { return removed_; }
  void Hide() { hide(); }
  void Show() { show(); }
  void Remove() { remove(); }

  // Markers on the map (enabled, active, not removed).
  static const std::vector<MiniMapMarker*>& all();

 private:
  bool removed_ = false;
};

}  // namespace eng

#include "platform/core/Reflection.h"
TORVANE_ENUM(eng::MiniMapIcon, "dot", "enemy", "objective", "bomb", "computer", "mine", "health", "ammo",
             "ally", "star")
