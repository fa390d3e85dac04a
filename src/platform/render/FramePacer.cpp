#include "platform/render/FramePacer.h"

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "platform/core/Log.h"

namespace eng {
namespace {

struct State {
  int cap = FramePacer::kDisplayRate;
  int displayRate = 0;
  double deadline = -1;  // seconds on the steady clock; below 0 before the first frame
};

State& st() {
  static State s;
  return s;
}

double nowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void FramePacer::setCap(int fps) {
  if (fps != kDisplayRate && (fps < 1 || fps > 1000)) {
    Log::warning("frame pacing: refused a cap of " + std::to_string(fps) + " frames a second");
    return;
  }
  st().cap = fps;
  st().deadline = -1;  // applied from the next frame on
}

int FramePacer::cap() {
  return st().cap;
}

void FramePacer::setDisplayRate(int hz) {
  st().displayRate = hz > 0 && hz <= 1000 ? hz : 0;
}

int FramePacer::displayRate() {
  return st().displayRate;
}

double FramePacer::interval() {
  const State& s = st();
  const int rate = s.cap != kDisplayRate ? s.cap : s.displayRate > 0 ? s.displayRate : kFallbackRate;
  return 1.0 / rate;
}

double FramePacer::sleepBefore(double now, double& deadline, double interval) {
  if (deadline < 0 || now - deadline > interval) {
    // The first frame, or one that overran by more than a frame: count from now.
    deadline = now;
    return 0;
  }
  deadline += interval;
  return deadline > now ? deadline - now : 0;
}

double FramePacer::waitForNextFrame() {
  const double sleep = sleepBefore(nowSeconds(), st().deadline, interval());
  if (sleep > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
  return sleep;
}

void FramePacer::reset() {
  st() = State{};
}

}  // namespace eng
