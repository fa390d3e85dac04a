// `torvane profile ...`: typed set, get, dump as JSON, reset, usage errors.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/ProfileCommand.h"
#include "platform/core/StateReset.h"
#include "platform/store/ProfileStore.h"

namespace {

// SetUp names a profile path in a new folder without creating the file, so a test can tell from
// the file's existence whether a command made one.
class ProfileCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::resetProcessState();
    char tmpl[] = "/tmp/torvane-profile-cmd-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/profile.db";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Returns the exit code; out, when given, is overwritten even if the command printed nothing.
  int run(const std::vector<std::string>& args, std::string* out = nullptr) {
    testing::internal::CaptureStdout();
    int rc = runProfileCommand(args, path_);
    std::string text = testing::internal::GetCapturedStdout();
    if (out) *out = text;
    return rc;
  }

  std::string dir_, path_;
};

TEST_F(ProfileCommandTest, SetStoresTypedValuesThatGetAndDumpShow) {
  EXPECT_EQ(run({"set", "TotalDoller", "120"}), 0);
  // A leading "profile" word is accepted and skipped.
  EXPECT_EQ(run({"profile", "set", "sensivity", "0.1"}), 0);
  // An exponent makes the value a float, so get prints 1000.0; in the next call the trailing
  // letters make 12abc a string, not 12.
  EXPECT_EQ(run({"set", "Total Time Played", "1e3"}), 0);
  EXPECT_EQ(run({"set", "note", "12abc"}), 0);
  // Quotes and SQL text in a key or value must be stored as plain text; the dump below finds all
  // five entries.
  EXPECT_EQ(run({"set", "x'; DROP TABLE kv; --", "it's"}), 0);

  std::string out;
  EXPECT_EQ(run({"get", "TotalDoller"}, &out), 0);
  EXPECT_EQ(out, "120\n");
  EXPECT_EQ(run({"get", "Total Time Played"}, &out), 0);
  EXPECT_EQ(out, "1000.0\n");
  EXPECT_EQ(run({"get", "absent"}, &out), 1);
  EXPECT_EQ(out, "");

  ASSERT_EQ(run({"dump"}, &out), 0);
  auto j = nlohmann::json::parse(out);
  ASSERT_EQ(j.size(), 5u);
  EXPECT_TRUE(j["TotalDoller"].is_number_integer());
  EXPECT_EQ(j["TotalDoller"], 120);
  EXPECT_TRUE(j["sensivity"].is_number_float());
  // Exact comparison: a float widened to double would give about 0.1000000015 and fail.
  EXPECT_EQ(j["sensivity"].get<double>(), 0.1);
  EXPECT_TRUE(j["note"].is_string());
  EXPECT_EQ(j["x'; DROP TABLE kv; --"], "it's");

  EXPECT_EQ(run({"reset"}), 0);
  ASSERT_EQ(run({"dump"}, &out), 0);
  EXPECT_EQ(nlohmann::json::parse(out), nlohmann::json::object());
}

TEST_F(ProfileCommandTest, BadUsageIsExitCodeTwoAndTouchesNothing) {
  const std::vector<std::vector<std::string>> bad = {
      {}, {"profile"}, {"frobnicate"}, {"get"}, {"set", "k"}, {"dump", "extra"}, {"set", "a", "b", "c"}};
  for (const auto& args : bad) EXPECT_EQ(run(args), 2) << testing::PrintToString(args);
  // Usage errors end before a profile file is created.
  EXPECT_FALSE(std::filesystem::exists(path_));
  // The form is right but the value is refused, hence 1 and not the usage code 2.
  EXPECT_EQ(run({"set", "k", "nan"}), 1);
}

}  // namespace
