// Profile store: persistence across reopen, crash safety, damaged files, typing rules.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/ProfileStore.h"
#include "platform/store/StoreModule.h"

namespace fs = std::filesystem;
using eng::ProfileStore;
using eng::StoreType;

namespace {

// Checks a profile store that lives behind static calls, so its state is shared by the whole
// process and each test begins and ends with it closed. Every test gets a temporary folder of its
// own, and the error lines the store logs are gathered for the test to count. Most tests write
// through the store, commit or close, then reopen the same path, so that what they read back has
// to come from the file. Others prepare or inspect the file behind the store's back, with SQLite
// connections, file streams or a child process.
class ProfileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProfileStore::close();
    char tmpl[] = "/tmp/torvane-store-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the template has to be a writable array and
    // not a pointer to a literal.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = (dir_ / "profile.db").string();
    // The sink captures this, so it must be removed in TearDown before the fixture goes away. Only
    // error lines are kept; a test that expects none still lets lesser levels pass.
    sink_ = eng::Log::addSink([this](const eng::LogLine& l) {
      if (l.level == eng::LogLevel::Error) errors_.push_back(l.text);
    });
  }
  void TearDown() override {
    // The store is closed while its folder still exists and while the sink still listens; only
    // then are both taken away.
    ProfileStore::close();
    eng::Log::removeSink(sink_);
    fs::remove_all(dir_);
  }
  // Closing saves writes that are still pending, so a test may call this without a commit. A
  // failed ASSERT returns only from this helper; the calling test goes on.
  void reopen() {
    ProfileStore::close();
    ASSERT_TRUE(ProfileStore::open(path_));
  }
  // Bare names, not paths, and SQLite's "-wal" and "-shm" files are listed too, so tests that look
  // for one main file have to filter those out.
  std::vector<std::string> filesInDir() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    return out;
  }
  // Integrity check of the file with a connection of its own, independent of the store.
  std::string quickCheck() const {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    // Opened read-only so that the check neither creates nor changes the file. SQLite may hand
    // back a connection even when opening fails, which is why the close below stands outside this
    // branch.
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      // A sound database answers with the single row "ok"; otherwise the first row describes a
      // problem. The text belongs to the statement, so it is copied into result before the
      // finalize.
      if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      else
        result = sqlite3_errmsg(db);
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
  }

  fs::path dir_;
  std::string path_;
  int sink_ = 0;
  std::vector<std::string> errors_;
};

TEST_F(ProfileStoreTest, ValuesAndTypesSurviveReopenWithKeysStoredLiterally) {
  ASSERT_TRUE(ProfileStore::open(path_));
  // Keys that would break a statement built as text, and keys whose blanks matter.
  ProfileStore::setInt("x'); DROP TABLE kv; --", 7);
  ProfileStore::setInt("Total Enemy In Mission 12", 30);
  ProfileStore::setInt("Total Enemy In Mission 12 ", 31);
  ProfileStore::setString("quote\"key", "it's; \"fine\"");
  ProfileStore::setFloat("Total Time Played", 0.1f);
  ProfileStore::setInt("TotalDoller", -5);
  ProfileStore::setInt("big", INT_MAX);
  ProfileStore::setString("empty", "");
  ProfileStore::setInt("changes type", 1);
  ProfileStore::setInt("deleted", 1);
  // This first commit puts both "changes type" and "deleted" into the file, so the second one has
  // to replace a stored value with one of another type and remove a stored row, not merely drop
  // pending writes.
  ProfileStore::commitFrame();
  ProfileStore::setFloat("changes type", 2.5f);
  ProfileStore::deleteKey("deleted");
  ProfileStore::commitFrame();
  EXPECT_EQ(ProfileStore::pendingWrites(), 0u);

  reopen();
  EXPECT_EQ(ProfileStore::getInt("x'); DROP TABLE kv; --"), 7);
  EXPECT_EQ(ProfileStore::getInt("Total Enemy In Mission 12"), 30);
  EXPECT_EQ(ProfileStore::getInt("Total Enemy In Mission 12 "), 31);
  EXPECT_EQ(ProfileStore::getString("quote\"key"), "it's; \"fine\"");
  // Compared exactly: the stored form has to give back the very same float, not a rounded
  // neighbour.
  EXPECT_EQ(ProfileStore::getFloat("Total Time Played"), 0.1f);
  EXPECT_EQ(ProfileStore::getInt("TotalDoller"), -5);
  EXPECT_EQ(ProfileStore::getInt("big"), INT_MAX);
  EXPECT_TRUE(ProfileStore::hasKey("empty"));
  EXPECT_FALSE(ProfileStore::hasKey("deleted"));
  EXPECT_FALSE(ProfileStore::hasKey("total time played"));  // keys are case-sensitive

  auto all = ProfileStore::all();
  // Ten different keys were written and one was deleted, which leaves nine; the two mission keys
  // that differ by a trailing blank count separately.
  ASSERT_EQ(all.size(), 9u);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](auto& a, auto& b) { return a.key < b.key; }));
  // A missing key comes back as Int, so only Float and String are asked for below; an absent entry
  // then fails the check instead of passing by accident.
  auto typeOf = [&](std::string_view key) {
    for (const auto& e : all)
      if (e.key == key) return e.type;
    return StoreType::Int;
  };
  EXPECT_EQ(typeOf("changes type"), StoreType::Float);
  EXPECT_EQ(typeOf("empty"), StoreType::String);
  EXPECT_EQ(typeOf("Total Time Played"), StoreType::Float);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ProfileStoreTest, WritesAreReadableAtOnceButReachTheFileOnlyAtCommit) {
  ASSERT_TRUE(ProfileStore::open(path_));
  ProfileStore::setInt("a", 1);
  EXPECT_EQ(ProfileStore::getInt("a"), 1);
  EXPECT_EQ(ProfileStore::pendingWrites(), 1u);
  // Order within a frame counts: this wipes the pending "a", while "b", set afterwards, survives
  // the same commit.
  ProfileStore::deleteAll();
  ProfileStore::setInt("b", 2);
  EXPECT_FALSE(ProfileStore::hasKey("a"));
  ProfileStore::commitFrame();
  ProfileStore::setInt("c", 3);
  // flush writes "c" out without a commitFrame.
  ProfileStore::flush();
  ProfileStore::deleteAll();  // not committed yet: the file still holds b and c
  ProfileStore::setInt("d", 4);
  // What another process (or this one after a crash) would find in the file now.
  sqlite3* db = nullptr;
  // A second connection sees only committed data, so "b,c" proves that "a" never arrived, that "c"
  // did, and that the last deleteAll and "d" are still only in memory.
  ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT group_concat(key, ',') FROM (SELECT key FROM kv ORDER BY key)", -1,
                               &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "b,c");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST_F(ProfileStoreTest, KillDuringAFrameKeepsEarlierFramesAndLosesOnlyThatFrame) {
  // The store is closed at this point, so no open SQLite connection is carried across the fork.
  // The child leaves only by signal or _exit, so it never runs the fixture's TearDown, which would
  // delete the folder under the parent.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (!ProfileStore::open(path_)) _exit(3);
    for (int frame = 1; frame <= 3; ++frame) {
      ProfileStore::setInt("frame " + std::to_string(frame), frame);
      ProfileStore::setInt("TotalDoller", frame * 100);
      ProfileStore::setFloat("Total Time Played", frame * 1.5f);
      ProfileStore::commitFrame();
    }
    // A fourth frame that is never committed. It overwrites, adds and deletes, so a leak of any of
    // the three would show in the parent's checks.
    ProfileStore::setInt("TotalDoller", 999);
    ProfileStore::setInt("uncommitted", 1);
    ProfileStore::deleteKey("frame 1");
    // SIGKILL cannot be caught, so no destructor or close gets the chance to save the open frame.
    // The _exit below is reached only if the signal could not be raised.
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  // Checked before the store opens the file, since opening may move a bad file aside and start a
  // fresh one, which would hide the damage.
  EXPECT_EQ(quickCheck(), "ok");
  ASSERT_TRUE(ProfileStore::open(path_));
  EXPECT_TRUE(errors_.empty());
  for (const auto& f : filesInDir()) EXPECT_EQ(f.find(".corrupt-"), std::string::npos) << f;
  // The third frame's values: 3 * 100 = 300, and 3 * 1.5 = 4.5 below. The killed frame's 999 must
  // not appear.
  EXPECT_EQ(ProfileStore::getInt("TotalDoller"), 300);
  EXPECT_EQ(ProfileStore::getFloat("Total Time Played"), 4.5f);
  for (int frame = 1; frame <= 3; ++frame)
    EXPECT_EQ(ProfileStore::getInt("frame " + std::to_string(frame)), frame);
  EXPECT_FALSE(ProfileStore::hasKey("uncommitted"));
}

TEST_F(ProfileStoreTest, DamagedFileIsKeptAsideAndAFreshProfileStarts) {
  std::string garbage;
  // A fixed pattern, so each run damages the file in the same way: the first byte is 13, the
  // second (7919 + 13) & 0xff = 252.
  for (int i = 0; i < 8192; ++i) garbage.push_back(static_cast<char>((i * 7919 + 13) & 0xff));
  // A real profile whose third page (of 4096 bytes) has been overwritten.
  ASSERT_TRUE(ProfileStore::open(path_));
  // The keys alone come to more than 90,000 bytes, so the file is sure to have a third page to
  // overwrite. The close below saves them without an explicit commit.
  for (int i = 0; i < 3000; ++i)
    ProfileStore::setInt("Total Enemies Kills By Weapon " + std::to_string(i), i);
  ProfileStore::close();
  std::string scribbled;
  {
    std::ifstream in(path_, std::ios::binary);
    scribbled.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(scribbled.size(), 3u * 4096);
  // Overwrites bytes 8192 to 12287. The first page with its header stays whole, so the file still
  // begins like a proper database and the damage lies further in.
  std::copy(garbage.begin(), garbage.begin() + 4096, scribbled.begin() + 2 * 4096);

  for (const std::string* bytes : {&garbage, &scribbled}) {
    SCOPED_TRACE(bytes == &garbage ? "garbage" : "scribbled page");
    // The pass before left the store open on this path, so it is closed before the folder is
    // emptied.
    ProfileStore::close();
    for (const auto& f : filesInDir()) fs::remove(dir_ / f);
    errors_.clear();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the store opens it.
    std::ofstream(path_, std::ios::binary) << *bytes;

    ASSERT_TRUE(ProfileStore::open(path_));
    EXPECT_TRUE(ProfileStore::all().empty());
    std::string aside;
    // The moved file's logs share its prefix, so they are skipped to find the main file itself.
    for (const auto& f : filesInDir())
      if (f.rfind("profile.db.corrupt-", 0) == 0 && !f.ends_with("-wal") && !f.ends_with("-shm"))
        aside = (dir_ / f).string();
    ASSERT_FALSE(aside.empty());
    std::ifstream in(aside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), *bytes);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(path_), std::string::npos);
    EXPECT_NE(errors_[0].find(aside), std::string::npos);

    ProfileStore::setInt("TotalMedal", 3);
    reopen();
    EXPECT_EQ(ProfileStore::getInt("TotalMedal"), 3);
    // Still the one error from the first open: the fresh profile reopens without another
    // complaint.
    EXPECT_EQ(errors_.size(), 1u);
  }
}

TEST_F(ProfileStoreTest, TheWriteAheadLogOfADamagedFileGoesAsideWithIt) {
  // A write-ahead log holding "StaleKey", left beside a main file that is then damaged.
  ASSERT_TRUE(ProfileStore::open(path_));
  ProfileStore::setInt("TotalMedal", 1);
  ProfileStore::close();
  const std::string other = (dir_ / "other.db").string();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
  fs::copy_file(path_, other, fs::copy_options::overwrite_existing);
  sqlite3_close(db);
  ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
  // With automatic checkpoints off, the inserts below stay in the log and are not moved into the
  // main file.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  char* err = nullptr;
  std::string sql;
  for (int i = 0; i < 50; ++i)
    sql += "INSERT OR REPLACE INTO kv VALUES('StaleKey" + std::to_string(i) + "', " + std::to_string(i) + ");";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  ASSERT_TRUE(fs::exists(other + "-wal"));
  // Copied while the connection is still open, because closing the last connection normally
  // checkpoints the log and deletes it.
  fs::copy_file(other + "-wal", path_ + "-wal", fs::copy_options::overwrite_existing);
  sqlite3_close(db);
  fs::remove(other);
  fs::remove(other + "-wal");
  fs::remove(other + "-shm");
  std::ofstream(path_, std::ios::binary | std::ios::trunc) << std::string(4096, 'x');

  ASSERT_TRUE(ProfileStore::open(path_));
  // A log left under its old name could be replayed into the new profile and bring these keys
  // back. The check is repeated after the reopen below, when SQLite would look for a log again.
  for (const auto& e : ProfileStore::all()) EXPECT_NE(e.key.rfind("StaleKey", 0), 0u) << e.key;
  std::string aside;
  for (const auto& f : filesInDir())
    if (f.rfind("profile.db.corrupt-", 0) == 0 && !f.ends_with("-wal") && !f.ends_with("-shm"))
      aside = (dir_ / f).string();
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(fs::file_size(aside), 4096u);     // kept as found, nothing written into it
  EXPECT_TRUE(fs::exists(aside + "-wal"));  // and its log kept with it
  ProfileStore::setInt("TotalMedal", 2);
  reopen();
  EXPECT_EQ(ProfileStore::getInt("TotalMedal"), 2);
  for (const auto& e : ProfileStore::all()) EXPECT_NE(e.key.rfind("StaleKey", 0), 0u) << e.key;
}

TEST_F(ProfileStoreTest, ForeignDatabaseIsKeptAsideNotOverwritten) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  // A perfectly sound database whose kv table has the wrong columns, so an integrity check alone
  // would not turn it away.
  ASSERT_EQ(
      sqlite3_exec(db, "CREATE TABLE kv(a, b, c); INSERT INTO kv VALUES(1,2,3)", nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  ASSERT_TRUE(ProfileStore::open(path_));
  ProfileStore::setInt("k", 1);
  reopen();
  EXPECT_EQ(ProfileStore::getInt("k"), 1);
  int kept = 0;
  for (const auto& f : filesInDir())
    kept += f.rfind("profile.db.corrupt-", 0) == 0 && !f.ends_with("-wal") && !f.ends_with("-shm");
  EXPECT_EQ(kept, 1);  // (with its log files beside it)
}

TEST_F(ProfileStoreTest, UnopenablePathLeavesItAloneAndRunsInMemory) {
  fs::create_directory(path_);  // a folder where the file should be
  EXPECT_FALSE(ProfileStore::open(path_));
  EXPECT_FALSE(ProfileStore::isOpen());
  EXPECT_TRUE(fs::is_directory(path_));
  EXPECT_EQ(filesInDir().size(), 1u);  // nothing moved aside
  EXPECT_EQ(errors_.size(), 1u);
  // With no file behind it the store still takes writes and serves them back for the session.
  ProfileStore::setInt("a", 5);
  ProfileStore::commitFrame();
  EXPECT_EQ(ProfileStore::getInt("a"), 5);
}

TEST_F(ProfileStoreTest, TypeMismatchReadsConvertNumbersAndDefaultStrings) {
  // Runs in memory: the same rules apply with or without a file.
  ProfileStore::setInt("int", 7);
  ProfileStore::setFloat("float", 2.75f);
  ProfileStore::setFloat("negative", -2.75f);
  ProfileStore::setFloat("huge", 1e20f);
  ProfileStore::setString("string", "12");
  EXPECT_EQ(ProfileStore::getFloat("int"), 7.0f);
  // Conversion cuts towards zero: 2.75 reads as 2 and -2.75 as -2, where rounding down would give
  // -3.
  EXPECT_EQ(ProfileStore::getInt("float"), 2);
  EXPECT_EQ(ProfileStore::getInt("negative"), -2);
  // 1e20 does not fit an int; the read stops at the largest int, since a plain cast would be
  // undefined.
  EXPECT_EQ(ProfileStore::getInt("huge"), INT_MAX);
  // "12" looks like a number but is not parsed: a string read as a number gives the caller's
  // default.
  EXPECT_EQ(ProfileStore::getInt("string", -1), -1);
  EXPECT_EQ(ProfileStore::getFloat("string", -1.f), -1.f);
  EXPECT_EQ(ProfileStore::getString("int", "def"), "def");
  EXPECT_EQ(ProfileStore::getInt("absent", 42), 42);
  EXPECT_EQ(ProfileStore::getFloat("absent"), 0.f);

  // Values that are not finite are refused with one error each. The key keeps its earlier 2.75,
  // and "inf" is never created.
  ProfileStore::setFloat("float", NAN);
  ProfileStore::setFloat("inf", INFINITY);
  EXPECT_EQ(ProfileStore::getFloat("float"), 2.75f);
  EXPECT_FALSE(ProfileStore::hasKey("inf"));
  EXPECT_EQ(errors_.size(), 2u);
}

TEST_F(ProfileStoreTest, DefaultPathFollowsCommandLineThenEnvironment) {
  // The set flag tells an empty variable from an absent one, so that each is put back as it was.
  // The value is copied because a later setenv may invalidate getenv's pointer.
  struct SavedEnv {
    const char* name;
    std::string value;
    bool set;
  };
  std::vector<SavedEnv> saved;
  for (const char* n : {"TORVANE_PROFILE", "XDG_DATA_HOME", "HOME"}) {
    const char* v = getenv(n);
    saved.push_back({n, v ? v : "", v != nullptr});
  }
  std::string d = dir_.string();
  setenv("HOME", (d + "/home").c_str(), 1);
  unsetenv("TORVANE_PROFILE");
  unsetenv("XDG_DATA_HOME");
  // Asking for the path also creates the folder that will hold the file, as the next check shows.
  EXPECT_EQ(ProfileStore::defaultPath(""), d + "/home/.local/share/torvane/profile.db");
  EXPECT_TRUE(fs::is_directory(d + "/home/.local/share/torvane"));
  // A relative XDG_DATA_HOME is ignored and the path falls back to HOME. From here each step adds
  // a stronger source: an absolute XDG_DATA_HOME, then TORVANE_PROFILE, then the command line.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(ProfileStore::defaultPath(""), d + "/home/.local/share/torvane/profile.db");
  setenv("XDG_DATA_HOME", (d + "/xdg").c_str(), 1);
  EXPECT_EQ(ProfileStore::defaultPath(""), d + "/xdg/torvane/profile.db");
  setenv("TORVANE_PROFILE", (d + "/env/p.db").c_str(), 1);
  EXPECT_EQ(ProfileStore::defaultPath(""), d + "/env/p.db");
  EXPECT_EQ(ProfileStore::defaultPath(d + "/cli/p.db"), d + "/cli/p.db");
  EXPECT_TRUE(fs::is_directory(d + "/cli"));
  // The checks above are EXPECTs, which do not return on failure, so the environment is restored
  // even when one of them fails.
  for (auto& s : saved) s.set ? setenv(s.name, s.value.c_str(), 1) : unsetenv(s.name);
}

}  // namespace

namespace {

// Writes from another module's end of frame, as the mission end does after its last update.
class LateWriter : public eng::Module {
 public:
  const char* name() const override { return "late writer"; }
  void endFrame() override { ProfileStore::setInt("written at end of frame", ++frames); }
  int frames = 0;
};

TEST_F(ProfileStoreTest, EngineFrameCommitsEveryWriteOfTheFrame) {
  ASSERT_TRUE(ProfileStore::open(path_));
  {
    eng::Engine engine;
    eng::installStoreModule(engine);
    // The store has to commit after this module's endFrame; otherwise its write would still be
    // pending when the frame returns.
    engine.addModule(std::make_unique<LateWriter>(), 10);
    ProfileStore::setInt("TotalDoller", 12);
    engine.frame(1.0f / 60);
    EXPECT_EQ(ProfileStore::pendingWrites(), 0u);
    ProfileStore::setInt("TotalMedal", 3);  // after the last frame: saved when the engine shuts down
  }
  reopen();
  EXPECT_EQ(ProfileStore::getInt("TotalDoller"), 12);
  // One frame ran, so the counter was stored once, as 1.
  EXPECT_EQ(ProfileStore::getInt("written at end of frame"), 1);
  EXPECT_EQ(ProfileStore::getInt("TotalMedal"), 3);
}

}  // namespace

// Another process holding the write lock (a `torvane profile set`, a backup tool) must not stall
// play: a frame's commit returns at once, keeps its writes and retries them on the next frame.
TEST_F(ProfileStoreTest, ALockedProfileNeverStallsAFrameAndCatchesUpAfterwards) {
  ASSERT_TRUE(ProfileStore::open(path_));
  ProfileStore::setInt("TotalDoller", 10);
  ASSERT_TRUE(ProfileStore::commitFrame());

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, without changing any data.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto start = std::chrono::steady_clock::now();
  for (int frame = 1; frame <= 20; ++frame) {
    // Values run from 11 to 30. Each replaces the one still waiting, so a single successful commit
    // later has to save only the newest.
    ProfileStore::setInt("TotalDoller", 10 + frame);
    EXPECT_FALSE(ProfileStore::commitFrame());
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Waiting for the lock even once per frame would take seconds here.
  EXPECT_LT(seconds, 0.5);
  EXPECT_EQ(ProfileStore::getInt("TotalDoller"), 30);
  EXPECT_EQ(errors_.size(), 1u);  // said once, not every frame
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // Nothing is set again before this commit, so the 30 read after the reopen comes from the writes
  // kept through the failed frames.
  EXPECT_TRUE(ProfileStore::commitFrame());
  reopen();
  EXPECT_EQ(ProfileStore::getInt("TotalDoller"), 30);
}

// A profile in a folder the game may not write is still read: the player sees what they own.
TEST_F(ProfileStoreTest, AReadOnlyProfileIsStillRead) {
  ASSERT_TRUE(ProfileStore::open(path_));
  ProfileStore::setInt("TotalDoller", 77);
  ProfileStore::setString("name", "h\xc3\xa9llo");
  ProfileStore::close();
  fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Without write permission on the folder no log or journal file can be created beside the
  // profile either.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
  // The block runs in a child process, so dropping privileges there leaves the test itself
  // untouched. The group is changed before the user, as an ordinary user could no longer change
  // it. Each exit code from 10 to 14 names the step that failed.
  EXPECT_EXIT(
      {
        // Permissions do not bind the superuser: read as an ordinary user.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        if (!ProfileStore::open(path_)) _exit(11);
        if (ProfileStore::isOpen() || !ProfileStore::isReadOnly()) _exit(12);
        if (ProfileStore::getInt("TotalDoller") != 77 || ProfileStore::getString("name") != "h\xc3\xa9llo") _exit(13);
        ProfileStore::setInt("TotalDoller", 80);
        if (ProfileStore::commitFrame() || ProfileStore::getInt("TotalDoller") != 80) _exit(14);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  // Write permission is given back so that TearDown can delete the folder's contents.
  fs::permissions(dir_, fs::perms::owner_all);
}

// Text that is not UTF-8 never reaches the file; such text already in a file is repaired on load.
TEST_F(ProfileStoreTest, TextIsKeptAsValidUtf8) {
  ASSERT_TRUE(ProfileStore::open(path_));
  ProfileStore::setString("name", "ab\xff\xfe");
  // Each of the two invalid bytes becomes its own replacement character, EF BF BD, while "ab" is
  // left alone.
  EXPECT_EQ(ProfileStore::getString("name"), "ab\xef\xbf\xbd\xef\xbf\xbd");
  ProfileStore::setInt("k\xc3", 1);
  EXPECT_FALSE(ProfileStore::hasKey("k\xc3"));
  ProfileStore::close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  // Written past the store, since the store would not let such bytes through; the CAST turns raw
  // bytes into text without checking them.
  ASSERT_EQ(sqlite3_exec(db, "INSERT INTO kv VALUES('old', CAST(x'c328' AS TEXT)), (CAST(x'ff' AS TEXT), 1)", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  reopen();
  // C3 announces a second byte, but 28 is a plain "(", so only the C3 is replaced and the bracket
  // stays.
  EXPECT_EQ(ProfileStore::getString("old"), "\xef\xbf\xbd(");
  EXPECT_FALSE(ProfileStore::hasKey("\xff"));
}
