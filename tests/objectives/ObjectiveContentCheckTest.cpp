// The content rules of the special objectives on small mission trees.
#include <gtest/gtest.h>

#include "objectives/ObjectiveContentCheck.h"

using ObjectiveContentCheck::Placed;

namespace {
std::vector<eng::ContentError> check(const char* json, bool timed, int minutes, int required) {
  std::vector<eng::ContentError> errors;
  Placed p = ObjectiveContentCheck::survey(nlohmann::json::parse(json), "missions/m.json", errors);
  ObjectiveContentCheck::checkMission("missions/m.json", p, timed, minutes, required, errors);
  return errors;
}
const char* kTwoBombs =
    R"({"name":"M","children":[{"name":"A","components":[{"type":"TimeBomb"}]},
                               {"name":"B","children":[{"name":"C","components":[{"type":"TimeBomb"}]}]}]})";
const char* kComputer = R"({"name":"M","children":[{"name":"PC","components":[{"type":"ComputerDestroy"}]}]})";
const char* kHostage = R"({"name":"M","children":[{"name":"H","components":[
    {"type":"NavMeshAgent","stoppingDistance":%s},{"type":"Hostage"}]}%s]})";
std::string hostage(const char* stop, bool safePoint) {
  char buf[512];
  std::snprintf(buf, sizeof buf, kHostage, stop, safePoint ? R"(,{"name":"SafePoint"})" : "");
  return buf;
}
}  // namespace

TEST(ObjectiveContentCheck, RequiredObjectivesBombsWithoutCountdownAndUnreachableSafePoints) {
  struct Case {
    std::string json;
    bool timed;
    int minutes, required;
    const char* field;  // the field the one error names, or nullptr for none
  };
  const Case cases[] = {
      {kTwoBombs, true, 3, 2, nullptr},
      {kTwoBombs, true, 3, 3, "TotalExtraItemPick"},   // three required, two placed
      {kTwoBombs, false, 0, 0, "TotalExtraItemTime"},  // bombs with no countdown
      {kTwoBombs, true, 0, 2, "TotalExtraItemTime"},
      {kComputer, true, 3, 1, nullptr},
      {kComputer, false, 0, 0, "IsExtraItemPick"},     // nothing counts the computer
      {kTwoBombs, true, 3, 0, "TotalExtraItemPick"},   // a countdown that requires nothing
      {hostage("0.3", true), false, 0, 0, nullptr},
      {hostage("1.5", true), false, 0, 0, "stoppingDistance"},  // stops short of the safe point
      {hostage("0.3", false), false, 0, 0, "Target"},           // nowhere to run to
  };
  for (const Case& c : cases) {
    auto errors = check(c.json.c_str(), c.timed, c.minutes, c.required);
    SCOPED_TRACE(c.json);
    if (!c.field) {
      EXPECT_TRUE(errors.empty()) << errors.front().text();
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].field, c.field) << errors[0].text();
      EXPECT_EQ(errors[0].file, "missions/m.json");
    }
  }
}
