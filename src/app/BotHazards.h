#pragma once
// What the autoplay bot knows about the dangers of a level, read from the scene as a player reads
// the screen: it keeps away from bombers, mines, gas and pits, never fires where a bomber could
// take the shot, and fires at an explosive barrel when a group of zombies stands next to it.
#include "platform/core/Math.h"

namespace torvane {

// One frame's plan of the bot, adjusted by avoidHazards.
struct BotPlan {
  eng::Vec3 pos{0};       // the player's feet
  eng::Vec3 eye{0};       // the camera
  eng::Vec3 aimPoint{0};  // what it aims at
  bool visible = false;   // aimPoint is in sight: it stands and shoots
  eng::Vec3 lookDir{0};   // where it looks, and walks when it moves
  bool move = false;      // walks forward
  bool backOff = false;   // steps back
  bool holdFire = false;  // a bomber is near the line of fire
  float strafe = 0;       // sideways step to get free (-1 left .. 1 right)
  eng::Vec3 right{1, 0, 0};  // the view's right
};

void avoidHazards(BotPlan& plan);
// Whether a step from `pos` along `dir` (on the ground) leads into a danger's margin: the combat
// moves toward or away from a soldier are checked with it.
bool stepIntoDanger(const eng::Vec3& pos, const eng::Vec3& dir);

}  // namespace torvane
