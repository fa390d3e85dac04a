#pragma once
// Screenshots taken when something happens in the game rather than at a time guessed beforehand
// (`--shot EVENT[+SECONDS]:FILE`, repeatable, needs a display): the picture of the first frame
// drawn SECONDS of game time after the report's "events.EVENT" was set (the fly-over reaching its
// last point is "flyover_end", the hand-over to the player "intro_end"). The run ends once every
// shot is written.
#include <vector>

#include "app/CommandLine.h"

namespace eng {
class Engine;
}

namespace torvane {

// The shots of the command line's --shot, taken in their order.
void installEventShots(eng::Engine& engine, std::vector<Options::Shot> shots);

}  // namespace torvane
