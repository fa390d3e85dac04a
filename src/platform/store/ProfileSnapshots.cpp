/*
 * Takes, prunes and lists copies of the profile database. take() numbers a new file after the
 * highest sequence in the folder, lets ProfileStore write it and then deletes the copies beyond
 * kKept; list() scans the same folder and appends the files moved aside as damaged. No index is
 * kept: sequence, time and label are parsed back from the file name, so the name built in take()
 * and parseName must change together.
 */
#include "platform/store/ProfileSnapshots.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/store/ProfileStore.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "snap-";
constexpr const char* kSuffix = ".db";

// "20261224-110233" -> "2026-12-24 11:02:33"; anything else as it stands.
std::string readableStamp(const std::string& s) {
  if (s.size() != 15 || s[8] != '-') return s;
  return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2) + " " + s.substr(9, 2) + ":" +
         s.substr(11, 2) + ":" + s.substr(13, 2);
}

// Parses "snap-000012-20261224-110233-mission-4.db".
bool parseName(const std::string& name, ProfileSnapshot& out) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  // 5 and 3 are the lengths of kPrefix and kSuffix. The example above leaves
  // "000012-20261224-110233-mission-4".
  std::string body = name.substr(5, name.size() - 5 - 3);
  // Six digits, a dash and a 15-character stamp make at least 22 characters, which the fixed
  // offsets below rely on.
  if (body.size() < 6 + 1 + 15 || body[6] != '-') return false;
  char* end = nullptr;
  out.sequence = std::strtol(body.c_str(), &end, 10);
  // The number has to end exactly at the dash, so "00x012" is rejected.
  if (end != body.c_str() + 6) return false;
  out.taken = readableStamp(body.substr(7, 15));
  // The label starts at 23, after the stamp and its dash; its dashes then become blanks, so
  // "mission-4" reads "mission 4".
  out.label = body.size() > 23 ? body.substr(23) : "";
  std::replace(out.label.begin(), out.label.end(), '-', ' ');
  return true;
}

std::string fileLabel(std::string_view label) {
  std::string s;
  // The cast is needed because isalnum is undefined for negative char values. A slash becomes a
  // dash too, so a label cannot add a folder to the path.
  for (char c : label) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
  return s.empty() ? "copy" : s;
}

std::vector<ProfileSnapshot> snapshotsIn(const std::string& folder) {
  std::vector<ProfileSnapshot> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    ProfileSnapshot s;
    // Files with other names are left out here, and so take() does not delete them either.
    if (!e.is_regular_file(ec) || !parseName(e.path().filename().string(), s)) continue;
    s.file = e.path().string();
    out.push_back(std::move(s));
  }
  // take() relies on this order: the front gives the highest number and the end is what it
  // deletes. Sorting by sequence rather than time keeps the order when the clock is set back.
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.sequence > b.sequence; });
  return out;
}

// SQLite's names of a database in memory (a campaign's throw-away profile): there is no file
// beside which to keep copies, and a folder named after it would land in the working directory.
bool inMemory(const std::string& path) {
  return path == ":memory:" || path.starts_with("file::memory:");
}

}  // namespace

std::string ProfileSnapshots::folderFor(const std::string& profilePath) {
  // "profile.snapshots" beside "profile.db": a name the profile's own files ("profile.db-wal",
  // "profile.db.corrupt-...") do not start with, so tools that clear "profile.db*" leave it alone.
  fs::path p(profilePath);
  if (!p.has_extension()) return profilePath + ".snapshots";
  return (p.parent_path() / (p.stem().string() + ".snapshots")).string();
}

std::string ProfileSnapshots::take(std::string_view label) {
  const std::string& profile = ProfileStore::path();
  if (profile.empty() || !ProfileStore::isOpen() || inMemory(profile)) return {};
  const std::string folder = folderFor(profile);
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::vector<ProfileSnapshot> existing = snapshotsIn(folder);
  // Counts on from the highest number present, not from the number of files: ten files ending at
  // 12 give 13.
  const long next = existing.empty() ? 1 : existing.front().sequence + 1;
  char seq[16];
  std::snprintf(seq, sizeof seq, "%06ld", next % 1000000);
  const std::string target =
      (fs::path(folder) / (kPrefix + std::string(seq) + "-" + fmt::fileTimestamp() + "-" + fileLabel(label) + kSuffix))
          .string();
  std::string why;
  if (!ProfileStore::writeCopy(target, why)) {
    Log::warning("profile: no snapshot taken (" + why + ")");
    return {};
  }
  // Reached only after a successful copy, so a failed one costs no older snapshot. With ten
  // already there the list grows to eleven, and index 10, the oldest, is removed.
  existing.insert(existing.begin(), ProfileSnapshot{target, "", "", next, false});
  for (size_t i = kKept; i < existing.size(); ++i) fs::remove(existing[i].file, ec);
  return target;
}

std::vector<ProfileSnapshot> ProfileSnapshots::list(const std::string& profilePath) {
  std::vector<ProfileSnapshot> out = snapshotsIn(folderFor(profilePath));
  const fs::path profile(profilePath);
  const std::string damagedPrefix = profile.filename().string() + ".corrupt-";
  std::vector<ProfileSnapshot> damaged;
  std::error_code ec;
  // A bare file name has an empty parent path, which cannot be iterated, so "." stands in for it.
  for (const auto& e :
       fs::directory_iterator(profile.parent_path().empty() ? "." : profile.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file(ec) || !name.starts_with(damagedPrefix) || name.ends_with("-wal") ||
        name.ends_with("-shm"))
      continue;
    ProfileSnapshot s;
    s.file = e.path().string();
    // Taking 15 characters drops the "-2" that moveAside adds when a name is already in use.
    s.taken = readableStamp(name.substr(damagedPrefix.size(), 15));
    s.label = "damaged";
    s.damaged = true;
    damaged.push_back(std::move(s));
  }
  // Damaged files have no sequence. They share folder and prefix, so comparing paths compares
  // their timestamps.
  std::sort(damaged.begin(), damaged.end(), [](auto& a, auto& b) { return a.file > b.file; });
  out.insert(out.end(), damaged.begin(), damaged.end());
  return out;
}

}  // namespace eng
