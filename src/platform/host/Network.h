#pragma once
// Network reachability from the machine's interfaces: reachable when any interface other than
// loopback is up and running with an address. A setting forces it: Network::setOverride, or the
// environment variable TORVANE_NETWORK=online|offline (read when no override is set).
#include <optional>

namespace eng {

class Network {
 public:
  static bool reachable();
  static void setOverride(std::optional<bool> online);
  static std::optional<bool> override();
  // What the interfaces say, ignoring any override (re-read at most once per real second).
  static bool interfacesUp();
};

}  // namespace eng
