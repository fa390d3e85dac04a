/*
 * These tests cover timed input scripts, from text parsed into a list of events, through a player
 * that applies them against a clock, to the end-of-run check for names nobody read. The parsing
 * tests need no engine. The playback tests create an engine and install the UI module before they
 * build a player, because taps go to eng::TouchInput and calls look up objects in the world.
 * ScriptTarget writes down what each scripted call delivered, so a test can check the type of an
 * argument as well as its value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScenarioScript.h"
#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UIModule.h"

namespace scenariotest {
class ScriptTarget : public eng::Component {
  TORVANE_COMPONENT(ScriptTarget, eng::Component)
 public:
  std::vector<std::string> got;
  void Die() { got.push_back("Die"); }
  void Count(int n) { got.push_back("n:" + std::to_string(n)); }
  // The prefix records which type arrived: s for a string, i for an integer and f for whatever
  // else the value holds.
  void Take(eng::Value v) {
    got.push_back(v.isString() ? "s:" + v.toString() : v.isInt() ? "i:" + v.toString() : "f:" + v.toString());
  }
  // The strings given here are the operation names a script writes after the dot, as in
  // ScriptTarget.Take.
  static void describe(eng::ClassBuilder<ScriptTarget>& c) { c.op("Die", &ScriptTarget::Die).op("Take", &ScriptTarget::Take).op("Count", &ScriptTarget::Count); }
};
TORVANE_REGISTER_COMPONENT(ScriptTarget)
}  // namespace scenariotest

namespace {
using namespace torvane;

TEST(ScenarioScript, ParsesEveryVerbWithQuotesAndComments) {
  std::vector<std::string> errors;
  auto ev = ScenarioScript::parseText(
      "# warm-up\n"
      "0.5 button Fire down\n"
      "1 button Fire up   # release\n"
      "1.5 tap \"Throw Grenade\"\n"
      "2 axis \"Joystick Move Y\" -0.75\n"
      "\n"
      "3 click /Canvas/Pause\n"
      "4 call \"/FPS Player\" FPSPlayer.Die\n"
      "4 call /X ScriptTarget.Take \"12\"\n"
      "5 quit\n",
      "s.txt", errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  // Ten lines give eight events, since the comment line and the blank line produce none.
  ASSERT_EQ(ev.size(), 8u);
  EXPECT_EQ(ev[0].verb, ScenarioVerb::Button);
  EXPECT_TRUE(ev[0].down);
  EXPECT_EQ(ev[2].name, "Throw Grenade");
  EXPECT_FLOAT_EQ(ev[3].value, -0.75f);
  EXPECT_EQ(ev[5].name, "/FPS Player");
  EXPECT_EQ(ev[5].component, "FPSPlayer");
  EXPECT_EQ(ev[5].operation, "Die");
  // The quotes have to be remembered, because a quoted number is delivered as text and a bare one
  // as a number.
  EXPECT_TRUE(ev[6].argumentQuoted);
  EXPECT_EQ(ev[7].verb, ScenarioVerb::Quit);
  EXPECT_EQ(ev[7].line, 10);
}

TEST(ScenarioScript, MalformedLinesNameFileAndLine) {
  struct Case {
    const char* line;
    const char* want;  // start of the message after "f.txt:2: "
  } cases[] = {
      {"soon tap Fire", "expected a time"},
      {"-1 tap Fire", "expected a time"},
      {"1 jump", "unknown verb 'jump'"},
      {"1 button Fire sideways", "button state must be down or up"},
      {"1 button Fire", "usage: <seconds> button NAME down|up"},
      {"1 axis X fast", "axis value must be a number"},
      {"1 click Canvas/Pause", "click needs an object path"},
      {"1 call /X Die", "call needs Component.Operation"},
      {"1 tap \"Fire", "unterminated quote"},
      {"1 quit now", "usage: <seconds> quit"},
      {"2", "missing verb"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    const auto ev = ScenarioScript::parseText(std::string("0 tap Fire\n") + c.line + "\n", "f.txt", errors);
    EXPECT_TRUE(ev.empty()) << c.line << ": nothing runs when a line is bad";
    ASSERT_EQ(errors.size(), 1u) << c.line;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(errors[0].rfind(std::string("f.txt:2: ") + c.want, 0), 0u) << errors[0];
  }
  std::vector<std::string> errors;
  // A file that cannot be opened is reported through the same error list as a bad line.
  ScenarioScript::parse("/nonexistent/script.txt", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/nonexistent/script.txt"), std::string::npos);
}

TEST(ScenarioScript, PlayerAppliesDueEventsInOrderAndKeepsTimeWhilePaused) {
  eng::Engine engine;
  eng::installUIModule(engine, eng::UIOptions{true});
  auto* t = eng::World::instance().createEmpty("X")->addComponent<scenariotest::ScriptTarget>();
  std::vector<std::string> errors;
  auto ev = ScenarioScript::parseText(
      "0.1 tap Jump\n0.2 call /X ScriptTarget.Take 3\n0.2 call /X ScriptTarget.Take 2.5\n0.3 call /X ScriptTarget.Take \"7\"\n"
      "1 call /X ScriptTarget.Die\n1 call /Missing ScriptTarget.Die\n1 call /X ScriptTarget.Count many\n",
      "p.txt", errors);
  ASSERT_TRUE(errors.empty());
  ScenarioPlayer player(ev, "p.txt");
  EXPECT_EQ(player.update(0.05f, 0.05f, 1), 0);
  EXPECT_EQ(player.update(0.05f, 0.05f, 1), 1);  // 0.1: the tap
  engine.frame(1.0f / 60);
  EXPECT_TRUE(eng::TouchInput::buttonDown("Jump"));
  // The clock goes from 0.1 to 0.3, so three calls fall due in one update and must run in script
  // order.
  player.update(0.2f, 0.2f, 1);
  EXPECT_EQ(t->got, (std::vector<std::string>{"i:3", "f:2.5", "s:7"}));
  // Paused: the script clock runs on real time so that it can resume the game.
  player.update(0, 0.7f, 0);
  // The 0.7 s of real time takes the clock from 0.3 to 1. Die stays the last entry because the two
  // calls after it deliver nothing.
  EXPECT_EQ(t->got.back(), "Die");
  EXPECT_TRUE(player.finished());
  EXPECT_EQ(player.failures(), 2);  // the missing object, and an argument Count cannot take
}

// A misspelt control name cannot be caught while parsing (the names belong to the game), so the
// run's end names every one that nothing read.
TEST(ScenarioScript, NamesNothingReadsAreReportedAtTheEnd) {
  eng::Engine engine;
  eng::installUIModule(engine, eng::UIOptions{true});
  std::vector<std::string> errors;
  auto ev = ScenarioScript::parseText("0 tap Jump\n0 tap Jmup\n0 button Jmup down\n0 axis Lok 1\n", "n.txt", errors);
  ASSERT_TRUE(errors.empty());
  ScenarioPlayer player(ev, "n.txt");
  // All four events are due at time 0, so an update with no elapsed time still applies them.
  player.update(0, 0, 1);
  engine.frame(1.0f / 60);
  eng::TouchInput::buttonDown("Jump");  // what the game's input code does every frame
  player.reportUnreadNames();
  EXPECT_EQ(player.failures(), 2);  // Jmup once, Lok once
}

TEST(ScenarioScript, AHugeMalformedScriptGivesABoundedErrorList) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "nonsense\n";
  std::vector<std::string> errors;
  EXPECT_TRUE(ScenarioScript::parseText(text, "big.txt", errors).empty());
  // The extra entry is the closing summary line, which counts the errors left out.
  ASSERT_EQ(errors.size(), ScenarioScript::kMaxErrors + 1);
  EXPECT_EQ(errors.back(), "big.txt: " + std::to_string(100000 - ScenarioScript::kMaxErrors) + " more errors not listed");
  // Bytes that are not UTF-8 never reach a component, a log line or the report.
  errors.clear();
  // The byte 0xff cannot occur in valid UTF-8, so the whole line is refused.
  EXPECT_TRUE(ScenarioScript::parseText("1 call /X Target.Take \"\xff\"\n", "u.txt", errors).empty());
  EXPECT_EQ(errors, (std::vector<std::string>{"u.txt:1: the line is not valid UTF-8 text"}));
}

}  // namespace
