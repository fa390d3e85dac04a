#include "profile/PlayerPref.h"

#include <utility>

void PlayerPref::resetToInitial() {
#define TORVANE_PLAYERPREF_RESET(type, name, initial, meaning) \
  {                                                            \
    type fresh = initial;                                      \
    name = std::move(fresh);                                   \
  }
  TORVANE_PLAYERPREF_FIELDS(TORVANE_PLAYERPREF_RESET)
#undef TORVANE_PLAYERPREF_RESET
}
