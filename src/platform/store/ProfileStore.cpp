#include "platform/store/ProfileStore.h"

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <type_traits>
#include <variant>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/StateReset.h"
#include "platform/core/Text.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// How long opening the file waits for another process (a `torvane profile` command) holding a
// lock, in milliseconds.
constexpr int kOpenBusyTimeoutMs = 200;
// A frame's commit never waits for the lock: a busy commit is retried at the end of the next
// frame, so another process holding the profile cannot stall play. The last commit, when the
// store closes, waits this long (milliseconds) before giving up.
constexpr int kFinalCommitWaitMs = 2000;

using Value = std::variant<int, float, std::string>;

enum class OpenResult { Ok, Damaged, Failed };

struct Statements {
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
};

struct State {
  sqlite3* db = nullptr;
  Statements st;
  std::string path;
  // Every key and its current value. Reads are served from here; the file is written at commit.
  std::map<std::string, Value, std::less<>> values;
  // Keys written or deleted since the last successful commit.
  std::set<std::string, std::less<>> dirty;
  bool clearAll = false;
  // A commit has failed and has not succeeded since (the error is logged once, not every frame).
  bool commitFailing = false;
  // The file could be read but not written (a read-only file or folder): values are served,
  // writes stay in memory.
  bool readOnly = false;
  // Meaningful ranges of stored numbers, by exact key and by key prefix.
  struct Range {
    double min, max;
  };
  std::map<std::string, Range, std::less<>> exactRanges;
  std::vector<std::pair<std::string, Range>> prefixRanges;
  // Keys whose out-of-range value has been reported (once per key and session).
  std::set<std::string, std::less<>> reportedRanges;

  State() {
    // Make sure the log outlives the store, so that the final commit at exit can still report.
    (void)Log::lines();
  }
  ~State();
};

void finalizeAll(Statements& st) {
  for (sqlite3_stmt** p : {&st.upsert, &st.remove, &st.removeAll, &st.begin, &st.commit, &st.rollback}) {
    sqlite3_finalize(*p);
    *p = nullptr;
  }
}

void closeDb(State& s) {
  finalizeAll(s.st);
  if (s.db) sqlite3_close_v2(s.db);
  s.db = nullptr;
  s.path.clear();
}

State& state() {
  static State s;
  return s;
}

std::string inQuotes(std::string_view text) {
  std::string out = "'";
  out += text;
  out += "'";
  return out;
}

// Runs a statement to completion and resets it for the next use.
bool stepReset(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

bool isDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs one statement text (no parameters), passing each row's first column to `row`.
template <class F>
int runSql(sqlite3* db, const char* sql, F&& row) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    row(text ? reinterpret_cast<const char*>(text) : "");
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int runSql(sqlite3* db, const char* sql) {
  return runSql(db, sql, [](const char*) {});
}

// Reads every row into the value map. Rows that cannot be used are logged and skipped; an int
// beyond the 32-bit range is clamped.
int loadRows(State& s) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(s.db, "SELECT key, value FROM kv", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(stmt, 0);
    std::string key(k ? reinterpret_cast<const char*>(k) : "", sqlite3_column_bytes(stmt, 0));
    if (!text::isValidUtf8(key)) {
      // A key the game never writes (it only writes UTF-8); skipped so it cannot reach a report.
      Log::warning("profile: key " + inQuotes(text::validUtf8(key)) + " is not valid UTF-8; ignored");
      continue;
    }
    switch (sqlite3_column_type(stmt, 1)) {
      case SQLITE_INTEGER: {
        sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
        if (v > INT_MAX || v < INT_MIN) {
          Log::warning("profile: value of key " + inQuotes(key) + " is out of the int range; clamped");
          v = v > INT_MAX ? INT_MAX : INT_MIN;
        }
        s.values[key] = static_cast<int>(v);
        break;
      }
      case SQLITE_FLOAT: {
        double v = sqlite3_column_double(stmt, 1);
        if (!std::isfinite(v) || std::fabs(v) > 3.4028234663852886e38) {
          Log::warning("profile: value of key " + inQuotes(key) + " is not a finite float; ignored");
          break;
        }
        s.values[key] = static_cast<float>(v);
        break;
      }
      case SQLITE_TEXT: {
        const unsigned char* t = sqlite3_column_text(stmt, 1);
        std::string text(reinterpret_cast<const char*>(t), sqlite3_column_bytes(stmt, 1));
        if (!text::isValidUtf8(text)) {
          Log::warning("profile: value of key " + inQuotes(text::validUtf8(key)) + " is not valid UTF-8; repaired");
          text = text::validUtf8(text);
        }
        s.values[key] = std::move(text);
        break;
      }
      default:
        Log::warning("profile: value of key " + inQuotes(key) + " has no usable type; ignored");
        break;
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int prepareAll(State& s) {
  struct Item {
    sqlite3_stmt** stmt;
    const char* sql;
  };
  const Item items[] = {
      {&s.st.upsert,
       "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
      {&s.st.remove, "DELETE FROM kv WHERE key = ?1"},
      {&s.st.removeAll, "DELETE FROM kv"},
      {&s.st.begin, "BEGIN IMMEDIATE"},
      {&s.st.commit, "COMMIT"},
      {&s.st.rollback, "ROLLBACK"},
  };
  for (const Item& it : items) {
    int rc = sqlite3_prepare_v3(s.db, it.sql, -1, SQLITE_PREPARE_PERSISTENT, it.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

// Opens `path` into `s`. On failure `s` is left closed and `why` says what went wrong.
OpenResult tryOpen(State& s, const std::string& path, std::string& why) {
  int rc = sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int code) {
    why = s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(code);
    closeDb(s);
    s.values.clear();
    return isDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
  };
  if (rc != SQLITE_OK) return fail(rc);
  // Until the file has proved sound, closing must not checkpoint: a damaged file and its
  // write-ahead log are kept aside exactly as they were found.
  sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_extended_result_codes(s.db, 1);
  sqlite3_busy_timeout(s.db, kOpenBusyTimeoutMs);

  std::string check;
  rc = runSql(s.db, "PRAGMA quick_check", [&](const char* row) {
    if (check.empty()) check = row;
  });
  if (rc != SQLITE_OK) return fail(rc);
  if (check != "ok") {
    why = "integrity check: " + check;
    closeDb(s);
    return OpenResult::Damaged;
  }
  std::string mode;
  rc = runSql(s.db, "PRAGMA journal_mode=WAL", [&](const char* row) { mode = row; });
  if (rc != SQLITE_OK) return fail(rc);
  if (mode != "wal") Log::warning("profile: " + path + " runs without a write-ahead log (" + mode + ")");
  if ((rc = runSql(s.db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
  rc = runSql(s.db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value) WITHOUT ROWID");
  if (rc != SQLITE_OK) return fail(rc);
  rc = loadRows(s);
  // A database whose kv table has other columns belongs to something else: treat it as damaged
  // so that it is kept aside rather than overwritten.
  if ((rc & 0xff) == SQLITE_ERROR) rc = SQLITE_NOTADB;
  if (rc != SQLITE_OK) return fail(rc);
  if ((rc = prepareAll(s)) != SQLITE_OK) return fail(rc);
  sqlite3_busy_timeout(s.db, 0);
  sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  s.path = path;
  return OpenResult::Ok;
}

// "file:" URI of a path, for opening options that only URIs carry.
std::string fileUri(const std::string& path) {
  std::string uri = "file:";
  for (char c : fs::absolute(path).string()) {
    if (c == '%' || c == '?' || c == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      uri += buf;
    } else {
      uri += c;
    }
  }
  return uri;
}

// Reads a profile that cannot be written (read-only file or folder) into `s.values` and closes it
// again. A read-only connection first; when the folder does not even allow the write-ahead log's
// index file, the file is read as immutable.
bool readOnlyLoad(State& s, const std::string& path, std::string& why) {
  for (const std::string& name : {path, fileUri(path) + "?immutable=1"}) {
    int flags = SQLITE_OPEN_READONLY | (name == path ? 0 : SQLITE_OPEN_URI);
    int rc = sqlite3_open_v2(name.c_str(), &s.db, flags, nullptr);
    std::string check;
    if (rc == SQLITE_OK) rc = runSql(s.db, "PRAGMA quick_check", [&](const char* row) {
      if (check.empty()) check = row;
    });
    if (rc == SQLITE_OK && check == "ok") rc = loadRows(s);
    if (rc != SQLITE_OK) why = s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(rc);
    else if (check != "ok") why = "integrity check: " + check;
    closeDb(s);
    if (rc == SQLITE_OK && check == "ok") return true;
    s.values.clear();
  }
  return false;
}

// Renames a damaged profile (and its log files) out of the way. Returns the new name, or empty.
std::string moveAside(const std::string& path) {
  std::string base = path + ".corrupt-" + fmt::fileTimestamp();
  std::string target = base;
  std::error_code ec;
  for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
    target = base + "-" + std::to_string(n);
  fs::rename(path, target, ec);
  if (ec) {
    Log::error("profile: cannot move damaged profile " + path + " aside: " + ec.message());
    return {};
  }
  // A write-ahead log left beside a damaged file must not be replayed into the new profile.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::string side = path + suffix;
    if (fs::exists(side, ec)) {
      fs::rename(side, target + suffix, ec);
      if (ec) fs::remove(side, ec);
    }
  }
  return target;
}

void markDirty(State& s, std::string_view key) {
  if (s.dirty.find(key) == s.dirty.end()) s.dirty.emplace(key);
}

template <class T>
void put(std::string_view key, T value) {
  if (!text::isValidUtf8(key)) {
    Log::error("profile: refused a key that is not valid UTF-8 (" + text::validUtf8(key) + ")");
    return;
  }
  State& s = state();
  auto it = s.values.find(key);
  if (it == s.values.end())
    s.values.emplace(std::string(key), Value(std::move(value)));
  else
    it->second = Value(std::move(value));
  markDirty(s, key);
}

const State::Range* rangeOf(const State& s, std::string_view key) {
  auto it = s.exactRanges.find(key);
  if (it != s.exactRanges.end()) return &it->second;
  const State::Range* best = nullptr;
  size_t bestLength = 0;
  for (const auto& [prefix, r] : s.prefixRanges)
    if (key.substr(0, prefix.size()) == prefix && prefix.size() >= bestLength) {
      best = &r;
      bestLength = prefix.size();
    }
  return best;
}

// `v` within the key's range, with one log line the first time the key's stored value is outside.
template <class T>
T withinRange(State& s, std::string_view key, T v) {
  const State::Range* r = rangeOf(s, key);
  if (!r || (v >= r->min && v <= r->max)) return v;
  T clamped = v < r->min ? static_cast<T>(r->min) : static_cast<T>(r->max);
  if (s.reportedRanges.find(key) == s.reportedRanges.end()) {
    s.reportedRanges.emplace(key);
    // Integer keys print as integers (their bounds fit a long long); float keys as numbers, so an
    // unbounded float range never overflows an integer conversion.
    auto text = [](double x) {
      return std::is_integral_v<T> ? std::to_string(static_cast<long long>(x)) : fmt::general(x);
    };
    Log::warning("profile: stored value " + text(v) + " of key " + inQuotes(key) + " is outside " + text(r->min) +
                 ".." + text(r->max) + "; read as " + text(clamped));
  }
  return clamped;
}

int floatToInt(float f) {
  if (f >= 2147483647.0f) return INT_MAX;
  if (f <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(f);
}

void commitState(State& s);

State::~State() {
  // Last chance to save writes made after the final flush (the game normally flushes on quit).
  if (db) {
    commitState(*this);
    closeDb(*this);
  }
}

}  // namespace

const char* storeTypeName(StoreType type) {
  switch (type) {
    case StoreType::Int:
      return "int";
    case StoreType::Float:
      return "float";
    case StoreType::String:
      return "string";
  }
  return "?";
}

bool ProfileStore::open(const std::string& path) {
  State& s = state();
  if (s.db) close();
  s.values.clear();
  s.dirty.clear();
  s.clearAll = false;
  s.commitFailing = false;
  s.readOnly = false;
  s.reportedRanges.clear();

  std::string why;
  OpenResult r = tryOpen(s, path, why);
  if (r == OpenResult::Damaged) {
    std::string aside = moveAside(path);
    if (aside.empty()) {
      Log::error("profile: " + path + " is damaged (" + why + "); progress will not be saved this session");
      return false;
    }
    Log::error("profile: " + path + " is damaged (" + why + "); kept as " + aside +
               ", starting a new profile in " + path +
               " (\"torvane profile snapshots\" lists copies that can be restored)");
    r = tryOpen(s, path, why);
  }
  if (r != OpenResult::Ok) {
    std::string whyReadOnly;
    std::error_code ec;
    if (fs::is_regular_file(path, ec) && readOnlyLoad(s, path, whyReadOnly)) {
      s.readOnly = true;
      s.path = path;
      Log::error("profile: " + path + " cannot be written (" + why + "); its " + std::to_string(s.values.size()) +
                 " keys are read, progress will not be saved this session");
      return true;
    }
    Log::error("profile: cannot open " + path + " (" + why + "); progress will not be saved this session");
    return false;
  }
  Log::info("profile: " + path + ", " + std::to_string(s.values.size()) + " keys");
  return true;
}

void ProfileStore::close() {
  State& s = state();
  if (s.db) {
    sqlite3_busy_timeout(s.db, kFinalCommitWaitMs);
    commitFrame();
    // The checkpoint (and the one closing does) is an optimisation: it never waits.
    sqlite3_busy_timeout(s.db, 0);
    flush();
    if (!s.dirty.empty() || s.clearAll)
      Log::error("profile: the last " + std::to_string(pendingWrites()) + " changes could not be saved to " + s.path);
    closeDb(s);
  }
  s.path.clear();
  s.values.clear();
  s.dirty.clear();
  s.clearAll = false;
  s.commitFailing = false;
  s.readOnly = false;
  s.reportedRanges.clear();
}

void ProfileStore::setRange(std::string_view key, double min, double max, bool isPrefix) {
  State& s = state();
  if (isPrefix)
    s.prefixRanges.emplace_back(std::string(key), State::Range{min, max});
  else
    s.exactRanges[std::string(key)] = {min, max};
}

bool ProfileStore::isOpen() {
  return state().db != nullptr;
}
bool ProfileStore::isReadOnly() {
  return state().readOnly;
}
const std::string& ProfileStore::path() {
  return state().path;
}

int ProfileStore::getInt(std::string_view key, int def) {
  State& s = state();
  auto it = s.values.find(key);
  if (it == s.values.end()) return def;
  if (auto* i = std::get_if<int>(&it->second)) return withinRange(s, key, *i);
  if (auto* f = std::get_if<float>(&it->second)) return withinRange(s, key, floatToInt(*f));
  return def;
}

float ProfileStore::getFloat(std::string_view key, float def) {
  State& s = state();
  auto it = s.values.find(key);
  if (it == s.values.end()) return def;
  if (auto* f = std::get_if<float>(&it->second)) return withinRange(s, key, *f);
  if (auto* i = std::get_if<int>(&it->second)) return withinRange(s, key, static_cast<float>(*i));
  return def;
}

std::string ProfileStore::getString(std::string_view key, std::string def) {
  State& s = state();
  auto it = s.values.find(key);
  if (it == s.values.end()) return def;
  if (auto* t = std::get_if<std::string>(&it->second)) return *t;
  return def;
}

void ProfileStore::setInt(std::string_view key, int value) {
  put(key, value);
}

void ProfileStore::setFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    Log::error("profile: refused a non-finite value for key " + inQuotes(key));
    return;
  }
  put(key, value);
}

void ProfileStore::setString(std::string_view key, std::string_view value) {
  if (!text::isValidUtf8(value)) Log::warning("profile: value for key " + inQuotes(text::validUtf8(key)) + " repaired to valid UTF-8");
  put(key, text::validUtf8(value));
}

bool ProfileStore::hasKey(std::string_view key) {
  State& s = state();
  return s.values.find(key) != s.values.end();
}

void ProfileStore::deleteKey(std::string_view key) {
  State& s = state();
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  markDirty(s, key);
}

void ProfileStore::deleteAll() {
  State& s = state();
  s.values.clear();
  s.dirty.clear();
  s.clearAll = true;
}

size_t ProfileStore::pendingWrites() {
  State& s = state();
  return s.dirty.size() + (s.clearAll ? 1 : 0);
}

bool ProfileStore::commitFrame() {
  State& s = state();
  commitState(s);
  return s.dirty.empty() && !s.clearAll;
}

namespace {
void commitState(State& s) {
  if (s.dirty.empty() && !s.clearAll) return;
  if (s.readOnly) return;  // kept in memory; the open already said progress is not saved
  if (!s.db) {
    s.dirty.clear();
    s.clearAll = false;
    return;
  }
  bool ok = stepReset(s.st.begin);
  if (ok && s.clearAll) ok = stepReset(s.st.removeAll);
  for (auto d = s.dirty.begin(); ok && d != s.dirty.end(); ++d) {
    const std::string& key = *d;
    auto it = s.values.find(key);
    sqlite3_stmt* stmt = it == s.values.end() ? s.st.remove : s.st.upsert;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (it != s.values.end()) {
      const Value& v = it->second;
      if (auto* i = std::get_if<int>(&v))
        sqlite3_bind_int(stmt, 2, *i);
      else if (auto* f = std::get_if<float>(&v))
        sqlite3_bind_double(stmt, 2, *f);
      else {
        const std::string& t = std::get<std::string>(v);
        sqlite3_bind_text(stmt, 2, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
      }
    }
    ok = stepReset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  if (ok) ok = stepReset(s.st.commit);
  if (!ok) {
    std::string why = sqlite3_errmsg(s.db);
    if (!sqlite3_get_autocommit(s.db)) stepReset(s.st.rollback);
    if (!s.commitFailing)
      Log::error("profile: cannot save to " + s.path + " (" + why + "); will retry every frame");
    s.commitFailing = true;
    return;
  }
  if (s.commitFailing) Log::info("profile: saving to " + s.path + " works again");
  s.commitFailing = false;
  s.dirty.clear();
  s.clearAll = false;
}
}  // namespace

bool ProfileStore::flush() {
  bool saved = commitFrame();
  State& s = state();
  if (!s.db) return saved;
  int rc = sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
  // Busy means a reader in another process holds the log; the next flush catches up.
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY)
    Log::warning("profile: checkpoint of " + s.path + " failed (" + sqlite3_errmsg(s.db) + ")");
  return saved;
}

namespace {
std::vector<ProfileStore::Entry> entriesOf(const std::map<std::string, Value, std::less<>>& values) {
  using Entry = ProfileStore::Entry;
  std::vector<Entry> out;
  out.reserve(values.size());
  for (const auto& [key, v] : values) {
    Entry e;
    e.key = key;
    if (auto* i = std::get_if<int>(&v)) {
      e.type = StoreType::Int;
      e.intValue = *i;
    } else if (auto* f = std::get_if<float>(&v)) {
      e.type = StoreType::Float;
      e.floatValue = *f;
    } else {
      e.type = StoreType::String;
      e.stringValue = std::get<std::string>(v);
    }
    out.push_back(std::move(e));
  }
  return out;
}
}  // namespace

std::vector<ProfileStore::Entry> ProfileStore::all() {
  return entriesOf(state().values);
}

bool ProfileStore::writeCopy(const std::string& target, std::string& why) {
  State& s = state();
  if (!s.db) {
    why = s.readOnly ? "the profile is read-only" : "no profile file is open";
    return false;
  }
  commitFrame();  // a copy holds everything written so far (a busy lock leaves this frame's writes out)
  std::error_code ec;
  const std::string part = target + ".part";
  fs::remove(part, ec);
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(s.db, "VACUUM INTO ?1", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_bind_text(stmt, 1, part.c_str(), -1, SQLITE_TRANSIENT);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(s.db);
  if (rc != SQLITE_OK) why = sqlite3_errmsg(s.db);
  sqlite3_finalize(stmt);
  if (rc == SQLITE_OK) {
    fs::rename(part, target, ec);  // whole or not at all
    if (ec) why = ec.message();
  }
  if (rc != SQLITE_OK || ec) {
    fs::remove(part, ec);
    return false;
  }
  return true;
}

bool ProfileStore::readFile(const std::string& path, std::vector<Entry>& out, std::string& why,
                            bool salvage) {
  State s;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    why = "no such file";
    return false;
  }
  if (!salvage) {
    if (!readOnlyLoad(s, path, why)) return false;
    out = entriesOf(s.values);
    return true;
  }
  // A damaged file: whatever rows can still be read, without the integrity check.
  int rc = sqlite3_open_v2((fileUri(path) + "?immutable=1").c_str(), &s.db,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  if (rc == SQLITE_OK) rc = loadRows(s);
  if (rc != SQLITE_OK) why = s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(rc);
  closeDb(s);
  out = entriesOf(s.values);
  if (out.empty() && why.empty()) why = "no keys could be read";
  return !out.empty();
}

std::string ProfileStore::defaultPath(const std::string& cliPath) {
  std::string p = cliPath;
  if (p.empty()) {
    const char* env = std::getenv("TORVANE_PROFILE");
    if (env && *env) p = env;
  }
  if (p.empty()) {
    // XDG base directories must be absolute; a relative value is ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && xdg[0] == '/')
      p = std::string(xdg) + "/torvane/profile.db";
    else if (home && *home)
      p = std::string(home) + "/.local/share/torvane/profile.db";
    else
      p = "profile.db";
  }
  fs::path parent = fs::path(p).parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) Log::warning("profile: cannot create folder " + parent.string() + ": " + ec.message());
  }
  return p;
}

namespace {
[[maybe_unused]] const bool kReset = addStateReset([] { ProfileStore::close(); });
}  // namespace

}  // namespace eng
