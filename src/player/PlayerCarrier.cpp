/*
 * Registers a marker component that has no fields to describe.
 */
#include "player/PlayerCarrier.h"

TORVANE_REGISTER_COMPONENT(PlayerCarrier)

void PlayerCarrier::describe(eng::ClassBuilder<PlayerCarrier>&) {}
