/*
 * Registers the ladder marker; the type adds no behaviour itself.
 */
#include "player/LadderZone.h"

TORVANE_REGISTER_COMPONENT(LadderZone)
