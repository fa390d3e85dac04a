// The profiler sums a section within a frame and keeps mean and 95th percentile over frames.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/FrameProfiler.h"

namespace {

// The result points into the list passed in, so that list must outlive it. Passing a temporary is
// fine only for a null test within the same statement.
const eng::FrameProfiler::Stat* find(const std::vector<eng::FrameProfiler::Stat>& s, const std::string& n) {
  for (const auto& x : s)
    if (x.name == n) return &x;
  return nullptr;
}

// Section sums run 1 to 100, so their mean is 50.5, and frame times of 2f average 101. The
// percentile of 96 is the value at zero-based index 95 of the sorted sums.
TEST(FrameProfiler, SumsWithinAFrameAndKeepsMeanAndPercentileOverFrames) {
  eng::FrameProfiler& p = eng::FrameProfiler::instance();
  p.reset();
  const int a = p.section("a");
  for (int f = 1; f <= 100; ++f) {
    p.add(a, f * 0.5);  // two samples a frame: the frame's sum is f
    p.add(a, f * 0.5);
    p.endFrame(2.0 * f);
  }
  auto stats = p.stats();
  ASSERT_EQ(stats.front().name, "frame");
  const auto* s = find(stats, "a");
  ASSERT_TRUE(s);
  EXPECT_DOUBLE_EQ(s->meanMs, 50.5);
  EXPECT_DOUBLE_EQ(s->p95Ms, 96);
  EXPECT_DOUBLE_EQ(s->lastMs, 100);
  EXPECT_DOUBLE_EQ(find(stats, "frame")->meanMs, 101);
  p.reset();
  EXPECT_TRUE(p.stats().empty());
}

TEST(FrameProfiler, TheEngineTimesItsPhasesOnlyWhileEnabled) {
  eng::FrameProfiler& p = eng::FrameProfiler::instance();
  p.reset();
  eng::Engine engine;
  engine.frame(1.0f / 60);
  // The frame above ran with the profiler off, so it must not be counted.
  EXPECT_EQ(p.frames(), 0u);
  p.setEnabled(true);
  for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
  // The profiler is one shared instance, so it is switched off and later reset for the tests that
  // follow.
  p.setEnabled(false);
  EXPECT_EQ(p.frames(), 3u);
  for (const char* phase : {"fixed update", "update", "routines", "late update", "interface", "end of frame"})
    EXPECT_TRUE(find(p.stats(), phase)) << phase;
  p.reset();
}

}  // namespace
