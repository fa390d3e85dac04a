/*
 * Runs one sub-command that reads or edits a stored profile, prints results on stdout and problems
 * on stderr, and gives back a process exit code. runProfileCommand checks the word count, then
 * takes one of two paths: snapshots and restore go straight to their own functions, while the
 * others run between one ProfileStore::open and one close. ProfileStore is shared state reached
 * through static calls, so dump, get and set work only inside that bracket, and restore opens and
 * closes the store itself. A change counts as saved only when flush succeeds; otherwise the exit
 * code is 1.
 */
#include "app/ProfileCommand.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/store/ProfileSnapshots.h"
#include "platform/store/ProfileStore.h"
#include "profile/ProfileKeys.h"

using eng::ProfileStore;
using eng::StoreType;

namespace {

constexpr const char* kUsage =
    "usage: torvane profile dump | get KEY | set KEY VALUE | reset\n"
    "  dump           print every stored key and value as one JSON object\n"
    "  get KEY        print the value of KEY (exit 1 when absent)\n"
    "  set KEY VALUE  store VALUE as an int if it reads as one, else as a float, else as a string\n"
    "  reset          delete every key (a fresh profile)\n"
    "  snapshots      list the copies taken before each mission (the last ten) and damaged files kept aside\n"
    "  restore N      bring back copy N of that list, after asking (--yes: without asking); the profile\n"
    "                 as it stands is kept as a snapshot first\n";

// Gives exit code 2, which keeps a mistyped command apart from a well-formed one that failed with
// 1.
int usageError(const std::string& message) {
  std::fprintf(stderr, "torvane profile: %s (try 'torvane profile help')\n", message.c_str());
  return 2;
}

// Shortest text that reads back as the same float; always shows it is a float ("1.0", not "1").
std::string floatText(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  // to_chars writes 1.0f as "1", which set would read back as an int; adding ".0" keeps it a
  // float. Text with an exponent, such as "1e+10", already reads as a float and is left alone.
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

// Accepts the text only if the whole of it is one number that fits T: "12abc" stops at "a" and is
// refused, and for an int "3000000000" is refused as out of range. from_chars skips no leading
// spaces and takes no plus sign, so " 5" and "+5" are refused too.
template <class T>
bool parseWhole(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

std::string valueText(const ProfileStore::Entry& e) {
  switch (e.type) {
    case StoreType::Int:
      return std::to_string(e.intValue);
    case StoreType::Float:
      return floatText(e.floatValue);
    case StoreType::String:
      return e.stringValue;
  }
  return {};
}

int dump() {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& e : ProfileStore::all()) {
    switch (e.type) {
      case StoreType::Int:
        out[e.key] = e.intValue;
        break;
      // Through the float's shortest text, so 0.1f prints as 0.1 rather than 0.10000000149011612.
      case StoreType::Float:
        out[e.key] = std::stod(floatText(e.floatValue));
        break;
      case StoreType::String:
        out[e.key] = e.stringValue;
        break;
    }
  }
  // A string that is not valid UTF-8 would make dump throw with its default handler; with replace
  // the bad bytes come out as the replacement character.
  std::string text = out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  std::printf("%s\n", text.c_str());
  return 0;
}

// Walking the entries gives the type along with the value, and tells an absent key (exit 1) from
// one that holds 0 or an empty string.
int get(const std::string& key) {
  for (const auto& e : ProfileStore::all()) {
    if (e.key != key) continue;
    std::printf("%s\n", valueText(e).c_str());
    return 0;
  }
  std::fprintf(stderr, "torvane profile: no key \"%s\"\n", key.c_str());
  return 1;
}

// Tries int before float because an int's text also reads as a float. "5" is stored as an int,
// "5.0" as a float, "5 gold" as a string, and "3000000000", too big for an int, as a float. "inf"
// and "nan" do parse as floats and are refused before anything is stored.
int set(const std::string& key, const std::string& value) {
  int i = 0;
  float f = 0;
  if (parseWhole(value, i)) {
    ProfileStore::setInt(key, i);
  } else if (parseWhole(value, f)) {
    if (!std::isfinite(f)) {
      std::fprintf(stderr, "torvane profile: refusing non-finite value \"%s\"\n", value.c_str());
      return 1;
    }
    ProfileStore::setFloat(key, f);
  } else {
    ProfileStore::setString(key, value);
  }
  return 0;
}

// A missing key and a key of another type both count as 0.
int intOf(const std::vector<ProfileStore::Entry>& entries, std::string_view key) {
  for (const auto& e : entries)
    if (e.key == key) return e.type == StoreType::Int ? e.intValue : 0;
  return 0;
}

// "cash 320, medals 2, 14 keys": enough to recognise a copy.
std::string summary(const std::vector<ProfileStore::Entry>& entries) {
  return "cash " + std::to_string(intOf(entries, keys::TotalDoller)) + ", medals " +
         std::to_string(intOf(entries, keys::TotalMedal)) + ", " + std::to_string(entries.size()) + " keys";
}

bool readCopy(const eng::ProfileSnapshot& s, std::vector<ProfileStore::Entry>& entries, std::string& why) {
  return ProfileStore::readFile(s.file, entries, why, s.damaged);
}

int listSnapshots(const std::string& profilePath) {
  auto list = eng::ProfileSnapshots::list(profilePath);
  if (list.empty()) {
    std::printf("no snapshots of %s yet (one is taken before each mission)\n", profilePath.c_str());
    return 0;
  }
  // The numbers start at 1 and are positions in the list that restore fetches again, so they hold
  // only while the set of copies stays the same. An unreadable copy still gets its line, which
  // keeps the numbers after it from shifting.
  for (size_t i = 0; i < list.size(); ++i) {
    std::vector<ProfileStore::Entry> entries;
    std::string why;
    std::string what = readCopy(list[i], entries, why) ? summary(entries) : "unreadable: " + why;
    std::printf("%3zu  %-19s  %-16s %s\n", i + 1, list[i].taken.c_str(),
                (list[i].damaged ? "damaged file" : "before " + list[i].label).c_str(), what.c_str());
  }
  std::printf("restore one with: torvane profile restore N\n");
  return 0;
}

// Only the first character of the answer counts, so "yes" and "Y" agree, while an empty line, " y"
// or end of input decline. The flush is needed because the prompt has no newline and could
// otherwise stay in the buffer while fgets waits.
bool confirmed(const std::string& question) {
  std::printf("%s [y/N] ", question.c_str());
  std::fflush(stdout);
  char line[64] = {};
  if (!std::fgets(line, sizeof line, stdin)) {
    std::printf("\n");
    return false;
  }
  return line[0] == 'y' || line[0] == 'Y';
}

int restore(const std::string& number, const std::string& profilePath, bool assumeYes) {
  auto list = eng::ProfileSnapshots::list(profilePath);
  size_t n = 0;
  // n is unsigned, so from_chars refuses "-1"; 0 and numbers past the end are refused here too,
  // which keeps list[n - 1] in range.
  if (!parseWhole(number, n) || n < 1 || n > list.size())
    return usageError("restore: no snapshot \"" + number + "\" (torvane profile snapshots lists " +
                      std::to_string(list.size()) + ")");
  const eng::ProfileSnapshot& pick = list[n - 1];
  std::vector<ProfileStore::Entry> entries;
  std::string why;
  // The copy is read into memory before the question and before the profile is opened, so an
  // unreadable one leaves the profile untouched.
  if (!readCopy(pick, entries, why)) {
    std::fprintf(stderr, "torvane profile: snapshot %zu (%s) cannot be read: %s\n", n, pick.file.c_str(),
                 why.c_str());
    return 1;
  }
  const std::string what = "snapshot " + std::to_string(n) + " (" + pick.taken + ", " +
                           (pick.damaged ? std::string("damaged file") : "before " + pick.label) + ": " +
                           summary(entries) + ")";
  if (!assumeYes && !confirmed("Replace the profile " + profilePath + " with " + what +
                               "? (The profile as it stands is kept as a snapshot.)")) {
    std::fprintf(stderr, "torvane profile: not restored\n");
    return 1;
  }
  // A damaged current profile is moved aside by open() and kept, like any other.
  if (!ProfileStore::open(profilePath)) {
    std::fprintf(stderr, "torvane profile: cannot use profile %s\n", profilePath.c_str());
    ProfileStore::close();
    return 1;
  }
  // Has to come before deleteAll, since it is the present profile that is to be kept. An empty one
  // holds nothing to keep.
  if (!ProfileStore::all().empty()) eng::ProfileSnapshots::take("restore");
  // Clearing first makes the result match the copy: keys added since it was taken would otherwise
  // survive the restore.
  ProfileStore::deleteAll();
  for (const auto& e : entries) {
    switch (e.type) {
      case StoreType::Int:
        ProfileStore::setInt(e.key, e.intValue);
        break;
      case StoreType::Float:
        ProfileStore::setFloat(e.key, e.floatValue);
        break;
      case StoreType::String:
        ProfileStore::setString(e.key, e.stringValue);
        break;
    }
  }
  const bool saved = ProfileStore::flush();
  ProfileStore::close();
  if (!saved) {
    std::fprintf(stderr, "torvane profile: restore: the change could not be saved to %s\n",
                 profilePath.c_str());
    return 1;
  }
  std::printf("restored %s\n", what.c_str());
  return 0;
}

}  // namespace

int runProfileCommand(const std::vector<std::string>& allArgs, const std::string& profilePath,
                      bool assumeYes) {
  std::vector<std::string> args = allArgs;
  if (!args.empty() && args.front() == "profile") args.erase(args.begin());
  if (args.empty()) return usageError("missing sub-command");
  const std::string& cmd = args[0];
  if (cmd == "help" || cmd == "--help" || cmd == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Counts the words including the sub-command itself: "set KEY VALUE" needs exactly 3, "get KEY"
  // 2. 0 marks an unknown word and is tested first, before the two comparisons that need a real
  // count.
  size_t wanted = cmd == "dump" || cmd == "reset" || cmd == "snapshots" ? 1
                  : cmd == "get" || cmd == "restore"                    ? 2
                  : cmd == "set"                                        ? 3
                                                                        : 0;
  if (wanted == 0) return usageError("unknown sub-command \"" + cmd + "\"");
  if (args.size() < wanted) return usageError(cmd + ": missing argument");
  if (args.size() > wanted) return usageError(cmd + ": too many arguments");
  // These two read the copies beside the profile; restore opens the profile only once confirmed.
  if (cmd == "snapshots") return listSnapshots(profilePath);
  if (cmd == "restore") return restore(args[1], profilePath, assumeYes);

  if (!ProfileStore::open(profilePath)) {
    std::fprintf(stderr, "torvane profile: cannot use profile %s\n", profilePath.c_str());
    ProfileStore::close();
    return 1;
  }
  int rc = 0;
  if (cmd == "dump")
    rc = dump();
  else if (cmd == "get")
    rc = get(args[1]);
  else if (cmd == "set")
    rc = set(args[1], args[2]);
  else
    ProfileStore::deleteAll();
  // dump and get change nothing and skip the flush. A failed flush turns a set or reset that
  // worked in memory into exit code 1.
  if ((cmd == "set" || cmd == "reset") && rc == 0 && !ProfileStore::flush()) {
    std::fprintf(stderr, "torvane profile: %s: the change could not be saved to %s\n", cmd.c_str(), profilePath.c_str());
    rc = 1;
  }
  std::fflush(stdout);
  ProfileStore::close();
  return rc;
}
