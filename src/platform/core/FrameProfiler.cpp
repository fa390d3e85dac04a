/*
 * Collects milliseconds per named section during a frame and files them into history when the
 * frame closes. Scopes call add with an index obtained from section(), endFrame moves the sums
 * into totals and rings, and stats() works out its figures from those on demand. Indices die at
 * reset(), which raises the generation so that holders can notice.
 */
#include "platform/core/FrameProfiler.h"

#include <algorithm>

namespace eng {

FrameProfiler& FrameProfiler::instance() {
  static FrameProfiler p;
  return p;
}

int FrameProfiler::section(std::string_view name) {
  if (sections_.empty()) sections_.push_back({"frame", 0, 0, {}});
  for (size_t i = 0; i < sections_.size(); ++i)
    if (sections_[i].name == name) return static_cast<int>(i);
  sections_.push_back({std::string(name), 0, 0, {}});
  // Zeros stand for the frames before the section existed, so its ring lines up with the others.
  sections_.back().history.assign(std::min<uint64_t>(frames_, kHistory), 0.0f);
  return static_cast<int>(sections_.size() - 1);
}

void FrameProfiler::add(int s, double ms) {
  // Ignores -1 and indices past the end; repeated calls within a frame add up.
  if (s >= 0 && static_cast<size_t>(s) < sections_.size()) sections_[s].current += ms;
}

void FrameProfiler::endFrame(double frameMs) {
  if (sections_.empty()) section("frame");
  sections_[0].current = frameMs;
  // While the ring fills, push_back lands on this same slot; frame 3600 then overwrites slot 0.
  const size_t slot = frames_ % kHistory;
  for (Section& s : sections_) {
    s.total += s.current;
    if (s.history.size() < kHistory) s.history.push_back(static_cast<float>(s.current));
    else s.history[slot] = static_cast<float>(s.current);
    s.current = 0;
  }
  ++frames_;
}

std::vector<FrameProfiler::Stat> FrameProfiler::stats() const {
  std::vector<Stat> out;
  for (const Section& s : sections_) {
    Stat st;
    st.name = s.name;
    if (frames_ > 0) st.meanMs = s.total / static_cast<double>(frames_);
    if (!s.history.empty()) {
      // A copy, because nth_element reorders its input and the ring must keep frame order.
      std::vector<float> sorted = s.history;
      // Ten samples give index 9; the cap keeps the index inside the list.
      const size_t k = std::min(sorted.size() - 1, static_cast<size_t>(0.95 * static_cast<double>(sorted.size())));
      std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(k), sorted.end());
      st.p95Ms = sorted[k];
      // In a full ring the newest value sits one slot behind the next write: after 3601 frames,
      // that is slot 0.
      st.lastMs = s.history.size() < kHistory ? s.history.back() : s.history[(frames_ + kHistory - 1) % kHistory];
    }
    out.push_back(std::move(st));
  }
  return out;
}

void FrameProfiler::setCounter(std::string_view name, double value) {
  for (Counter& c : counters_)
    if (c.name == name) {
      c.last = value;
      c.peak = std::max(c.peak, value);
      return;
    }
  // The peak starts at the first value, not at zero.
  counters_.push_back({std::string(name), value, value});
}

void FrameProfiler::reset() {
  ++generation_;
  frames_ = 0;
  sections_.clear();
  counters_.clear();
}

}  // namespace eng
