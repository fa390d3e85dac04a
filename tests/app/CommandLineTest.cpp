// The command line: good runs parse, bad input gives one line naming the problem.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using torvane::Options;
using torvane::parseCommandLine;

// Feeds argument lists to parseCommandLine and checks both halves of its answer: the returned
// string, empty on success and otherwise a one-line message, and the Options it fills in. Each
// parse gets a fresh Options, so a value set by one command line cannot carry into the next.
// Accepted input is judged mostly by the fields, refused input mostly by the exact message, so
// rewording a message means changing the table in the last test too.
TEST(CommandLine, ParsesTheRunOptions) {
  Options o;
  ASSERT_EQ(parseCommandLine({"--headless", "--mission", "3", "--skip-intro", "--autoplay", "--seed", "42",
                              "--frames", "600", "--report", "-", "--profile", "/tmp/p.db", "--timescale", "0.5",
                              "--size", "800x600", "--at", "1.5e0"},
                             o),
            "");
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.mission, 3);
  EXPECT_TRUE(o.skipIntro && o.autoplay);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.frames, 600u);
  EXPECT_EQ(o.reportPath, "-");
  EXPECT_DOUBLE_EQ(o.timescale, 0.5);
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  // --at fills screenshotAt, and the exponent form 1.5e0 must read as 1.5.
  EXPECT_FLOAT_EQ(o.screenshotAt, 1.5f);
  Options shots;
  ASSERT_EQ(parseCommandLine({"--shot", "flyover_end:/tmp/a.png", "--shot", "intro_end+4.5:/tmp/b:c.png"}, shots), "");
  ASSERT_EQ(shots.shots.size(), 2u);
  EXPECT_EQ(shots.shots[0].event, "flyover_end");
  // Without +SECONDS the picture is due at the event itself, a delay of 0.
  EXPECT_EQ(shots.shots[0].afterSeconds, 0);
  EXPECT_EQ(shots.shots[1].event, "intro_end");
  EXPECT_EQ(shots.shots[1].afterSeconds, 4.5);
  // The text splits at the first colon, so the file part may hold colons of its own:
  // "intro_end+4.5:/tmp/b:c.png" gives the file "/tmp/b:c.png".
  EXPECT_EQ(shots.shots[1].file, "/tmp/b:c.png");
  Options help;
  ASSERT_EQ(parseCommandLine({"--help"}, help), "");
  EXPECT_EQ(help.command, Options::Command::Help);
  Options check;
  ASSERT_EQ(parseCommandLine({"check-content", "--content", "/tmp/c", "--pending-missions", "2,11,20"}, check), "");
  EXPECT_EQ(check.command, Options::Command::CheckContent);
  EXPECT_EQ(check.contentDir, "/tmp/c");
  EXPECT_EQ(check.pendingMissions, (std::vector<int>{2, 11, 20}));
  Options badList;
  // Mission numbers start at 1, so the 0 gets the whole list refused although the 2 before it is
  // good.
  EXPECT_NE(parseCommandLine({"check-content", "--pending-missions", "2,0"}, badList), "");
  Options fields, oneClass;
  ASSERT_EQ(parseCommandLine({"fields"}, fields), "");
  EXPECT_EQ(fields.command, Options::Command::Fields);
  EXPECT_TRUE(fields.commandArgs.empty());
  ASSERT_EQ(parseCommandLine({"fields", "FPSPlayer"}, oneClass), "");
  EXPECT_EQ(oneClass.commandArgs, std::vector<std::string>{"FPSPlayer"});
}

// --campaign takes an optional count (none: every mission) and brings the bot along.
TEST(CommandLine, CampaignCountIsOptional) {
  struct Case {
    std::vector<std::string> args;
    // The value a bare --campaign must store is 0. In the first row the next word is another
    // option, --seed, so it is not taken for the count.
    int limit;
  };
  const Case cases[] = {
      {{"--headless", "--campaign", "--seed", "2"}, 0},
      {{"--headless", "--campaign", "3", "--report", "-"}, 3},
      {{"--campaign"}, 0},
  };
  for (const Case& c : cases) {
    Options o;
    ASSERT_EQ(parseCommandLine(c.args, o), "") << c.args[1];
    EXPECT_EQ(o.campaign, c.limit);
    EXPECT_TRUE(o.autoplay);
  }
  Options plain;
  ASSERT_EQ(parseCommandLine({"--headless", "--autoplay"}, plain), "");
  // The field is an optional because 0 already has a meaning: only an empty one says that no
  // campaign was asked for.
  EXPECT_FALSE(plain.campaign.has_value());
}

TEST(CommandLine, ProfileSubcommandTakesAnyValueText) {
  struct Case {
    std::vector<std::string> args;
    // The words left for the subcommand once the options are taken out. "-4" passes as a plain
    // value, while "-x" and "--dash" need a "--" somewhere before them. The "--" itself is
    // dropped: "set Name -- -x" leaves set, Name, -x.
    std::vector<std::string> words;
  } cases[] = {
      {{"profile", "set", "TotalDoller", "50", "--profile", "x.db"}, {"set", "TotalDoller", "50"}},
      {{"profile", "set", "TotalDoller", "-4", "--profile", "x.db"}, {"set", "TotalDoller", "-4"}},
      {{"--profile", "x.db", "profile", "set", "Name", "--", "-x"}, {"set", "Name", "-x"}},
      {{"profile", "--", "set", "Name", "--dash"}, {"set", "Name", "--dash"}},
      {{"profile", "dump"}, {"dump"}},
  };
  for (const Case& c : cases) {
    Options o;
    ASSERT_EQ(parseCommandLine(c.args, o), "") << c.args[3];
    EXPECT_EQ(o.command, Options::Command::Profile);
    EXPECT_EQ(o.commandArgs, c.words);
  }
}

TEST(CommandLine, RejectsBadInputWithOneLine) {
  // Number text is held to a stricter form than the C library's: strtol would skip the space in "
  // 3" and take the sign of "+3", and strtod would read "inf" and "0x1p1". The two --campaign rows
  // differ on purpose: "-2" is read as a bad count, but "--mission" is read as the next option, so
  // that row fails on the combination instead.
  struct Case {
    std::vector<std::string> args;
    const char* expected;
  } cases[] = {
      {{"--mission", "0"}, "--mission: needs a mission number from 1, got \"0\""},
      {{"--mission", "0x3"}, "--mission: needs a mission number from 1, got \"0x3\""},
      {{"--mission", " 3"}, "--mission: needs a mission number from 1, got \" 3\""},
      {{"--mission", "+3"}, "--mission: needs a mission number from 1, got \"+3\""},
      {{"--mission"}, "--mission: needs a value"},
      {{"--fps", "abc"}, "--fps: needs an integer 1..1000, got \"abc\""},
      {{"--seconds", "-1"}, "--seconds: needs a positive number of seconds up to 1e9, got \"-1\""},
      {{"--seconds", "inf"}, "--seconds: needs a positive number of seconds up to 1e9, got \"inf\""},
      {{"--timescale", "1e-50"}, "--timescale: needs a number in 0.01..100, got \"1e-50\""},
      {{"--timescale", "0x1p1"}, "--timescale: needs a number in 0.01..100, got \"0x1p1\""},
      {{"--seed", "-1"}, "--seed: needs a non-negative integer, got \"-1\""},
      {{"--profile", ""}, "--profile: needs a file path, got \"\""},
      {{"--report", ""}, "--report: needs a file path or -, got \"\""},
      {{"--size", "10x10"}, "--size: needs WIDTHxHEIGHT (at least 320x240), got \"10x10\""},
      {{"--frobnicate"}, "unknown option or argument \"--frobnicate\" (torvane --help lists them)"},
      {{"--shot", "intro_end"}, "--shot: needs EVENT[+SECONDS]:FILE, got \"intro_end\""},
      {{"--shot", "intro_end+inf:a.png"}, "--shot: needs SECONDS from 0 to 3600 after the event, got \"intro_end+inf:a.png\""},
      {{"--shot", "+2:a.png"}, "--shot: needs an event name before the colon, got \"+2:a.png\""},
      {{"profile", "set", "A", "B", "C"}, "unknown option or argument \"C\" (torvane --help lists them)"},
      {{"--mission", "2", "--scene", "menu"}, "--mission starts the mission scene; it cannot be combined with --scene menu"},
      {{"--campaign", "-2"}, "--campaign: needs a number of missions, got \"-2\""},
      {{"--campaign", "--mission", "2"},
       "--campaign starts at the menu; it cannot be combined with --mission, --scene or --input"},
  };
  for (const Case& c : cases) {
    Options o;
    EXPECT_EQ(parseCommandLine(c.args, o), c.expected);
  }
}
