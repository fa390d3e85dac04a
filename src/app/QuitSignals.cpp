#include "app/QuitSignals.h"

#include <csignal>
#include <initializer_list>

namespace torvane {
namespace {
volatile std::sig_atomic_t g_signal = 0;

// A second signal while the first is being handled ends the process at once (a stuck quit).
extern "C" void onQuitSignal(int sig) {
  if (g_signal != 0) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    return;
  }
  g_signal = sig;
}
}  // namespace

void installQuitSignals() {
  struct sigaction sa {};
  sa.sa_handler = onQuitSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocking call returns, the loop sees the flag
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

int quitSignal() {
  return g_signal;
}

}  // namespace torvane
