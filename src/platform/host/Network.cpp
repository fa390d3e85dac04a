/*
 * Decides whether the game counts as online. An override set in code wins, then the environment
 * variable, and only then are the machine's interfaces asked. The interface answer is cached in
 * file-level variables, while the two settings are looked up on every call and so take effect at
 * once.
 */
#include "platform/host/Network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/StateReset.h"

namespace eng {
namespace {
std::optional<bool> g_override;
bool g_cached = false;
std::chrono::steady_clock::time_point g_checked{};
bool g_haveCache = false;

std::optional<bool> fromEnvironment() {
  const char* v = std::getenv("TORVANE_NETWORK");
  if (!v || !*v) return std::nullopt;
  const std::string s(v);
  if (s == "online") return true;
  if (s == "offline") return false;
  // The variable is read on each query, so the warning is given once only.
  static bool warned = false;
  if (!warned) {
    warned = true;
    Log::warning("TORVANE_NETWORK='" + s + "' is neither online nor offline; ignored");
  }
  return std::nullopt;
}
}  // namespace

bool Network::interfacesUp() {
  const auto now = std::chrono::steady_clock::now();
  // The separate flag is needed because g_checked starts at the clock's epoch, which may lie less
  // than a second back just after boot.
  if (g_haveCache && now - g_checked < std::chrono::seconds(1)) return g_cached;
  bool up = false;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    for (ifaddrs* i = list; i; i = i->ifa_next) {
      // getifaddrs can list an interface without an address, with a null pointer here.
      if (!i->ifa_addr) continue;
      const int fam = i->ifa_addr->sa_family;
      if (fam != AF_INET && fam != AF_INET6) continue;
      const unsigned f = i->ifa_flags;
      if ((f & IFF_UP) && (f & IFF_RUNNING) && !(f & IFF_LOOPBACK)) {
        up = true;
        break;
      }
    }
    // Reached after the break too, so the list is freed on every path.
    freeifaddrs(list);
  }
  g_cached = up;
  g_checked = now;
  g_haveCache = true;
  return up;
}

bool Network::reachable() {
  if (g_override) return *g_override;
  if (auto e = fromEnvironment()) return *e;
  return interfacesUp();
}

void Network::setOverride(std::optional<bool> online) {
  g_override = online;
}
std::optional<bool> Network::override() {
  return g_override ? g_override : fromEnvironment();
}

namespace {
[[maybe_unused]] const bool kReset = addStateReset([] { Network::setOverride(std::nullopt); });
}  // namespace

}  // namespace eng
