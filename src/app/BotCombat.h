#pragma once
// The bot against armed characters: which enemy to fight first (a soldier that is after the player
// before a distant zombie), which characters are friends, and how to keep out of a soldier's
// firing range, strafing when hurt. It reads the scene as a player reads the screen and moves only
// through what AutoplayBot injects into the touch-control layer.
#include "platform/core/Math.h"

namespace eng {
class Object;
}

namespace torvane {

// Allies (faction 1) and fallen soldiers are not enemies to the bot.
bool botIgnores(const eng::Object& o);

// The aim error and the cone the bot fires within (degrees) are kept within about the enemy's body
// width at its distance (a soldier's chest, a zombie's collider), times `share`, and never above
// `degrees`.
float botAimSpread(const eng::Object& target, float dist, float degrees, float share);


// Where on the enemy the bot aims, metres above its origin: a soldier low on the body, since the
// weapon's kick lifts the shot (a zombie where `usual` says).
float botAimHeight(const eng::Object& target, float usual);

// The enemy to fight: the nearest armed character that has the player as its target, when there is
// one within `threatRange` metres, else `nearest` (the nearest enemy of any kind); but `nearest`
// when it is at arm's length and nearer than that character.
eng::Object* botPickTarget(const eng::Vec3& from, eng::Object* nearest, eng::Object* player, float threatRange = 32);

struct BotMove {
  float forward = 0;  // -1 back .. 1 forward
  float strafe = 0;   // -1 left .. 1 right
  bool override = false;
};

// How to move against `target` seen at `dist` metres: soldiers are kept beyond their firing range
// (backing off when one comes closer), and with low health the bot also strafes to spoil their aim.
BotMove botCombatMove(const eng::Object& target, float dist, bool visible, const eng::Object& player, float now);

}  // namespace torvane
