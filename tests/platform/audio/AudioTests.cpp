// Audio clock, scheduled starts and placement on the loopback device (sample-exact), plus the
// synthesized clip library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace eng {
namespace {

// A cosine, so that the very first sample is already loud.
AudioClipPtr sine(float hz, float seconds, int rate = 44100) {
  std::vector<float> s(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::cos(6.2831853f * hz * i / rate);
  return std::make_shared<AudioClip>("test_sine", rate, std::move(s));
}

struct AudioFixture : ::testing::Test {
  std::unique_ptr<Engine> engine;
  AudioModule* audio = nullptr;
  std::vector<float> out;  // stereo frames rendered by the loopback device
  void SetUp() override {
    EngineConfig cfg;
    cfg.headless = true;
    engine = std::make_unique<Engine>(cfg);
    installAudioModule(*engine, AudioOutput::Loopback);  // mixes, so that the tests can listen
    audio = engine->module<AudioModule>();
    ASSERT_TRUE(audio->available());
    ASSERT_TRUE(audio->loopback());
    audio->setCapture(&out);
  }
  void TearDown() override { engine.reset(); }
  AudioSource* source(Vec3 pos = Vec3(0)) {
    Object* o = World::instance().createEmpty("Src");
    o->transform().setPosition(pos);
    return o->addComponent<AudioSource>();
  }
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) engine->frame(dt);
  }
  // First stereo frame with sound on either channel.
  long firstSound(float threshold = 1e-4f) const {
    for (size_t i = 0; i + 1 < out.size(); i += 2)
      if (std::abs(out[i]) > threshold || std::abs(out[i + 1]) > threshold) return static_cast<long>(i / 2);
    return -1;
  }
};

TEST_F(AudioFixture, ClockAdvancesExactlyWithRealTimeAndStallsWhilePaused) {
  EXPECT_EQ(Audio::dspTime(), 0.0);
  double last = 0;
  const float deltas[] = {1.0f / 60, 1.0f / 30, 0.001f, 0.25f, 1.0f / 144};
  double expected = 0;
  for (int round = 0; round < 20; ++round)
    for (float dt : deltas) {
      engine->frame(dt);
      expected += dt;
      const double now = Audio::dspTime();
      EXPECT_GE(now, last);
      last = now;
    }
  // The clock loses no fractional samples: within one sample of real time.
  EXPECT_NEAR(Audio::dspTime(), expected, 1.0 / 44100);
  EXPECT_EQ(audio->renderedSamples() * 2, out.size());
  // Time scale 0 (game pause) does not stop the audio clock; the application pause does.
  Time::setTimeScale(0);
  frames(6);
  EXPECT_GT(Audio::dspTime(), last);
  Time::setTimeScale(1);
  Audio::setApplicationPaused(true);
  const double stalled = Audio::dspTime();
  frames(30);
  EXPECT_EQ(Audio::dspTime(), stalled);
  EXPECT_TRUE(Audio::applicationPaused());
  Audio::setApplicationPaused(false);
  frames(60);
  EXPECT_NEAR(Audio::dspTime(), stalled + 1.0, 1.0 / 44100);
}

TEST_F(AudioFixture, ScheduledPlayStartsOnItsClockSample) {
  AudioSource* s = source();
  s->setClip(sine(1000, 0.3f));
  frames(3);
  const double when = 0.5123;  // not on a frame boundary
  s->playScheduled(when);
  EXPECT_TRUE(s->isPlaying());  // scheduled counts as playing, like the engine it mirrors
  frames(20);
  EXPECT_EQ(firstSound(), -1);  // silent until then
  frames(12);  // 0.533 s
  EXPECT_EQ(firstSound(), std::lround(when * 44100));
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), Audio::dspTime() - when, 1.0 / 44100 + 1e-6);
  // A time already passed starts at once (on the next rendered sample).
  AudioSource* late = source();
  late->setClip(sine(500, 0.1f));
  out.clear();
  s->stop();
  frames(2);
  out.clear();
  const uint64_t startSample = audio->renderedSamples();
  late->playScheduled(0.1);
  frames(1);
  EXPECT_EQ(firstSound(), 0);
  EXPECT_GE(audio->renderedSamples(), startSample);
  // A source destroyed before its time simply never plays.
  AudioSource* gone = source();
  gone->setClip(sine(700, 0.1f));
  gone->playScheduled(Audio::dspTime() + 0.2);
  World::instance().destroy(&gone->gameObject());
  frames(30);
}

TEST_F(AudioFixture, PlayPauseStopAndOneShots) {
  AudioSource* s = source();
  s->setClip(sine(440, 0.5f));
  EXPECT_FALSE(s->isPlaying());
  s->play();
  frames(6);  // 0.1 s
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.1f, 0.002f);
  s->pause();
  EXPECT_FALSE(s->isPlaying());
  frames(30);
  EXPECT_NEAR(s->time(), 0.1f, 0.002f);
  s->unPause();
  frames(36);  // past the end of a 0.5 s clip
  EXPECT_FALSE(s->isPlaying());
  s->loop = true;
  s->play();
  frames(60);
  EXPECT_TRUE(s->isPlaying());
  s->stop();
  EXPECT_FALSE(s->isPlaying());
  // One-shots count as playing and end on their own.
  s->playOneShot(sine(880, 0.2f), 0.5f);
  EXPECT_TRUE(s->isPlaying());
  frames(20);
  EXPECT_FALSE(s->isPlaying());
  // Disabling the object stops it.
  s->play();
  s->gameObject().setActive(false);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioFixture, PlacementPansToTheListenersRightAndRollsOff) {
  Object* ears = World::instance().createEmpty("Ears");
  ears->addComponent<AudioListener>();
  ears->transform().setEulerAngles({0, 90, 0});  // facing +X: +Z is now on the left
  AudioSource* s = source({0, 0, 5});
  s->spatialBlend = 1;
  s->minDistance = 1;
  s->maxDistance = 50;
  s->loop = true;
  s->setClip(sine(300, 1.0f));
  s->play();
  frames(10);
  double left = 0, right = 0;
  for (size_t i = 0; i + 1 < out.size(); i += 2) {
    left += out[i] * out[i];
    right += out[i + 1] * out[i + 1];
  }
  EXPECT_GT(left, right * 4);
  // Flat sound is centred and unattenuated at any distance.
  s->spatialBlend = 0;
  s->transform().setPosition({0, 0, 40});
  frames(2);
  out.clear();
  frames(10);
  left = right = 0;
  for (size_t i = 0; i + 1 < out.size(); i += 2) {
    left += out[i] * out[i];
    right += out[i + 1] * out[i + 1];
  }
  EXPECT_NEAR(left / right, 1.0, 0.01);
  // Roll-off curves.
  struct Case {
    AudioRolloff mode;
    float d, gain;
  };
  for (Case c : {Case{AudioRolloff::Linear, 0.5f, 1}, Case{AudioRolloff::Linear, 25.5f, 0.5f}, Case{AudioRolloff::Linear, 60, 0},
                 Case{AudioRolloff::Logarithmic, 4, 0.25f}, Case{AudioRolloff::Logarithmic, 100, 0.02f}}) {
    s->rolloff = c.mode;
    EXPECT_NEAR(s->distanceGain(c.d), c.gain, 1e-5) << c.d;
  }
  Audio::setListenerVolume(7);
  EXPECT_EQ(Audio::listenerVolume(), 1.0f);
  Audio::setListenerVolume(0);
  frames(2);  // the mixer glides to a new gain over a few samples
  out.clear();
  frames(5);
  EXPECT_EQ(firstSound(1e-6f), -1);
}

// Headless play mixes nothing; what the game can observe (playing or not, the play position, a
// one-shot's voice coming back) must follow the mixer frame by frame, whatever the clip's length,
// rate and pitch, including a start scheduled inside a frame, a pitch change and a pause.
struct EndCase {
  size_t samples;
  int rate;
  float pitch;
  bool loop;
};

struct Observed {
  std::vector<int> playing;  // per frame: main clip, one-shot, scheduled start (bits 0, 1, 2)
  std::vector<float> times;  // per frame: play positions of the main clip and the scheduled one
  bool operator==(const Observed&) const = default;
};

Observed observe(AudioOutput output, const EndCase& c) {
  EngineConfig cfg;
  cfg.headless = true;
  Engine engine(cfg);
  installAudioModule(engine, output);
  auto make = [&] {
    std::vector<float> s(c.samples, 0.25f);
    return std::make_shared<AudioClip>("test_end", c.rate, std::move(s));
  };
  auto source = [&] { return World::instance().createEmpty("Src")->addComponent<AudioSource>(); };
  AudioSource* main = source();
  AudioSource* shots = source();
  AudioSource* later = source();
  for (AudioSource* s : {main, shots, later}) {
    s->setClip(make());
    s->pitch = c.pitch;
    s->loop = c.loop;
  }
  main->play();
  shots->playOneShot(shots->clip());
  later->playScheduled(0.0371);  // inside the third frame
  Observed o;
  for (int f = 0; f < 100; ++f) {
    if (f == 20) later->pitch = c.pitch * 1.21f;
    if (f == 25) later->pause();
    if (f == 31) later->unPause();
    engine.frame(f % 3 == 0 ? 1.0f / 50 : 1.0f / 61);
    o.playing.push_back(main->isPlaying() | shots->isPlaying() << 1 | later->isPlaying() << 2);
    o.times.push_back(main->time());
    o.times.push_back(later->time());
  }
  return o;
}

TEST(SilentPlaybackTest, SoundsEndOnTheFrameTheMixerEndsThemAndLoopsNeverEnd) {
  const EndCase cases[] = {
      {441, 44100, 1, false},    // shorter than a frame
      {881, 44100, 1, false},    // ends on the last sample of the first frame (0.02 s renders 881)
      {11025, 44100, 1, false},  {22592, 44100, 0.75f, false}, {6615, 22050, 1.37f, false},
      {3200, 8000, 0.81f, false}, {30870, 44100, 2.9f, false},
      {9990, 30001, 2.494f, false},  // the rate ratio times the pitch rounds up, the other order down
      {8820, 44100, 1, true},    {1102, 22050, 1.6f, true},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.samples << " samples at " << c.rate << " Hz, pitch " << c.pitch << (c.loop ? ", loop" : ""));
    const Observed mixed = observe(AudioOutput::Loopback, c);
    const Observed silent = observe(AudioOutput::Silent, c);
    EXPECT_TRUE(silent == mixed);
    // The main clip ends unless it loops; the one-shot always ends.
    const auto mainEnds = std::find_if(silent.playing.begin(), silent.playing.end(), [](int p) { return !(p & 1); });
    EXPECT_EQ(mainEnds == silent.playing.end(), c.loop);
    EXPECT_EQ(silent.playing.back() & 2, 0);
  }
}

TEST(SilentPlaybackTest, HeadlessRunsPlaySilentlyOnTheSameClock) {
  EngineConfig cfg;
  cfg.headless = true;
  Engine engine(cfg);
  installAudioModule(engine);
  AudioModule* audio = engine.module<AudioModule>();
  ASSERT_TRUE(audio->available());
  EXPECT_TRUE(audio->silent());
  EXPECT_EQ(Audio::outputSampleRate(), 44100);
  for (int i = 0; i < 7; ++i) engine.frame(1.0f / 60);
  EXPECT_EQ(audio->renderedSamples(), 5145u);  // 7 x 735
}

TEST(AudioLibraryTest, ARegisteredClipIsMadeOnFirstUseOnceAndAnUnknownNameIsNone) {
  int made = 0;
  AudioLibrary::add("test_blip", 8000, [&made] {
    ++made;
    return std::vector<float>(800, 0.5f);
  });
  EXPECT_TRUE(AudioLibrary::has("test_blip"));
  EXPECT_EQ(made, 0);
  AudioClipPtr c = AudioLibrary::get("test_blip");
  ASSERT_TRUE(c);
  EXPECT_NEAR(c->length(), 0.1f, 1e-4f);
  EXPECT_EQ(AudioLibrary::get("test_blip"), c);  // made once
  EXPECT_EQ(made, 1);
  EXPECT_EQ(AudioLibrary::get("no_such_sound"), nullptr);
}

// A start of the same build reads a clip made by an earlier one from the cache folder; a damaged
// file is made again, and a name registered a second time in a run is never served from disk.
TEST(AudioLibraryTest, TheCacheFolderServesALaterStartAndADamagedFileIsMadeAgain) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / "torvane-clipcache-test";
  fs::remove_all(dir);
  AudioLibrary::setDiskFolder(dir.string());
  int made = 0;
  auto maker = [&made] {
    ++made;
    std::vector<float> s(4000);
    for (size_t i = 0; i < s.size(); ++i) s[i] = std::sin(0.01f * static_cast<float>(i * i));
    return s;
  };
  AudioLibrary::add("test_cached", 16000, maker);
  const std::vector<float> first = AudioLibrary::get("test_cached")->samples();
  ASSERT_EQ(made, 1);
  std::vector<fs::path> files;
  for (auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);

  AudioLibrary::clearCache();  // as after a restart
  const int hits = AudioLibrary::stats().diskHits;
  EXPECT_EQ(AudioLibrary::get("test_cached")->samples(), first);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(AudioLibrary::stats().diskHits, hits + 1);

  {
    std::fstream io(files[0], std::ios::in | std::ios::out | std::ios::binary);
    io.seekp(-7, std::ios::end);
    io.put('\x5a');
  }
  AudioLibrary::clearCache();
  EXPECT_EQ(AudioLibrary::get("test_cached")->samples(), first);
  EXPECT_EQ(made, 2);

  AudioLibrary::add("test_cached", 16000, [] { return std::vector<float>(10, 0.25f); });
  AudioLibrary::clearCache();
  EXPECT_EQ(AudioLibrary::get("test_cached")->sampleCount(), 10u);

  AudioLibrary::setDiskFolder("off");
  AudioLibrary::clearCache();
  fs::remove_all(dir);
}

TEST(AudioWithoutModuleTest, CallsAreHarmless) {
  Engine engine;
  Object* o = World::instance().createEmpty("Src");
  auto* s = o->addComponent<AudioSource>();
  s->setClip(sine(440, 0.1f));
  s->play();
  s->playScheduled(1.0);
  s->playOneShot(s->clip());
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Audio::dspTime(), 0.0);
  engine.frame(0.1f);
}

}  // namespace
}  // namespace eng

// A misspelt clip name is a load error (so check-content finds it), not a surprise at start.
TEST(AudioContentTest, AnUnknownClipNameIsALoadError) {
  eng::AudioLibrary::add("explosion", 8000, [] { return std::vector<float>(80, 0.0f); });
  std::vector<eng::ContentError> errors;
  eng::Object* o = eng::Content::instance().buildFromText(
      R"({"name":"Z","components":[{"type":"AudioSource","clip":"explosio#"}]})", "fixture.json", errors);
  EXPECT_EQ(o, nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text(), "fixture.json: /Z: AudioSource.clip: no audio clip named \"explosio#\"");
  errors.clear();
  eng::AudioLibrary::add("test_blast", 8000, [] { return std::vector<float>(400, 0.5f); });
  o = eng::Content::instance().buildFromText(R"({"name":"Z","components":[{"type":"AudioSource","clip":"test_blast"}]})",
                                             "fixture.json", errors);
  EXPECT_NE(o, nullptr);
  delete o;
}
