/*
 * Checks tweens, easing curves and path placement by stepping an engine with fixed frame times and
 * reading back what the callbacks received. The fixture puts a probe component on one object;
 * tweens run on that object and reach the probe by operation name, so its recorded values and
 * completions are the evidence. The ease and placement tests call their functions directly and
 * need no engine. In the value tweens, four frames of 0.25 s make one pass of 1 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"

namespace tweentest {
// Receives tween callbacks by operation name.
class TweenProbe : public eng::Component {
  TORVANE_COMPONENT(TweenProbe, eng::Component)
 public:
  std::vector<float> values;
  int completions = 0;
  void SetValue(float v) { values.push_back(v); }
  void Done() { ++completions; }
  static void describe(eng::ClassBuilder<TweenProbe>& c) {
    c.op("SetValue", &TweenProbe::SetValue).op("Done", &TweenProbe::Done);
  }
};
TORVANE_REGISTER_COMPONENT(TweenProbe)
}  // namespace tweentest

namespace {
using namespace eng;

struct TweenFixture : ::testing::Test {
  Engine engine;
  Object* obj = nullptr;
  tweentest::TweenProbe* probe = nullptr;
  void SetUp() override {
    installTweenModule(engine);
    obj = World::instance().createEmpty("Tweened");
    probe = obj->addComponent<tweentest::TweenProbe>();
  }
  void frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
};

TEST_F(TweenFixture, FrozenAtTimeScaleZeroThenOnTimeAtOne) {
  Tween::value(*obj, 0, 10, 1.0f, Ease::Linear, "SetValue", "Done");
  Time::setTimeScale(0);
  frames(20, 0.25f);
  ASSERT_FALSE(probe->values.empty());  // updates still run, with a delta of 0
  EXPECT_FLOAT_EQ(probe->values.back(), 0);
  EXPECT_EQ(probe->completions, 0);

  // The 20 frozen frames add no progress although they cover 5 s of frame time. From here two
  // frames give 0.5 of the duration, so the linear value is 5, and completion waits for the fourth
  // frame.
  Time::setTimeScale(1);
  frames(2, 0.25f);
  EXPECT_FLOAT_EQ(probe->values.back(), 5);
  frames(1, 0.25f);
  EXPECT_EQ(probe->completions, 0);
  frames(1, 0.25f);
  EXPECT_FLOAT_EQ(probe->values.back(), 10);
  EXPECT_EQ(probe->completions, 1);
  const size_t n = probe->values.size();
  frames(3, 0.25f);
  EXPECT_EQ(probe->values.size(), n) << "a finished tween keeps calling";
}

TEST_F(TweenFixture, StopEndsWithoutCompletionAndDestroyedTargetIsDropped) {
  int calls = 0;
  Tween::value(
      *obj, 0, 1, 1.0f, Ease::Linear, [&](float) { ++calls; }, "Done");
  frames(1, 0.25f);
  // One frame has run, so calls is 1 and must stay there. The four frames that follow would carry
  // the tween past its end (1.25 s of 1 s), so a completion that was still pending would show.
  Tween::stop(*obj);
  frames(4, 0.25f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(probe->completions, 0);

  Tween::value(*obj, 0, 1, 1.0f, Ease::Linear, "SetValue", "Done");
  World::instance().destroy(obj);
  frames(6, 0.25f);  // must not touch the dead object
  EXPECT_EQ(Tween::count(), 0u);
}

TEST_F(TweenFixture, PingPongReturnsAndCompletesEveryPass) {
  Tween::value(*obj, 0, 1, 1.0f, Ease::Linear, "SetValue", "Done", {LoopType::PingPong});
  // Frames 1 to 4 climb to 1 and frames 5 to 8 come back, so frame 6 is half-way down at 0.5. Done
  // runs at the end of each pass, giving two completions after eight frames.
  frames(4, 0.25f);
  EXPECT_FLOAT_EQ(probe->values.back(), 1);
  frames(2, 0.25f);
  EXPECT_FLOAT_EQ(probe->values.back(), 0.5f);
  frames(2, 0.25f);
  EXPECT_FLOAT_EQ(probe->values.back(), 0);
  EXPECT_EQ(probe->completions, 2);
}

TEST(TweenEase, EndsAreExactAndInOutIsSymmetric) {
  // The upper bound is InOutBounce itself, so an ease placed after it in the enum is not tested
  // until this bound moves.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    const Ease ez = static_cast<Ease>(e);
    EXPECT_FLOAT_EQ(ease(ez, 0), 0) << e;
    EXPECT_FLOAT_EQ(ease(ez, 1), 1) << e;
    EXPECT_FLOAT_EQ(ease(ez, NAN), 0) << e;
  }
  EXPECT_NEAR(ease(Ease::InOutCubic, 0.5f), 0.5f, 1e-6);
  EXPECT_NEAR(ease(Ease::InOutCubic, 0.25f), 1 - ease(Ease::InOutCubic, 0.75f), 1e-6);
  EXPECT_LT(ease(Ease::InBack, 0.2f), 0) << "back overshoots below the start";
}

TEST(TweenPath, PlacementAtStartMiddleAndEnd) {
  const std::vector<Vec3> straight{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
  struct Case {
    float t;
    Vec3 want;
  } cases[] = {{0, {0, 0, 0}}, {0.5f, {10, 0, 0}}, {1, {20, 0, 0}}, {-1, {0, 0, 0}}, {2, {20, 0, 0}}};
  for (const Case& c : cases) {
    const Vec3 p = Tween::pointOnPath(straight, c.t);
    EXPECT_NEAR(glm::length(p - c.want), 0, 1e-3) << "t=" << c.t;
  }

  // Uneven spacing: the middle is half of the curve's length, not the middle point.
  const std::vector<Vec3> bent{{0, 0, 0}, {1, 0, 0}, {1, 0, 9}};
  EXPECT_NEAR(glm::length(Tween::pointOnPath(bent, 0) - bent[0]), 0, 1e-4);
  EXPECT_NEAR(glm::length(Tween::pointOnPath(bent, 1) - bent[2]), 0, 1e-4);
  const Vec3 mid = Tween::pointOnPath(bent, 0.5f);
  // Sums the chords of 400 small steps, 200 on each side of t = 0.5. Placement by length makes the
  // sums nearly equal. Placement by point index would put t = 0.5 on the corner, where z is 0,
  // with about 1 unit before it and 9 after.
  float before = 0, after = 0;
  Vec3 prev = bent[0];
  for (int i = 1; i <= 400; ++i) {
    const Vec3 p = Tween::pointOnPath(bent, i / 400.0f);
    (i <= 200 ? before : after) += glm::length(p - prev);
    prev = p;
  }
  EXPECT_NEAR(before, after, 0.05f * (before + after));
  EXPECT_GT(mid.z, 1.0f);

  EXPECT_EQ(Tween::pointOnPath({}, 0.5f), Vec3(0));
  const std::vector<Vec3> one{{3, 4, 5}};
  EXPECT_EQ(Tween::pointOnPath(one, 0.7f), one[0]);
  EXPECT_EQ(Tween::pointOnPath(straight, NAN), straight[0]);
}

TEST_F(TweenFixture, PutOnPathAndPunchRotationReturnsToStart) {
  const std::vector<Vec3> path{{0, 0, 0}, {0, 0, 10}};
  Tween::putOnPath(obj->transform(), path, 0.5f);
  EXPECT_NEAR(obj->transform().position().z, 5, 1e-3);

  const Quat start = math::euler({0, 30, 0});
  obj->transform().setLocalRotation(start);
  Tween::punchRotation(*obj, {100, 0, 0}, 1.5f);
  frames(1, 0.1f);
  EXPECT_GT(math::angle(obj->transform().localRotation(), start), 1.0f);
  Tween::punchRotation(*obj, {100, 0, 0}, 1.5f);  // a second punch keeps the first one's rest rotation
  // These 2 s outlast the 1.5 s of the second punch. It began while the object was already turned,
  // so taking that pose as the rest rotation would end away from start.
  frames(20, 0.1f);
  EXPECT_LT(math::angle(obj->transform().localRotation(), start), 0.01f);
}

}  // namespace
