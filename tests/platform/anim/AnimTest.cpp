/*
 * Checks clip playback in two ways: on built objects, by stepping an engine and looking at what
 * moved and which events fired, and on bare clips, by comparing shared copies and sampled values.
 * The object tests build from JSON, start states by name or parameter, run frames of a fixed
 * length and read transforms, times and weights. Events go by operation name from a clip to a
 * probe component on the same object, which records them. The module has to be installed before
 * anything is built. The time scale outlives a test, so the one that changes it sets it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/anim/AnimModule.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/anim/SharedClips.h"
#include "platform/core/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace animtest {
// Receives animation events by operation name.
class EventProbe : public eng::Component {
  TORVANE_COMPONENT(EventProbe, eng::Component)
 public:
  std::vector<float> steps;
  int shouts = 0;
  void Step(float v) { steps.push_back(v); }
  void Shout() { ++shouts; }
  // Clips name these strings in their "function" entries, so a string changed here has to change
  // in the JSON too.
  static void describe(eng::ClassBuilder<EventProbe>& c) {
    c.op("Step", &EventProbe::Step).op("Shout", &EventProbe::Shout);
  }
};
TORVANE_REGISTER_COMPONENT(EventProbe)
}  // namespace animtest

namespace {
using namespace eng;

struct AnimFixture : ::testing::Test {
  Engine engine;
  // Runs before each test body on a new fixture, so each test has its own engine with the module
  // in place before it builds anything.
  void SetUp() override { installAnimModule(engine); }
  Object* build(const std::string& json) {
    std::vector<ContentError> errors;
    Object* o = Content::instance().buildFromText(json, "anim_fixture.json", errors);
    for (auto& e : errors) ADD_FAILURE() << e.text();
    if (o) World::instance().adopt(o, nullptr, true);
    return o;
  }
  // The default step of 0.25 is exact in binary, so frames add up to times like 0.5 and 2 without
  // rounding and land right on the events and clip ends placed there.
  void frames(int n, float dt = 0.25f) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
};

// A one-second clip raising the child "Arm" from 0 to 10 m, with events.
const char* kClipObject = R"({
  "name": "Gun",
  "components": [
    {"type": "EventProbe"},
    {"type": "Animation", "playAutomatically": false, "clips": [
      {"name": "Raise", "length": 1, "wrapMode": "loop",
       "tracks": [{"path": "Arm", "property": "position",
                   "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 10, 0]}]}],
       "events": [{"time": 0.5, "function": "Step", "argument": "float", "floatParameter": 2.5}]},
      {"name": "Fire", "length": 0.5, "wrapMode": "once",
       "tracks": [{"path": "Arm", "property": "rotation",
                   "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 90, 0]}]}],
       "events": [{"time": 0.5, "function": "Shout"}]}
    ]}
  ],
  "children": [{"name": "Arm"}]
})";

TEST_F(AnimFixture, ClipMovesChildAndEventsFireOncePerPass) {
  Object* gun = build(kClipObject);
  ASSERT_NE(gun, nullptr);
  auto* anim = gun->getComponent<Animation>();
  auto* probe = gun->getComponent<animtest::EventProbe>();
  Transform* arm = gun->transform().find("Arm");
  ASSERT_TRUE(anim && probe && arm);

  ASSERT_TRUE(anim->play("Raise"));
  frames(2);  // 0.5 s
  // Half of the 1 s clip puts the arm half way from 0 to 10. The event at 0.5 s lies right on the
  // end of this frame and must fire now, not again in the next one.
  EXPECT_NEAR(arm->localPosition().y, 5, 1e-4);
  EXPECT_EQ(probe->steps, std::vector<float>{2.5f});
  frames(6);  // to 2.0 s: passes 1.5 once more
  EXPECT_EQ(probe->steps.size(), 2u);
  // Normalized time counts whole passes and does not wrap at 1: 2 s of a 1 s loop give 2.
  EXPECT_NEAR(anim->state("Raise")->normalizedTime(), 2.0f, 1e-4);

  // Backwards: passing 0.5 on the way down fires again, once.
  anim->state("Raise")->speed = -1;
  anim->state("Raise")->setNormalizedTime(0.75f);
  // Two frames back from 0.75 lead to 0.25. The jump to 0.75 fires nothing itself, so the pass
  // over 0.5 alone takes the count from 2 to 3.
  frames(2);
  EXPECT_EQ(probe->steps.size(), 3u);

  // A once clip ends on its last frame, fires its end event once and stops playing.
  ASSERT_TRUE(anim->play("Fire"));
  EXPECT_FALSE(anim->isPlaying("Raise"));
  // Four frames are 1 s, twice the clip's length, so an end event that repeated would show as a
  // second shout.
  frames(4);
  EXPECT_EQ(probe->shouts, 1);
  EXPECT_FALSE(anim->isPlaying("Fire"));
  EXPECT_NEAR(math::eulerAngles(arm->localRotation()).y, 90, 0.01);

  EXPECT_FALSE(anim->play("Missing"));
  EXPECT_FALSE(anim->has("Missing"));
  EXPECT_EQ(anim->state("Missing"), nullptr);
}

TEST_F(AnimFixture, CrossFadeAndGameTimeFreeze) {
  Object* gun = build(kClipObject);
  auto* anim = gun->getComponent<Animation>();
  anim->play("Raise");
  anim->crossFade("Fire", 0.5f);
  // One frame of 0.25 s is half of the 0.5 s fade, so both weights stand at 0.5; the next frame
  // completes it.
  frames(1);
  EXPECT_NEAR(anim->state("Fire")->weight, 0.5f, 1e-4);
  EXPECT_NEAR(anim->state("Raise")->weight, 0.5f, 1e-4);
  frames(1);
  EXPECT_FALSE(anim->isPlaying("Raise"));  // faded out and stopped

  anim->play("Raise");
  Time::setTimeScale(0);
  const float t0 = anim->state("Raise")->time;
  frames(4);
  EXPECT_EQ(anim->state("Raise")->time, t0);
  // The scale is static: left at 0, it would freeze game time for later tests in the same process.
  Time::setTimeScale(1);
}

const char* kAnimatorObject = R"({
  "name": "Zombie",
  "components": [
    {"type": "EventProbe"},
    {"type": "Animator",
     "clips": [
       {"name": "idle", "length": 1, "tracks": [{"path": "", "property": "scale",
          "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [1, 2, 1]}]}]},
       {"name": "attack", "length": 0.5, "events": [{"time": 0.25, "function": "Shout"}]}],
     "states": [{"name": "Idle", "clip": "idle"}, {"name": "Walk", "clip": "idle", "speed": 2},
                {"name": "Attack", "clip": "attack", "loop": false},
                {"name": "Flinch", "clip": "idle", "layer": 1}],
     "layers": [{"name": "Base"}, {"name": "Upper", "weight": 0.3}],
     "parameters": [{"name": "Attacking", "type": "bool"}, {"name": "Hit", "type": "trigger"}],
     "transitions": [{"from": "*", "to": "Attack", "conditions": [{"parameter": "Attacking", "mode": "if"}], "duration": 0},
                     {"from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0},
                     {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Hit", "mode": "if"}], "duration": 0.5}]}
  ]
})";

TEST_F(AnimFixture, AnimatorCurrentStateParametersAndEvents) {
  Object* z = build(kAnimatorObject);
  ASSERT_NE(z, nullptr);
  auto* an = z->getComponent<Animator>();
  auto* probe = z->getComponent<animtest::EventProbe>();
  // Neither layer names a default state, so each starts in the first state listed for it: Idle on
  // layer 0, Flinch on layer 1.
  EXPECT_TRUE(an->isCurrentState(0, "Idle"));
  EXPECT_EQ(an->currentStateName(1), "Flinch");
  EXPECT_FLOAT_EQ(an->layerWeight(1), 0.3f);

  // A trigger fires one transition and is consumed.
  an->setTrigger("Hit");
  frames(1);
  // The target counts as current as soon as the transition begins. The fade takes 0.5 s, two
  // frames, so it is under way after the first and over after the second.
  EXPECT_TRUE(an->isCurrentState(0, "Walk"));
  EXPECT_TRUE(an->isInTransition(0));
  frames(1);
  EXPECT_FALSE(an->isInTransition(0));

  // A bool sends any state to Attack; its event fires once; at its end it returns to Idle.
  an->setBool("Attacking", true);
  frames(1);
  EXPECT_TRUE(an->isCurrentState(0, "Attack"));
  // Cleared before Attack ends, because the transition from any state would otherwise send Idle
  // straight back to Attack.
  an->setBool("Attacking", false);
  frames(1);
  // The event stands at 0.25 s and the clip ends at 0.5 s, so the shout has come by the second
  // frame and the third finds Attack left through its exit time.
  EXPECT_EQ(probe->shouts, 1);
  frames(1);
  EXPECT_TRUE(an->isCurrentState(0, "Idle"));

  // Play by name: from the start unless already current; an unknown name changes nothing.
  frames(1);
  const float n = an->currentNormalizedTime(0);
  an->play("Idle");
  EXPECT_FLOAT_EQ(an->currentNormalizedTime(0), n);
  an->play("Idle", 0, 0);
  EXPECT_FLOAT_EQ(an->currentNormalizedTime(0), 0);
  EXPECT_FALSE(an->play("Dance"));
  // Idle leaves for Walk on Hit, so still being in Idle after a frame also shows that the trigger
  // was used up.
  EXPECT_TRUE(an->isCurrentState(0, "Idle"));
  EXPECT_FALSE(an->getBool("NoSuchParameter"));

  // Disabling freezes the pose.
  frames(2);
  const Vec3 pose = z->transform().localScale();
  an->setEnabled(false);
  frames(2);
  EXPECT_EQ(z->transform().localScale(), pose);
  an->setEnabled(true);
  frames(1);
  // Asks for a change and no exact value, since Flinch on the upper layer plays the same clip and
  // drives the same scale.
  EXPECT_NE(z->transform().localScale(), pose);
}

// Components whose clips are equal play one shared copy; a clip differing in anything sampling or
// its events read gets its own.
TEST(AnimClipTest, OnlyEqualClipsShareOneCopy) {
  AnimationClip base;
  base.name = "walk";
  base.length = 1.6f;
  base.wrapMode = WrapMode::Loop;
  AnimTrack tr;
  tr.path = "Model/Hips";
  tr.property = AnimProperty::Rotation;
  tr.keys = {{0, {0, 0, 0}}, {0.8f, {10, 0, 0}}};
  base.tracks = {tr};
  base.events = {AnimEvent{0.4f, "Step", AnimEventArg::Float, 1, 0, ""}};
  const auto shared = SharedClips::intern(base);
  AnimationClip same = base;
  EXPECT_EQ(SharedClips::intern(same), shared);
  EXPECT_EQ(shared->tracks[0].spans.size(), 1u);  // prepared
  const std::vector<std::function<void(AnimationClip&)>> changes = {
      [](AnimationClip& c) { c.name = "run"; },
      [](AnimationClip& c) { c.length = 1.7f; },
      [](AnimationClip& c) { c.wrapMode = WrapMode::PingPong; },
      [](AnimationClip& c) { c.tracks[0].path = "Model/Hips/Spine"; },
      [](AnimationClip& c) { c.tracks[0].property = AnimProperty::Position; },
      [](AnimationClip& c) { c.tracks[0].keys[1].time = 0.81f; },
      [](AnimationClip& c) { c.tracks[0].keys[0].value.y = -0.0f; },  // the same number, other bits
      [](AnimationClip& c) { c.tracks[0].keys.pop_back(); },
      [](AnimationClip& c) { c.events[0].floatParameter = 2; },
      [](AnimationClip& c) { c.events[0].function = "Shout"; },
      [](AnimationClip& c) { c.events.clear(); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    // Each change starts from a fresh copy of base, so it has to tell the clips apart on its own.
    AnimationClip other = base;
    changes[i](other);
    EXPECT_NE(SharedClips::intern(other), shared) << "change " << i;
  }
}

// Sampling a prepared clip (keys converted once, the blend's fixed parts made per span, the span
// found last time tried first) gives the same bits as a plain search and glm::slerp of the
// converted keys, wherever playback goes: forwards, backwards, jumping, onto keys, over keys at
// one time, near-equal and opposite rotations, and keys out of order.
TEST(AnimClipTest, APreparedClipSamplesTheSameBitsAsAPlainBlendOfItsKeys) {
  auto track = [](AnimProperty p, std::vector<std::pair<float, Vec3>> keys) {
    AnimTrack t;
    t.property = p;
    for (auto& [time, v] : keys) t.keys.push_back({time, v});
    return t;
  };
  auto plain = [](const AnimTrack& tr, float t, auto blend, auto value) {
    const auto& k = tr.keys;
    if (k.size() < 2 || t <= k.front().time) return value(0);
    if (t >= k.back().time) return value(k.size() - 1);
    // Finds the first key later than t; the key before it starts the span. With two keys at 0.4, t
    // = 0.4 takes the second, so the rotation jumps right on that time.
    const size_t i = static_cast<size_t>(std::upper_bound(k.begin(), k.end(), t, [](float v, const AnimKey& key) {
                       return v < key.time;
                     }) - k.begin()) - 1;
    const float span = k[i + 1].time - k[i].time, f = span > 0 ? (t - k[i].time) / span : 0;
    // On a key its value is taken as it is, since a blend with f = 0 could still round the last
    // bits.
    return f == 0 ? value(i) : blend(value(i), value(i + 1), f);
  };
  AnimationClip clip;
  clip.length = 2;
  clip.tracks = {
      track(AnimProperty::Rotation, {{0, {0, 0, 0}}, {0.4f, {-78, 10, -8}}, {0.4f, {30, 170, 5}}, {1.1f, {30.0001f, 170, 5}},
                                     {1.5f, {-150, -170, 20}}, {2, {0, 0, 0}}}),
      track(AnimProperty::Rotation,  // out of order
            {{0, {10, 0, 0}}, {0.5f, {190, 0, 0}}, {0.2f, {-20, 45, 0}}, {0.9f, {0, 90, 0}}, {1, {5, 5, 5}}}),
      track(AnimProperty::Position, {{0, {0, 0.95f, 0}}, {0.8f, {0, 0.9f, 0.1f}}, {1.6f, {0, 0.95f, 0}}}),
  };
  // Has to come after the keys are filled in and before sampling, because the spans are made from
  // the keys.
  clip.prepare();
  std::vector<float> times;
  // Starts before the first key and runs past the last one at 2, so the held end values are
  // sampled too.
  for (float t = -0.1f; t < 2.2f; t += 0.0173f) times.push_back(t);
  for (float t = 2.1f; t > -0.1f; t -= 0.031f) times.push_back(t);
  // Jumps about: the first four times are 0, 0.737, 1.474 and 0.211.
  for (int k = 0; k < 40; ++k) times.push_back(std::fmod(k * 0.737f, 2.0f));
  for (float t : {0.3f, 0.4f, 0.5f, 1.0f, 1.1f, 1.45f, 1.5f, 0.7f, 0.8f, 1.6f, 1.19f, 1.2f}) times.push_back(t);  // onto keys
  // One slot per track, kept over all the times, so after a jump the remembered span is a wrong
  // first guess that the sampler has to get past.
  std::vector<size_t> spans(clip.tracks.size());  // a playback's memory of its spans
  for (float t : times)
    for (size_t n = 0; n < clip.tracks.size(); ++n) {
      const AnimTrack& tr = clip.tracks[n];
      SCOPED_TRACE(testing::Message() << "track with " << tr.keys.size() << " keys at " << t);
      if (tr.property == AnimProperty::Rotation) {
        const Quat want = plain(tr, t, [](Quat a, Quat b, float f) { return glm::slerp(a, b, f); },
                                [&](size_t i) { return math::euler(tr.keys[i].value); });
        const Quat got = clip.sampleRot(tr, t, &spans[n]);
        EXPECT_TRUE(got.w == want.w && got.x == want.x && got.y == want.y && got.z == want.z);
      } else {
        const Vec3 want = plain(tr, t, [](Vec3 a, Vec3 b, float f) { return glm::mix(a, b, f); },
                                [&](size_t i) { return tr.keys[i].value; });
        EXPECT_EQ(clip.sampleVec(tr, t, &spans[n]), want);
      }
    }
}

}  // namespace
