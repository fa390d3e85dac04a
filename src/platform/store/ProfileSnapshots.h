#pragma once
// Rotating copies of the profile, taken before each mission, so that a player can go back to an
// earlier state (a mistaken purchase, a damaged file). They live beside the profile, in
// "profile.snapshots/" for "profile.db", one profile file each, named
// "snap-<sequence>-<YYYYmmdd-HHMMSS>-<label>.db";
// the newest kKept are kept. Profiles the store moved aside as damaged ("<profile>.corrupt-...")
// are listed after them, so they can be offered for restore the same way.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct ProfileSnapshot {
  std::string file;   // full path
  std::string taken;  // "2026-12-24 11:02:33" (local time)
  std::string label;  // "mission 4", "before restore", or "damaged" for a file moved aside
  long sequence = 0;  // snapshots only: larger is newer
  bool damaged = false;
};

class ProfileSnapshots {
 public:
  static constexpr size_t kKept = 10;

  static std::string folderFor(const std::string& profilePath);
  // Copies the open profile into a new snapshot labelled `label` (letters, digits and blanks) and
  // drops the oldest beyond kKept. Returns the snapshot's path, or empty (logged) when the store has
  // no file open or the copy fails; play goes on either way.
  static std::string take(std::string_view label);
  // The snapshots of `profilePath`, newest first, then its damaged files, newest first.
  static std::vector<ProfileSnapshot> list(const std::string& profilePath);
};

}  // namespace eng
