/*
 * Puts every PlayerPref field back to the initial value given in the shared field list, and
 * registers that reset with the engine's state-reset list during static initialisation.
 */
#include "profile/PlayerPref.h"

#include <utility>

#include "platform/core/StateReset.h"

void PlayerPref::resetToInitial() {
#define TORVANE_PLAYERPREF_RESET(type, name, initial, meaning) \
  {                                                            \
    type fresh = initial;                                      \
    name = std::move(fresh);                                   \
  }
  TORVANE_PLAYERPREF_FIELDS(TORVANE_PLAYERPREF_RESET)
#undef TORVANE_PLAYERPREF_RESET
}

namespace {
[[maybe_unused]] const bool kReset = eng::addStateReset([] { PlayerPref::resetToInitial(); });
}  // namespace
