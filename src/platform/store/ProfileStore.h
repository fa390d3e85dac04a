#pragma once
// The profile store: a persistent, typed key/value store (int, float or string per key) kept in one
// SQLite file. The game calls it directly wherever it needs a value, so the API is a static facade.
//
// Writes are visible at once to later reads. They are collected in memory and written in one
// transaction when the frame ends (commitFrame, called by the store module), so a crash loses at
// most the current frame and never leaves a half-written profile. flush() additionally checkpoints
// the write-ahead log into the main file; call it when the application pauses or quits and when a
// mission ends.
//
// With no file open the store still works, in memory only (tests and tools).
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class StoreType { Int, Float, String };

class ProfileStore {
 public:
  struct Entry {
    std::string key;
    StoreType type = StoreType::Int;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
  };

  // Opens (or creates) the profile file and loads it. A file that is not a database or fails its
  // integrity check is renamed to "<path>.corrupt-<timestamp>" (kept) and a fresh profile is
  // started in its place. Returns false when no file could be used; the store then runs in memory.
  // Opening discards whatever the in-memory store held.
  static bool open(const std::string& path);
  // A profile that can be read but not written (a read-only file or folder) is loaded and served;
  // open() returns true, isOpen() false, isReadOnly() true, and writes stay in memory (logged once).
  //
  // Commits pending writes (waiting up to two seconds for another process's lock), checkpoints
  // and closes; the store is then empty and in memory.
  static void close();
  static bool isOpen();
  static bool isReadOnly();
  // Path of the open file; empty when in memory.
  static const std::string& path();

  // Reads return `def` for an absent key. A key stored as float read as int (or the reverse) is
  // converted (float to int truncates toward zero, saturating); a string read as a number, or a
  // number read as a string, gives the default.
  static int getInt(std::string_view key, int def = 0);
  static void setInt(std::string_view key, int value);
  static float getFloat(std::string_view key, float def = 0);
  // Refuses NaN and infinities (logged; the stored value is unchanged).
  static void setFloat(std::string_view key, float value);
  static std::string getString(std::string_view key, std::string def = {});
  static void setString(std::string_view key, std::string_view value);
  // The meaningful range of a stored number, for `key` or (isPrefix) every key starting with it;
  // the exact key, else the longest prefix, applies. A read of a value outside (a hand-edited or
  // damaged profile) returns the nearest bound, with one log line per key; the stored value is
  // left as it is.
  static void setRange(std::string_view key, double min, double max, bool isPrefix = false);
  static bool hasKey(std::string_view key);
  static void deleteKey(std::string_view key);
  static void deleteAll();

  // Writes this frame's changes in one transaction, without waiting: when another process holds
  // the lock, or the write fails, it is logged once and retried on the next call; the values stay
  // readable meanwhile. True when nothing is left pending.
  static bool commitFrame();
  // commitFrame plus a checkpoint of the write-ahead log into the main file.
  static bool flush();
  // Number of keys written or deleted since the last successful commit.
  static size_t pendingWrites();

  // Every key, sorted by key (dumps and run reports).
  static std::vector<Entry> all();

  // Writes a consistent copy of the open profile (pending writes committed first) to `target`,
  // which must not exist; the copy appears whole or not at all. False with `why` when in memory.
  static bool writeCopy(const std::string& target, std::string& why);
  // Reads every key of another profile file without opening it as the store's profile. A file
  // that fails its integrity check is refused, unless `salvage`: then whatever rows can still be
  // read are returned (true when there is at least one).
  static bool readFile(const std::string& path, std::vector<Entry>& out, std::string& why,
                       bool salvage = false);

  // Profile file location: `cliPath` when not empty, else $TORVANE_PROFILE, else
  // $XDG_DATA_HOME/torvane/profile.db, else ~/.local/share/torvane/profile.db. The parent folder is
  // created.
  static std::string defaultPath(const std::string& cliPath);
};

const char* storeTypeName(StoreType type);

}  // namespace eng
