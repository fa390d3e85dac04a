// Delayed calls, routines and timed destroys on game time; scene loads discard them.
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"

using namespace coretest;
using eng::Time;
using eng::World;

namespace {
// At 0.1 s a frame, the frame counts below read as tenths of a second of game time.
constexpr float kDt = 0.1f;

eng::Routine countAfter(int* counter, float seconds) {
  co_await eng::WaitForSeconds{seconds};
  ++*counter;
}

// Never finishes by itself, so a counter that stands still over several frames shows that the
// routine was ended from outside.
eng::Routine tickEveryFrame(int* counter) {
  for (;;) {
    ++*counter;
    co_await eng::NextFrame{};
  }
}

eng::Routine waitFor(eng::RoutineId other, std::vector<std::string>* log) {
  co_await other;
  log->push_back("after");
}

eng::Routine step(std::vector<std::string>* log, float s) {
  log->push_back("begin");
  co_await eng::WaitForSeconds{s};
  log->push_back("end");
}
}  // namespace

TEST(Scheduling, EverythingOnGameSecondsFreezesAtTimeScaleZero) {
  EngineFixture f;
  eng::Object* a = f.make("A", "a");
  eng::Object* doomed = f.make("Doomed", "d");
  auto* rec = a->getComponent<Recorder>();
  int routineDone = 0;
  rec->invoke("Ping", 0.5f);
  rec->startRoutine(countAfter(&routineDone, 0.5f));
  World::instance().destroy(doomed, 0.5f);
  // The Ref reads false once the object is gone, which the raw pointer could not tell.
  eng::Ref<eng::Object> doomedRef(doomed);

  f.frames(2, kDt);  // 0.2 s
  // 0.2 of the 0.5 s has passed for the call, the routine and the destroy alike; the remaining 0.3
  // s must outlast the pause.
  Time::setTimeScale(0);
  f.frames(50, kDt);  // five real seconds, no game time
  EXPECT_EQ(rec->pings, 0);
  EXPECT_EQ(routineDone, 0);
  EXPECT_TRUE(doomedRef);
  EXPECT_NEAR(Time::time(), 0.2f, 1e-5);

  Time::setTimeScale(1);
  f.frames(2, kDt);  // 0.4 s
  EXPECT_EQ(rec->pings, 0);
  // The sum of float steps may land on either side of 0.5 s, but the frame at 0.6 s is past it
  // either way.
  f.frames(2, kDt);  // 0.6 s
  EXPECT_EQ(rec->pings, 1);
  EXPECT_EQ(routineDone, 1);
  EXPECT_FALSE(doomedRef);
}

TEST(Scheduling, NextFrameRoutinesRunWhilePausedAndStopWithTheirObject) {
  EngineFixture f;
  eng::Object* a = f.make("A", "a");
  int ticks = 0;
  a->getComponent<Recorder>()->startRoutine(tickEveryFrame(&ticks));
  EXPECT_EQ(ticks, 1);  // ran up to its first wait at once
  Time::setTimeScale(0);
  f.frames(3);
  // One tick at the start plus one for each of three frames: NextFrame counts frames, not game
  // seconds.
  EXPECT_EQ(ticks, 4);
  // No frame runs between the two calls, so it is the deactivation itself that ends the routine,
  // not a frame spent inactive.
  a->setActive(false);
  a->setActive(true);
  f.frames(3);
  EXPECT_EQ(ticks, 4);  // deactivation ended it for good
}

TEST(Scheduling, DisablingTheComponentKeepsItsRoutines) {
  EngineFixture f;
  eng::Object* a = f.make("A", "a");
  int ticks = 0;
  auto* r = a->getComponent<Recorder>();
  r->startRoutine(tickEveryFrame(&ticks));
  r->setEnabled(false);
  f.frames(2);
  // One tick at the start and two more in the frames after disabling.
  EXPECT_EQ(ticks, 3);
}

TEST(Scheduling, ZeroSecondWaitResumesNextFrameAndRoutinesCanAwaitEachOther) {
  EngineFixture f;
  auto* r = f.make("A", "a")->getComponent<Recorder>();
  std::vector<std::string> log;
  // startRoutine runs the body up to its first wait before it returns, so "begin" is logged
  // already and the id names a routine that is still waiting.
  eng::RoutineId first = r->startRoutine(step(&log, 0.0f));
  r->startRoutine(waitFor(first, &log));
  EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
  // A single frame must both finish the first routine and wake the one awaiting it; a wake-up put
  // off by a frame would leave "after" missing.
  f.frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "end", "after"}));
}

TEST(Scheduling, RepeatingCallsCancelAndIndependentSchedules) {
  EngineFixture f;
  auto* r = f.make("A", "a")->getComponent<Recorder>();
  r->invokeRepeating("Ping", 0.05f, 0.2f);
  // Six frames reach 0.6 s, short of the fourth call at 0.65 s.
  f.frames(6, kDt);  // due at 0.05, 0.25, 0.45
  EXPECT_EQ(r->pings, 3);
  EXPECT_TRUE(r->isInvoking("Ping"));
  r->cancelInvoke("Ping");
  // Reaches 1.1 s, past the calls that would have come at 0.65, 0.85 and 1.05 s.
  f.frames(5, kDt);
  EXPECT_EQ(r->pings, 3);
  // The same name scheduled twice runs twice.
  r->invoke("Ping", 0.1f);
  r->invoke("Ping", 0.1f);
  f.frames(2, kDt);
  EXPECT_EQ(r->pings, 5);
}

TEST(Scheduling, CallsDueInTheSameFrameRunInDueOrderThenSchedulingOrder) {
  EngineFixture f;
  // The latest call is scheduled first, so scheduling order alone would give the wrong result;
  // Early and Tie share 0.1 s and only there does scheduling order decide.
  f.make("Late", "late")->getComponent<Recorder>()->invoke("Mark", 0.3f);
  f.make("Early", "early")->getComponent<Recorder>()->invoke("Mark", 0.1f);
  f.make("Tie", "tie")->getComponent<Recorder>()->invoke("Mark", 0.1f);
  journal().clear();
  f.frames(1, 0.5f);  // all three fall due within this one frame
  std::vector<std::string> marks;
  for (const std::string& e : journal())
    if (e.ends_with(":mark")) marks.push_back(e);
  EXPECT_EQ(marks, (std::vector<std::string>{"early:mark", "tie:mark", "late:mark"}));
}

TEST(Scheduling, CallsOfADestroyedObjectNeverRun) {
  EngineFixture f;
  eng::Object* a = f.make("A", "a");
  a->getComponent<Recorder>()->invoke("Ping", 0.1f);
  World::instance().destroy(a);
  f.frames(5, kDt);
  // The queue is asked rather than the component, which went with its object; zero also shows that
  // the call was dropped, not kept and skipped.
  EXPECT_EQ(eng::Scheduler::instance().pendingCallCount(), 0u);
}

TEST(Scheduling, SceneLoadDiscardsPendingCallsAndRoutines) {
  EngineFixture f;
  // Both entries use the same file, so only the active scene's name tells which of them is loaded.
  World::instance().setSceneList({{"empty", "scenes/empty.json"}, {"other", "scenes/empty.json"}});
  ASSERT_TRUE(World::instance().loadSceneNow(0));
  eng::Object* keeper = f.make("Keeper", "k");
  World::instance().dontDestroyOnLoad(keeper);
  auto* r = f.make("A", "a")->getComponent<Recorder>();
  int ticks = 0;
  r->invoke("Ping", 1.0f);
  r->startRoutine(tickEveryFrame(&ticks));
  keeper->getComponent<Recorder>()->invoke("Ping", 0.5f);
  // Unlike loadSceneNow, this only requests the load, so the current scene still gets its frame.
  World::instance().loadScene("other");
  f.frames(1, kDt);  // the load happens at the end of this frame
  EXPECT_EQ(World::instance().activeSceneName(), "other");
  EXPECT_EQ(World::instance().find("A"), nullptr);
  // Taken after the load, since the routine may still tick in the frame that ends with it. From
  // here on the component behind r is gone and must not be used.
  int before = ticks;
  // One second of game time, enough for the keeper's call at 0.5 s to run and leave the queue
  // empty.
  f.frames(10, kDt);
  EXPECT_EQ(ticks, before);
  EXPECT_EQ(eng::Scheduler::instance().pendingCallCount(), 0u);
  EXPECT_EQ(keeper->getComponent<Recorder>()->pings, 1);  // survivors keep theirs
  EXPECT_NEAR(Time::timeSinceLevelLoad(), 1.0f, 1e-4);
}

TEST(Scheduling, FixedStepFollowsScaledTimeAndItsCurrentLength) {
  EngineFixture f;
  f.make("A", "a");
  Time::setFixedDeltaTime(0.02f);
  f.frames(1, 0.02f);
  journal().clear();
  f.frames(10, 0.02f);
  auto fixedCount = [] {
    return std::count(journal().begin(), journal().end(), std::string("a:fixed"));
  };
  // 10 frames of 0.02 s make 0.2 s, or ten steps of 0.02 s.
  EXPECT_EQ(fixedCount(), 10);
  journal().clear();
  Time::setTimeScale(0.5f);
  // At half speed 10 frames give 0.1 s of game time, again ten steps of 0.01 s; with the old
  // length there would be about five.
  Time::setFixedDeltaTime(0.01f);  // bullet time: step follows the scale
  f.frames(10, 0.02f);
  EXPECT_EQ(fixedCount(), 10);
  journal().clear();
  Time::setTimeScale(0);
  f.frames(10, 0.02f);
  EXPECT_EQ(fixedCount(), 0);
}

TEST(Scheduling, ASceneWithoutAFileIsRefusedAndTheCurrentOneStays) {
  EngineFixture f;
  World::instance().setSceneList({{"empty", "scenes/empty.json"}, {"gone", "scenes/not-there.json"}});
  ASSERT_TRUE(World::instance().loadSceneNow(0));
  eng::Object* a = f.make("A", "a");
  EXPECT_FALSE(World::instance().loadSceneNow(1));
  // The same pointer comes back, so the refusal happened before anything in the current scene was
  // torn down.
  EXPECT_EQ(World::instance().find("A"), a);
  EXPECT_EQ(World::instance().activeSceneName(), "empty");
}
