// The kill camera's rings keep the newest elements in order within a fixed size; the recorder keeps
// the nearest character parts only; the playback replays the recorded poses and leaves the dead
// scene exactly as it was.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/ui/Canvas.h"
#include "player/KillCam.h"
#include "player/KillCamRing.h"

namespace {

TEST(KillCamRing, KeepsTheNewestInOrderAndDropsTheOldest) {
  struct Case {
    size_t capacity;
    int pushes;
    std::vector<int> held;  // oldest first
  };
  // Besides a partly filled and an overfull ring, the cases include capacity 1, which keeps just
  // the last push, and capacity 0, which accepts pushes and holds nothing.
  const Case cases[] = {
      {3, 0, {}}, {3, 2, {1, 2}}, {3, 3, {1, 2, 3}}, {3, 4, {2, 3, 4}}, {3, 10, {8, 9, 10}}, {1, 5, {5}}, {0, 4, {}},
  };
  for (const Case& c : cases) {
    KillCamRing<int> ring(c.capacity);
    // The size is taken before the first push, so the check at the end also shows that filling the
    // ring allocates nothing.
    size_t bytes = ring.bytes();
    for (int i = 1; i <= c.pushes; ++i) ring.push(i);
    std::vector<int> held;
    for (size_t i = 0; i < ring.size(); ++i) held.push_back(ring[i]);
    EXPECT_EQ(held, c.held) << "capacity " << c.capacity << ", " << c.pushes << " pushes";
    EXPECT_EQ(ring.bytes(), bytes) << "a full ring takes no more memory";
  }
}

TEST(KillCamRing, FramesKeepTheirOwnEntriesAndAtMostPerFrame) {
  // Room for two frames with at most three entries each.
  KillCamFrameRing<int, int> ring(2, 3);
  size_t bytes = ring.bytes();
  const std::vector<int> a{1, 2}, b{3, 4, 5, 6}, c{7};
  ring.push(10, a);
  ring.push(20, b);
  ASSERT_EQ(ring.size(), 2u);
  // The second frame offered four entries; the first three are kept and the 6 is dropped.
  EXPECT_EQ(std::vector<int>(ring.entries(1).begin(), ring.entries(1).end()), (std::vector<int>{3, 4, 5}));
  ring.push(30, c);  // overwrites the first frame's block: its old entries must not show through
  ASSERT_EQ(ring.size(), 2u);
  // Index 0 is the oldest frame still held. After the third push that is the one with header 20,
  // and its entries must be untouched by the overwrite.
  EXPECT_EQ(ring.header(0), 20);
  EXPECT_EQ(ring.header(1), 30);
  EXPECT_EQ(std::vector<int>(ring.entries(0).begin(), ring.entries(0).end()), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(std::vector<int>(ring.entries(1).begin(), ring.entries(1).end()), (std::vector<int>{7}));
  EXPECT_EQ(ring.bytes(), bytes);
}

constexpr int kCharacters = 13;

// A small scene with a recordable part, things that must be left out, and user interface for the
// playback to hide. play moves the part at a known speed, so its x position tells which moment of
// the record is being shown.
class KillCamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = std::make_unique<eng::Engine>(eng::EngineConfig{});
    eng::World& w = eng::World::instance();
    w.createEmpty("FPS Player");
    // A character whose part moves along x during play, one too far away, and scenery nearby.
    eng::Object* zombie = w.createEmpty("Zombie");
    zombie->setLayer(kCharacters);
    part_ = w.createEmpty("Torso", &zombie->transform());
    // The part starts at x = 2, so after t seconds of play it stands at 2 + t. The playback tests
    // read recorded time from this.
    part_->transform().setPosition({2, 1, 0});
    partRenderer_ = part_->addComponent<eng::MeshRenderer>();
    partRenderer_->mesh = eng::PrimitiveMesh::Capsule;
    eng::Object* far = w.createEmpty("FarZombie");
    far->setLayer(kCharacters);
    far->transform().setPosition({100, 0, 0});
    far->addComponent<eng::MeshRenderer>();
    w.createEmpty("Crate")->addComponent<eng::MeshRenderer>();
    panels_ = w.createEmpty("Panels")->addComponent<eng::Canvas>();
    bar_ = w.createEmpty("Bar");
    bar_->setActive(false);
    cover_ = w.createEmpty("Cover")->addComponent<eng::ScreenOverlay>();

    eng::Object* o = w.createEmpty("KillCam");
    // The kill camera is off until its layers, length, rate and bar are set, so it starts running
    // with these values: 2 s at 10 samples a second.
    o->setActive(false);
    ownCanvas_ = o->addComponent<eng::Canvas>();
    cam_ = o->addComponent<KillCam>();
    cam_->recordLayers = {kCharacters};
    cam_->recordSeconds = 2;
    cam_->sampleRate = 10;
    cam_->playbackBar = bar_;
    o->setActive(true);
  }
  void TearDown() override {
    // The world is emptied while the engine still exists. The time scale is global and several
    // tests set it to 0, so it must be put back for the next one.
    eng::World::instance().clearAll();
    engine_.reset();
    eng::Time::setTimeScale(1);
  }
  // Play for `seconds`, the part moving at 1 m/s along x.
  void play(float seconds, float dt = kDt) {
    // Adding 0.5 before the cast rounds to the nearest number of frames; plain truncation could
    // lose one to float error.
    for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i) {
      part_->transform().translate({dt, 0, 0}, true);
      engine_->frame(dt);
    }
  }
  // Runs the engine without moving the part, which is what the playback needs once the game has
  // stopped.
  void realFrames(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) engine_->frame(kDt);
  }
  eng::Object* find(const char* name) { return eng::World::instance().find(name); }
  size_t activeBeams() {
    size_t n = 0;
    // Counts active beams only, so an expired beam that is merely switched off does not count.
    for (eng::Object* r : eng::World::instance().roots()) n += r->name() == "KillCam Beam" && r->activeSelf();
    return n;
  }
  static constexpr float kDt = 1.0f / 60.0f;
  std::unique_ptr<eng::Engine> engine_;
  eng::Object *part_ = nullptr, *bar_ = nullptr;
  eng::Canvas *panels_ = nullptr, *ownCanvas_ = nullptr;
  eng::MeshRenderer* partRenderer_ = nullptr;
  eng::ScreenOverlay* cover_ = nullptr;
  KillCam* cam_ = nullptr;
};

TEST_F(KillCamTest, RecordIsBoundedToItsSecondsAndSize) {
  size_t bytes = cam_->bufferBytes();
  play(1);
  // The first and last samples may each miss the full second by part of the 0.1 s interval, hence
  // the tolerance.
  EXPECT_NEAR(cam_->recordedSeconds(), 1, 0.11);
  play(60);
  EXPECT_EQ(cam_->samples(), 21u);  // 2 s at 10 a second, both ends included
  EXPECT_NEAR(cam_->recordedSeconds(), 2, 0.01);
  EXPECT_EQ(cam_->bufferBytes(), bytes);
  // Events have a limit of their own: of 500 shots 256 remain.
  for (int i = 0; i < 500; ++i) KillCam::noteShot({0, 0, 0}, {0, 0, 10});
  EXPECT_EQ(cam_->events(), 256u);
}

TEST_F(KillCamTest, PlaybackReplaysNearCharacterPartsAndPutsTheSceneBack) {
  // Three seconds of play with a two-second record: the oldest pose kept is from 1 s in, where the
  // part stood at x = 3.
  play(3);
  KillCam::noteShot({0, 1, 0}, {3, 1, 0});
  KillCam::noteBlow({0, 1, 0}, nullptr, true);
  KillCam::noteDeath({0, 1, 0});
  // With the time scale at 0 the game stands still, so the playback has to advance on unscaled
  // time.
  eng::Time::setTimeScale(0);
  // After the death the body lies elsewhere; the playback must start from the recorded pose.
  part_->transform().setPosition({-7, 0, 0});
  eng::Vec3 deadPose = part_->transform().position();

  cam_->Watch();
  ASSERT_TRUE(cam_->playing());
  std::vector<eng::Object*> standIns;
  for (eng::Object* r : eng::World::instance().roots())
    if (r->name() == "KillCam StandIn") standIns.push_back(r);
  ASSERT_EQ(standIns.size(), 1u) << "the part near the player only, not the far one nor the scenery";
  EXPECT_NEAR(standIns[0]->transform().position().x, 2 + 1.0f, 0.1f) << "the oldest recorded pose, 1 s in";
  EXPECT_FALSE(partRenderer_->enabled());
  EXPECT_FALSE(panels_->enabled());
  EXPECT_TRUE(ownCanvas_->enabled()) << "the bar's canvas stays";
  EXPECT_TRUE(bar_->activeSelf());
  EXPECT_FALSE(cover_->enabled());
  eng::Object* camera = find("KillCam Camera");
  ASSERT_NE(camera, nullptr);
  // The camera circles the place of death, and the radius is measured in the horizontal plane, so
  // its height is left out.
  eng::Vec3 d = camera->transform().position() - eng::Vec3(0, 1, 0);
  EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), cam_->orbitRadius, 1e-3);

  realFrames(1);  // on real time while the game stands still
  // One second of playback reaches the pose from 2 s in, x = 4, although the real body lies at -7.
  EXPECT_NEAR(standIns[0]->transform().position().x, 2 + 2.0f, 0.1f);

  cam_->End();
  // One more frame runs after End before the scene is searched for leftovers.
  realFrames(kDt);
  EXPECT_FALSE(cam_->playing());
  EXPECT_EQ(find("KillCam StandIn"), nullptr);
  EXPECT_EQ(find("KillCam Camera"), nullptr);
  EXPECT_EQ(activeBeams(), 0u);
  EXPECT_TRUE(partRenderer_->enabled());
  // The body is back in sight exactly where it lay before the playback, not at a replayed pose.
  EXPECT_EQ(part_->transform().position(), deadPose);
  EXPECT_TRUE(panels_->enabled());
  EXPECT_FALSE(bar_->activeSelf());
  EXPECT_TRUE(cover_->enabled());
}

TEST_F(KillCamTest, PlaybackEndsByItselfAndCanBeWatchedAgain) {
  // The shot falls at 2.5 s and the death at 3.0 s. The playback starts at 1.0 s, so the shot
  // appears 1.5 s into it and the blow at 2.0 s.
  play(2.5f);
  KillCam::noteShot({0, 1, 0}, {3, 1, 0});
  play(0.5f);
  KillCam::noteBlow({0, 1, 0}, nullptr, true);
  KillCam::noteDeath({0, 1, 0});
  eng::Time::setTimeScale(0);
  cam_->Watch();
  // Stops 0.05 s after the shot's moment, while its beam is still showing.
  realFrames(1.55f);
  EXPECT_EQ(activeBeams(), 1u) << "the shot, as it is fired";
  realFrames(cam_->recordSeconds - 1.55f);
  EXPECT_EQ(activeBeams(), 1u) << "the killing blow only: the shot's beam has gone";
  // The last picture is held for endHoldSeconds before the playback closes. The extra 0.1 s gets
  // past that point.
  realFrames(cam_->endHoldSeconds + 0.1f);
  EXPECT_FALSE(cam_->playing());
  EXPECT_TRUE(panels_->enabled());
  // Ending the playback does not use up the record, so a second viewing can start at once.
  cam_->Watch();
  EXPECT_TRUE(cam_->playing());
}

TEST_F(KillCamTest, SlowFramesStillPlayOnlyTheLastSeconds) {
  // Four frames a second cannot supply ten samples, so each frame gives one: 21 samples have 20
  // gaps of 0.25 s.
  play(10, 0.25f);  // four frames a second: the 21 samples span 5 s
  KillCam::noteDeath({0, 1, 0});
  eng::Time::setTimeScale(0);
  float x = part_->transform().position().x;
  cam_->Watch();
  eng::Object* standIn = find("KillCam StandIn");
  ASSERT_NE(standIn, nullptr);
  // The part moves 1 m a second, so starting recordSeconds before the death means starting that
  // many metres behind x. Playing the whole buffer would start 5 m behind.
  EXPECT_NEAR(standIn->transform().position().x, x - cam_->recordSeconds, 0.01f);
}

TEST_F(KillCamTest, NothingRecordedMeansNoPlayback) {
  eng::Time::setTimeScale(0);
  // No frame has run, so there is no pose to show: Watch must return without hiding the panels or
  // creating a camera.
  cam_->Watch();
  EXPECT_FALSE(cam_->playing());
  EXPECT_TRUE(panels_->enabled());
  EXPECT_EQ(find("KillCam Camera"), nullptr);
}

}  // namespace
