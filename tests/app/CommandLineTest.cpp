// The command line: good runs parse, bad input gives one line naming the problem.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using torvane::Options;
using torvane::parseCommandLine;

TEST(CommandLine, ParsesTheRunOptions) {
  Options o;
  ASSERT_EQ(parseCommandLine({"--headless", "--mission", "3", "--skip-intro", "--autoplay", "--seed", "42",
                              "--frames", "600", "--report", "-", "--profile", "/tmp/p.db"},
                             o),
            "");
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.mission, 3);
  EXPECT_TRUE(o.skipIntro && o.autoplay);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.frames, 600u);
  EXPECT_EQ(o.reportPath, "-");
  Options p;
  ASSERT_EQ(parseCommandLine({"profile", "set", "TotalDoller", "50", "--profile", "x.db"}, p), "");
  EXPECT_EQ(p.command, Options::Command::Profile);
  EXPECT_EQ(p.commandArgs, (std::vector<std::string>{"set", "TotalDoller", "50"}));
}

TEST(CommandLine, RejectsBadInputWithOneLine) {
  struct Case {
    std::vector<std::string> args;
    const char* expected;
  } cases[] = {
      {{"--mission", "0"}, "--mission needs a mission number from 1, got \"0\""},
      {{"--mission"}, "--mission needs a value"},
      {{"--fps", "abc"}, "--fps needs an integer 1..1000, got \"abc\""},
      {{"--seconds", "-1"}, "--seconds needs a positive number, got \"-1\""},
      {{"--size", "10x10"}, "--size needs WIDTHxHEIGHT (at least 320x240), got \"10x10\""},
      {{"--frobnicate"}, "unknown option \"--frobnicate\" (torvane --help lists them)"},
      {{"--mission", "2", "--scene", "menu"}, "--mission starts the mission scene; it cannot be combined with --scene menu"},
  };
  for (const Case& c : cases) {
    Options o;
    EXPECT_EQ(parseCommandLine(c.args, o), c.expected);
  }
}
