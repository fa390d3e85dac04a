// Frame pacing: the waiting rule, the caps it takes, and a real wait that sleeps to the cap.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/render/FramePacer.h"

namespace {

using eng::FramePacer;

TEST(FramePacer, EachFrameIsDueOneIntervalAfterTheLastAndALateOneStartsAfresh) {
  const double iv = 1.0 / 30;
  struct Step {
    double now, sleep, deadlineAfter;
  };
  // The frame's work took 10 ms, then 30 ms, then ran late by a whole frame, then 5 ms.
  const Step steps[] = {{1.000, 0, 1.000},
                        {1.010, iv - 0.010, 1.000 + iv},
                        {1.000 + iv + 0.030, iv - 0.030, 1.000 + 2 * iv},
                        {1.000 + 4 * iv, 0, 1.000 + 4 * iv},
                        {1.005 + 4 * iv, iv - 0.005, 1.000 + 5 * iv}};
  double deadline = -1;
  for (const Step& s : steps) {
    EXPECT_NEAR(FramePacer::sleepBefore(s.now, deadline, iv), s.sleep, 1e-9) << s.now;
    EXPECT_NEAR(deadline, s.deadlineAfter, 1e-9) << s.now;
  }
}

TEST(FramePacer, CapsAndTheDisplaysRate) {
  FramePacer::reset();
  EXPECT_EQ(FramePacer::cap(), FramePacer::kDisplayRate);
  EXPECT_DOUBLE_EQ(FramePacer::interval(), 1.0 / FramePacer::kFallbackRate);  // the display said nothing
  FramePacer::setDisplayRate(144);
  EXPECT_DOUBLE_EQ(FramePacer::interval(), 1.0 / 144);
  FramePacer::setCap(40);
  EXPECT_DOUBLE_EQ(FramePacer::interval(), 1.0 / 40);
  for (int bad : {-1, 1001}) {
    FramePacer::setCap(bad);
    EXPECT_EQ(FramePacer::cap(), 40) << bad;
  }
  FramePacer::reset();
}

TEST(FramePacer, WaitingSleepsUntilEveryFrameIsDue) {
  FramePacer::reset();
  FramePacer::setCap(100);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 11; ++i) FramePacer::waitForNextFrame();
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Ten intervals after the first frame at the least: a sleep never ends early, and a frame that
  // woke late only moves the later ones further out. (How long it slept depends on the machine's
  // load; the rule itself is the table above.)
  EXPECT_GE(elapsed, 0.1 - 1e-3);
  FramePacer::reset();
}

}  // namespace
