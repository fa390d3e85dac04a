// The object pool hands its copies out in turn; positional one-shot sounds free their emitter after
// the clip, in game time.
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "player/PelObjectPool.h"
#include "player/PlayAudioAtPos.h"

namespace {

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::EngineConfig cfg;
    cfg.contentRoot = std::string(TORVANE_SOURCE_DIR) + "/content";
    engine_ = std::make_unique<eng::Engine>(cfg);
    eng::Object* o = eng::World::instance().createEmpty("Object Pool");
    // The object sleeps until its registry is filled. Activating it first could let the component
    // start with no entry to make copies from.
    o->setActive(false);
    pool_ = o->addComponent<PelObjectPool>();
    MultiDimensionalPool emitters;
    emitters.templateObject = eng::Content::instance().loadTemplate("@templates/mission_sound_emitter");
    emitters.poolSize = 10;
    pool_->objRegistry.push_back(emitters);
    o->setActive(true);
    engine_->frame(kDt);  // start makes the copies
  }
  void TearDown() override {
    eng::World::instance().clearAll();
    engine_.reset();
    // The time scale belongs to the whole process, so it goes back to 1 here for whichever test
    // runs next.
    eng::Time::setTimeScale(1);
  }
  void run(float seconds) {
    // Adding 0.5 rounds to the nearest whole frame, so a quotient that falls a hair short does not
    // lose one: 0.9 s gives 54 frames.
    for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) engine_->frame(kDt);
  }
  static constexpr float kDt = 1.0f / 60.0f;
  std::unique_ptr<eng::Engine> engine_;
  PelObjectPool* pool_ = nullptr;
};

TEST_F(PoolTest, CopiesAreMadeAtStartAndHandedOutInTurn) {
  auto& copies = pool_->objRegistry[0].pooledObjs;
  ASSERT_EQ(copies.size(), 10u);
  for (auto& c : copies) {
    EXPECT_FALSE(c->activeSelf());
    EXPECT_EQ(c->parent(), &pool_->gameObject());
  }
  EXPECT_EQ(PelObjectPool::instance.get(), pool_);
  // Request i puts its copy at x = i. With ten copies, request 10 wraps round to copy 0, which
  // moves from x = 0 to x = 10.
  std::vector<eng::Object*> handed;
  for (int i = 0; i < 11; ++i)
    handed.push_back(pool_->SpawnPooledObj(0, {float(i), 0, 0}, eng::Quat(1, 0, 0, 0)));
  EXPECT_EQ(handed[10], handed[0]);  // the 11th request takes the oldest copy away from its use
  EXPECT_EQ(handed[0], copies[0].get());
  EXPECT_TRUE(handed[10]->activeSelf());
  EXPECT_FLOAT_EQ(handed[10]->transform().position().x, 10.0f);
}

TEST_F(PoolTest, RecyclingKeepsTheTurn) {
  eng::Object* a = pool_->SpawnPooledObj(0, {}, eng::Quat(1, 0, 0, 0));
  eng::Object* b = pool_->SpawnPooledObj(0, {}, eng::Quat(1, 0, 0, 0));
  // Taken out from under the pool, so that the parent check below proves recycling puts it back.
  b->transform().setParent(nullptr);
  EXPECT_EQ(pool_->RecyclePooledObj(0, b), b);
  EXPECT_FALSE(b->activeSelf());
  EXPECT_EQ(b->parent(), &pool_->gameObject());
  // Two spawns moved the turn to index 2, and giving b back does not rewind it. The next spawn
  // therefore takes the third copy, neither a nor b.
  EXPECT_EQ(pool_->objRegistry[0].nextActive, 2);
  eng::Object* c = pool_->SpawnPooledObj(0, {}, eng::Quat(1, 0, 0, 0));
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  EXPECT_EQ(pool_->SpawnPooledObj(7, {}, eng::Quat(1, 0, 0, 0)), nullptr);  // no such entry: logged, none
}

TEST_F(PoolTest, PositionalSoundFreesItsEmitterAfterTheClipInGameTime) {
  // A 2 s clip of silence.
  auto clip = std::make_shared<const eng::AudioClip>("two_seconds", 1000, std::vector<float>(2000, 0.0f));
  eng::AudioSource* src = PlayAudioAtPos::PlayClipAt(clip, {3, 0, 4}, 0.8f, 1.0f, 1.0f, 2.0f, 40.0f);
  ASSERT_NE(src, nullptr);
  eng::Object& emitter = src->gameObject();
  EXPECT_TRUE(emitter.activeSelf());
  EXPECT_FLOAT_EQ(src->volume, 0.8f);
  EXPECT_FLOAT_EQ(src->maxDistance, 40.0f);
  EXPECT_FLOAT_EQ(emitter.transform().position().z, 4.0f);
  run(1.0f);
  eng::Time::setTimeScale(0);
  run(5.0f);  // paused: the emitter stays taken
  EXPECT_TRUE(emitter.activeSelf());
  eng::Time::setTimeScale(1);
  // The 1.0 s before the pause and this 0.9 s make 1.9 s of game time, just short of the 2 s clip.
  // The paused frames add nothing, and the last 0.2 s carries it to 2.1 s.
  run(0.9f);
  EXPECT_TRUE(emitter.activeSelf());
  run(0.2f);
  EXPECT_FALSE(emitter.activeSelf());
}

}  // namespace
