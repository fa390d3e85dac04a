/*
 * Compares the objectives a mission's JSON content places with that mission's settings, working on
 * the JSON alone without building anything in the world. The registered check reads the mission
 * scene for pairs of content template and settings, loads each template, walks its object tree
 * into a tally of bombs, computers, hostages and names, and hands tally and settings to the rules.
 * The rules append to the caller's error list, and nothing is kept between runs. Content that
 * can't be read is passed over here without an error.
 */
#include "objectives/ObjectiveContentCheck.h"

#include <algorithm>
#include <fstream>

#include "platform/core/Format.h"

namespace ObjectiveContentCheck {
namespace {

// Ends the recursion when a template contains an instance of itself further down. The root is
// depth 0, so nodes down to depth 64 are still surveyed.
constexpr int kMaxDepth = 64;  // template instances within instances

// Parses with exceptions turned off, so malformed text gives a discarded value and a false return
// instead of a throw. By then `out` has been overwritten, so use it only after true.
bool readJson(const std::string& relative, nlohmann::json& out) {
  std::string abs;
  if (!eng::Content::instance().resolve(relative, abs)) return false;
  std::ifstream in(abs);
  if (!in) return false;
  out = nlohmann::json::parse(in, nullptr, false);
  return !out.is_discarded();
}

// Turns a reference into a content-relative file: "@missions/mission03" gives
// "missions/mission03.json", and a name already ending in ".json" keeps it. The length test comes
// first because `size() - 5` would wrap around on a shorter string.
std::string templateFile(std::string ref) {
  if (!ref.empty() && ref[0] == '@') ref.erase(0, 1);
  if (ref.size() < 5 || ref.compare(ref.size() - 5, 5, ".json") != 0) ref += ".json";
  return ref;
}

// A field of the wrong type falls back like a missing one, where the library's own `value()` would
// throw.
float number(const nlohmann::json& c, const char* field, float fallback) {
  auto it = c.find(field);
  return it != c.end() && it->is_number() ? it->get<float>() : fallback;
}

// Tallies the node, then its children depth first. For an instance the template's content stands
// in for the node, though a name on the node itself wins over the template's.
void walk(const nlohmann::json& node, const std::string& path, int depth, Placed& out,
          const std::string& file, std::vector<eng::ContentError>& errors) {
  if (!node.is_object() || depth > kMaxDepth) return;
  std::string name = node.value("name", std::string());
  nlohmann::json merged = node;
  if (auto inst = node.find("instance"); inst != node.end() && inst->is_string()) {
    nlohmann::json t;
    // Leaving here drops the node, its name and everything below it from the tally.
    if (!readJson(templateFile(inst->get<std::string>()), t)) return;  // the loader reports it
    if (name.empty()) name = t.value("name", std::string());
    merged = t;
  }
  // The root starts from an empty path, so a child reads like "/Mission/Hostage".
  const std::string here = path + "/" + name;
  out.names.push_back(name);
  float stopping = 0;
  bool hasAgent = false;
  if (auto comps = merged.find("components"); comps != merged.end() && comps->is_array()) {
    // The agent is looked for in a pass of its own because it may be listed after the Hostage
    // component, which needs its stopping distance.
    for (const auto& c : *comps) {
      const std::string type = c.value("type", std::string());
      if (type == "TimeBomb") ++out.bombs;
      if (type == "ComputerDestroy") ++out.computers;
      if (type == "NavMeshAgent") {
        hasAgent = true;
        stopping = number(c, "stoppingDistance", 0);
      }
    }
    for (const auto& c : *comps) {
      if (c.value("type", std::string()) != "Hostage") continue;
      Placed::HostageInfo h;
      h.path = here;
      // Without an agent there is no stopping distance to compare, and 0 passes the rule for any
      // arrival distance that isn't negative.
      h.stoppingDistance = hasAgent ? stopping : 0;
      h.arriveDistance = number(c, "arriveDistance", 1.0f);
      // Only a non-empty string counts as a target; whether it leads to an object isn't looked at
      // here.
      h.hasTarget =
          c.contains("Target") && c["Target"].is_string() && !c["Target"].get<std::string>().empty();
      h.safePointName = c.value("safePointName", std::string("SafePoint"));
      out.hostages.push_back(h);
    }
  }
  if (auto kids = merged.find("children"); kids != merged.end() && kids->is_array())
    for (const auto& k : *kids) walk(k, here, depth + 1, out, file, errors);
}

}  // namespace

Placed survey(const nlohmann::json& root, const std::string& file, std::vector<eng::ContentError>& errors) {
  Placed p;
  walk(root, "", 0, p, file, errors);
  return p;
}

// The rules are independent, so one mission can collect several errors. `timed`, `minutes` and
// `required` come from IsExtraItemPick, TotalExtraItemTime and TotalExtraItemPick.
void checkMission(const std::string& file, const Placed& placed, bool timed, int minutes, int required,
                  std::vector<eng::ContentError>& errors) {
  auto error = [&](const std::string& object, const char* component, const char* field, std::string message) {
    errors.push_back({file, object, component, field, std::move(message)});
  };
  const int placedTasks = placed.bombs + placed.computers;
  // Requiring 3 with one bomb and one computer placed is an error, since 3 > 2. Placing more than
  // required is allowed.
  if (timed && required > placedTasks)
    error("/", "GP_MissionInfo", "TotalExtraItemPick",
          "the mission requires " + std::to_string(required) + " objectives but places " +
              std::to_string(placed.bombs) + " time bombs and " + std::to_string(placed.computers) +
              " computers");
  if (placed.bombs > 0 && (!timed || minutes < 1))
    error("/", "GP_MissionInfo", "TotalExtraItemTime",
          "the mission places " + std::to_string(placed.bombs) +
              " time bombs but has no countdown (IsExtraItemPick with at least 1 minute)");
  // Without the objectives setting nothing counts a computer: the mission would ask for nothing.
  if (placed.computers > 0 && !timed)
    error("/", "GP_MissionInfo", "IsExtraItemPick",
          "the mission places " + std::to_string(placed.computers) +
              " computers but has no objectives (IsExtraItemPick is off), so destroying them counts for nothing");
  if (timed && required < 1)
    error("/", "GP_MissionInfo", "TotalExtraItemPick",
          "the mission runs a countdown for objectives (IsExtraItemPick) but requires none");
  for (const auto& h : placed.hostages) {
    // Equal distances pass: stopping at 1 m with an arrival distance of 1 m is accepted, stopping
    // at 1.5 m is not.
    if (h.stoppingDistance > h.arriveDistance)
      error(h.path, "NavMeshAgent", "stoppingDistance",
            "the hostage stops " + eng::fmt::general(h.stoppingDistance) +
                " m short of its safe point, farther "
                "than its arrival distance of " +
                eng::fmt::general(h.arriveDistance) + " m, so it never arrives");
    // The name must match exactly, but the object may sit anywhere in the mission's content.
    if (!h.hasTarget &&
        std::find(placed.names.begin(), placed.names.end(), h.safePointName) == placed.names.end())
      error(h.path, "Hostage", "Target",
            "the hostage has no safe point (no Target and no object \"" + h.safePointName +
                "\" in the mission)");
  }
}

std::vector<MissionSlot> missionSlots() {
  std::vector<MissionSlot> out;
  nlohmann::json scene;
  if (!readJson(kMissionScene, scene) || !scene.contains("objects")) return out;  // the scene check reports it
  for (const auto& obj : scene["objects"]) {
    if (!obj.is_object() || !obj.contains("components")) continue;
    for (const auto& c : obj["components"]) {
      if (!c.is_object() || c.value("type", std::string()) != "LevelZombieInfo") continue;
      // `value()` returns a copy; binding it to a const reference keeps that copy alive for the
      // loop below.
      const auto& levels = c.value("GOLevel", nlohmann::json::array());
      const auto& infos = c.value("missionInfo", nlohmann::json::array());
      for (size_t i = 0; i < levels.size(); ++i) {
        MissionSlot slot;
        // An entry that isn't a string still gets a slot, with an empty file, so later slots keep
        // their place in the mission order.
        if (levels[i].is_string()) slot.file = templateFile(levels[i].get<std::string>());
        // Settings pair with levels by index. A level beyond the end of the settings gets an empty
        // object, from which the check reads false, 0 and 0.
        slot.info = i < infos.size() ? infos[i] : nlohmann::json::object();
        out.push_back(std::move(slot));
      }
    }
  }
  return out;
}

void registerContentCheck() {
  eng::Content::instance().registerDataFile(kMissionScene, [](std::vector<eng::ContentError>& errors) {
    for (const MissionSlot& slot : missionSlots()) {
      nlohmann::json content;
      if (slot.file.empty() || !readJson(slot.file, content)) continue;
      // Errors are filed under the mission's content file, even those about settings that stand in
      // the mission scene.
      checkMission(slot.file, survey(content, slot.file, errors), slot.info.value("IsExtraItemPick", false),
                   slot.info.value("TotalExtraItemTime", 0), slot.info.value("TotalExtraItemPick", 0), errors);
    }
  });
}

}  // namespace ObjectiveContentCheck
