#pragma once
// Where a frame's time goes: wall-clock milliseconds per section (the engine's own phases and each
// module by name), summed within a frame and kept over frames for a mean and a 95th percentile.
// Off by default; when off, timing a section costs one branch.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class FrameProfiler {
 public:
  struct Stat {
    std::string name;
    double meanMs = 0;  // over every profiled frame
    double p95Ms = 0;   // over the most recent frames (up to kHistory)
    double lastMs = 0;  // the last closed frame
  };
  static constexpr size_t kHistory = 3600;  // frames kept for percentiles (a minute at 60 Hz)

  static FrameProfiler& instance();

  void setEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }
  // Index of a section, created on first use; stable until reset().
  int section(std::string_view name);
  void add(int section, double ms);
  // Closes the frame: this frame's sums join the history and "frame" gets the whole frame's time.
  void endFrame(double frameMs);
  uint64_t frames() const { return frames_; }
  // Sections in the order they were first used; "frame" first.
  std::vector<Stat> stats() const;
  // Per-frame counters that a renderer reports (draw calls, triangles): kept as last and peak.
  void setCounter(std::string_view name, double value);
  struct Counter {
    std::string name;
    double last = 0, peak = 0;
  };
  const std::vector<Counter>& counters() const { return counters_; }
  void reset();
  // Changes at every reset(), so that callers caching section indices know to look them up again.
  uint32_t generation() const { return generation_; }

 private:
  struct Section {
    std::string name;
    double current = 0, total = 0;
    std::vector<float> history;  // ring of per-frame sums
  };
  bool enabled_ = false;
  uint32_t generation_ = 0;
  uint64_t frames_ = 0;
  std::vector<Section> sections_;
  std::vector<Counter> counters_;
};

// Times a scope into a section while the profiler is on.
class ProfileScope {
 public:
  explicit ProfileScope(int section) : section_(FrameProfiler::instance().enabled() ? section : -1) {
    if (section_ >= 0) start_ = std::chrono::steady_clock::now();
  }
  ~ProfileScope() {
    if (section_ < 0) return;
    const auto end = std::chrono::steady_clock::now();
    FrameProfiler::instance().add(section_, std::chrono::duration<double, std::milli>(end - start_).count());
  }
  ProfileScope(const ProfileScope&) = delete;
  ProfileScope& operator=(const ProfileScope&) = delete;

 private:
  int section_;
  std::chrono::steady_clock::time_point start_{};
};

}  // namespace eng
