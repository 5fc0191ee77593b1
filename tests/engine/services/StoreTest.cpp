/*
 * Checks that saved values survive closing, crashes, damage and locks, using SqliteStore on a real
 * file and MemoryStore in place of a disk. Each test gets its own temporary folder and a log hook
 * that collects lines, so messages can be tested as well as values. Damage is done from outside
 * the store, by raw SQLite calls, by overwriting bytes or by a forked process that dies halfway.
 * Opening a store on the same path afterwards shows what really reached the disk, so writers
 * usually sit in an inner block that closes them first.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/services/MemoryStore.h"
#include "engine/services/SqliteStore.h"

using namespace engine;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Global, because the log hook is a plain function with no state of its own. SetUp empties it so
// that lines of an earlier test cannot match.
std::vector<std::string> logged;
void keepLog(LogLevel, const std::string& line) { logged.push_back(line); }

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's real name over the X's, so this must be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/sg-store-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = SqliteStore::pathIn(dir);
        logged.clear();
        setLogQuiet(true);
        setLogHook(keepLog);
    }
    void TearDown() override {
        setLogHook(nullptr);
        setLogQuiet(false);
        fs::remove_all(dir);
    }
    std::string dir, path;
};

// Every value shape the save uses, and a few awkward ones.
const std::vector<std::pair<std::string, json>> kValues = {
    {"coin", 1250},
    {"real", 0.25},
    {"negative", -7},
    {"big", 1766260000000},
    {"roleName", "赵云"},
    {"quote", "a \"b\" \\ c\n"},
    {"empty", ""},
    {"soundOpen", true},
    {"off", false},
    {"gateList", json::array({3, 2, 1, 0, -1})},
    {"heroUnlock", json::array({true, false, false})},
    {"soliderList", json::array({json::array({"s001", 1, -1}), json::array({"s002", 3, 1})})},
    {"record", json{{"id", "w001"}, {"level", 2}, {"lockFlag", 1}, {"nested", {{"x", json::array()}}}}},
    {"emptyList", json::array()},
};

}  // namespace

TEST_F(StoreTest, EveryValueShapeRoundTripsThroughMemoryAndDisk) {
    MemoryStore memory;
    {
        SqliteStore disk(path);
        for (auto& [k, v] : kValues) {
            memory.set(k, v);
            disk.set(k, v);
            EXPECT_EQ(disk.get(k), v) << k;  // seen before the flush
        }
        EXPECT_TRUE(disk.flush());
        EXPECT_TRUE(memory.flush());
    }
    SqliteStore reopened(path);
    for (auto& [k, v] : kValues) {
        // The fallback differs from every value saved, so a lost key cannot pass unseen.
        EXPECT_EQ(reopened.get(k, "default"), v) << k;
        EXPECT_EQ(memory.get(k, "default"), v) << k;
    }
    EXPECT_EQ(reopened.get("absent", 80), 80);
    EXPECT_EQ(reopened.getAs<std::string>("roleName", "?"), "赵云");
    EXPECT_EQ(reopened.getAs<int>("roleName", 5), 5);  // another shape reads as the default
    // A number is not taken for a truth value: 1250 would turn into true if it were converted.
    EXPECT_EQ(reopened.getAs<bool>("coin", false), false);
    EXPECT_EQ(reopened.getAs<int>("absent", 1), 1);
    // Committed values are kept as JSON text, hence the strings.
    EXPECT_EQ(memory.committed.at("coin"), "1250");
    EXPECT_EQ(memory.committed.at("real"), "0.25");
}

TEST_F(StoreTest, FileIsPrivateAndUnflushedSetsAreLost) {
    {
        SqliteStore s(path);
        s.set("kept", 1);
        s.flush();
        // Neither this nor the next set is flushed, and closing the store must not write them:
        // kept reads 1 again and lost is absent.
        s.set("kept", 2);
        s.set("lost", 3);
    }
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask leaves out the file type bits, and 0600 lets only the owner read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    SqliteStore s(path);
    EXPECT_EQ(s.get("kept"), 1);
    EXPECT_FALSE(s.has("lost"));
}

TEST_F(StoreTest, UnreadableValueReadsAsTheDefault) {
    {
        SqliteStore s(path);
        s.set("good", 1);
        s.flush();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Written past the store, which would not save such text itself. One value does not parse; the
    // other parses to a JSON null, which must count as missing too.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO kv VALUES('bad', '{not json'), ('nan', 'null')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    SqliteStore s(path);
    EXPECT_EQ(s.get("bad", 42), 42);
    EXPECT_EQ(s.get("nan", 7), 7);
    EXPECT_EQ(s.get("good", 0), 1);
}

TEST_F(StoreTest, FlushKilledBeforeCommitLeavesThePreviousState) {
    {
        SqliteStore s(path);
        s.set("coin", 100);
        s.set("power", 80);
        s.flush();
    }
    // The store above is closed by now, as an SQLite connection must not be carried across a fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SqliteStore s(path);
        s.set("coin", 999);
        s.set("power", 1);
        s.set("curMap", 5);
        s.onFlushRow = [](std::size_t rows) {
            // The kill comes inside the transaction, after the callback reports the second of
            // three rows. SIGKILL cannot be caught, so neither a rollback nor a destructor tidies
            // up.
            if (rows == 2) raise(SIGKILL);
        };
        s.flush();
        // Should the kill fail, the child must still not return into the test runner, and the
        // parent then sees a normal exit and fails.
        _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_TRUE(fs::exists(path + "-journal"));  // the interrupted transaction

    SqliteStore s(path);
    EXPECT_EQ(s.get("coin"), 100);
    EXPECT_EQ(s.get("power"), 80);
    EXPECT_FALSE(s.has("curMap"));
    // Rolling back a journal is SQLite's ordinary recovery, so the file must not be treated as
    // damaged.
    EXPECT_TRUE(s.movedAside().empty());
}

TEST_F(StoreTest, CorruptFileIsMovedAsideAndAFreshStoreStarts) {
    const std::string garbage = "this is no database, just bytes that lost their way";
    std::ofstream(path, std::ios::binary) << garbage;
    std::string aside;
    {
        SqliteStore s(path);
        aside = s.movedAside();
        // The rest depends on this name, so the test stops if nothing was moved. The bad bytes
        // must be found under it unchanged.
        ASSERT_FALSE(aside.empty());
        EXPECT_FALSE(s.inMemory());
        EXPECT_EQ(s.get("coin", 0), 0);
        s.set("coin", 5);
        EXPECT_TRUE(s.flush());
    }
    std::ifstream kept(aside, std::ios::binary);
    std::stringstream content;
    content << kept.rdbuf();
    EXPECT_EQ(content.str(), garbage);
    bool named = false;
    for (auto& line : logged) named = named || (line.find(path) != std::string::npos && line.find(aside) != std::string::npos);
    EXPECT_TRUE(named) << "no log line names the file and where it went";

    // A second bad file on the same second is kept too, not written over.
    { std::ofstream(path, std::ios::binary) << "another bad file"; }
    SqliteStore again(path);
    ASSERT_FALSE(again.movedAside().empty());
    EXPECT_NE(again.movedAside(), aside);
    EXPECT_TRUE(fs::exists(aside));
    // The second bad file replaced the store that held coin 5, so the fresh one starts from
    // nothing.
    EXPECT_EQ(again.get("coin", 0), 0);
}

TEST_F(StoreTest, UnusablePlaceKeepsValuesInMemory) {
    // The parent folder does not exist, so no file can be made. Flushes then report success
    // although the values last only as long as the store.
    SqliteStore s(dir + "/missing-folder/store.db");
    EXPECT_TRUE(s.inMemory());
    s.set("coin", 3);
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(s.get("coin"), 3);
}

TEST_F(StoreTest, FailedFlushKeepsItsSetsForTheNext) {
    MemoryStore s;
    s.set("coin", 1);
    s.failCommits = true;
    EXPECT_FALSE(s.flush());
    // A failed commit must leave the store dirty, or the next flush would have nothing to write
    // and the value would be lost.
    EXPECT_TRUE(s.dirty());
    s.failCommits = false;
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(s.committed.at("coin"), "1");
    EXPECT_FALSE(s.dirty());
}

namespace {

// A store on disk with these rows, written by the store itself.
void writeRows(const std::string& path, int rows) {
    SqliteStore s(path);
    for (int i = 0; i < rows; ++i) s.set("key" + std::to_string(i), i);
    // An ASSERT in a helper leaves only the helper, so the calling test goes on and fails in its
    // own checks.
    ASSERT_TRUE(s.flush());
}

int pageSizeOf(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr);
    sqlite3_step(st);
    const int size = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return size;
}

bool loggedPart(const std::string& part) {
    for (auto& l : logged)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_F(StoreTest, ADamagedKeyIndexKeepsEveryRowThatStillReads) {
    writeRows(path, 26);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // SQLite makes this index itself to keep the keys unique. Its root page is looked up because
    // the number depends on how the file was laid out.
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_kv_1'", -1, &st,
                       nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const int page = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    const int pageSize = pageSizeOf(db);
    sqlite3_close(db);
    {
        // The index page scribbled over; the table's own pages stay.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        // Pages count from 1, so page 3 at 4096 bytes starts at 8192. Opening for both reading and
        // writing keeps the rest of the file, where writing alone would empty it.
        f.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
        const std::string junk(static_cast<std::size_t>(pageSize), '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    SqliteStore s(path);
    EXPECT_FALSE(s.movedAside().empty()) << "the damaged file is kept beside the fresh one";
    EXPECT_TRUE(fs::exists(s.movedAside()));
    // The rows live in the table's pages, so they can be read without the index and carried over
    // to the fresh store.
    EXPECT_EQ(s.rowsSaved(), 26u);
    for (int i = 0; i < 26; ++i) EXPECT_EQ(s.get("key" + std::to_string(i)), i) << i;
    EXPECT_TRUE(loggedPart("26 of the rows")) << ::testing::PrintToString(logged);
    // The fresh store holds them on disk, not only in memory.
    SqliteStore again(path);
    EXPECT_TRUE(again.movedAside().empty());
    EXPECT_EQ(again.get("key25"), 25);
}

TEST_F(StoreTest, AJournalOfAnotherDatabaseLeavesTheSaveAsItWas) {
    writeRows(path, 5);
    // Another database, killed inside a transaction: its journal is hot.
    const std::string other = dir + "/other.db";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(other.c_str(), &db);
        // The 200 rows of 500 characters far outgrow a cache of one page, so SQLite has to write
        // changed pages out before any commit and needs its journal on disk to undo them. Leaving
        // without COMMIT or close keeps that journal there.
        sqlite3_exec(db,
                     "PRAGMA journal_mode=DELETE; CREATE TABLE notes(x TEXT);"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
                     " INSERT INTO notes SELECT printf('%0500d', i) FROM n;"
                     "PRAGMA cache_size = 1; BEGIN; UPDATE notes SET x = 'changed'; DROP TABLE notes;"
                     "CREATE TABLE other(y);",
                     nullptr, nullptr, nullptr);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(fs::exists(other + "-journal"));
    // SQLite finds a journal by its name, so under this one it would be played back into the save
    // when that is next opened.
    fs::copy_file(other + "-journal", path + "-journal");

    SqliteStore s(path);
    EXPECT_FALSE(s.inMemory());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.get("key" + std::to_string(i)), i) << i;
    ASSERT_FALSE(s.movedAside().empty()) << "the journal and what it made are kept aside";
    EXPECT_TRUE(fs::exists(s.movedAside() + "-journal"));
    // If the foreign journal stayed, the next opening would play it back again.
    EXPECT_FALSE(fs::exists(path + "-journal"));
    EXPECT_TRUE(loggedPart("did not play back into a store")) << ::testing::PrintToString(logged);
}

TEST_F(StoreTest, ALockedStoreIsNeitherWaitedForNorReadAsEmpty) {
    writeRows(path, 3);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    // An exclusive transaction keeps other connections from reading as well as writing, until its
    // COMMIT.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    SqliteStore s(path);
    EXPECT_TRUE(s.locked());
    EXPECT_FALSE(s.ready());
    // Locked is a state of its own: falling back to memory would present an existing save as
    // empty, and reopen must stay able to reach the real file.
    EXPECT_FALSE(s.inMemory());
    EXPECT_FALSE(s.has("key0")) << "nothing is read while locked";
    EXPECT_FALSE(s.reopen());
    EXPECT_TRUE(loggedPart("locked"));

    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    EXPECT_TRUE(s.reopen());
    EXPECT_TRUE(s.ready());
    EXPECT_EQ(s.get("key2"), 2);

    // Locked again while running: a flush fails at once and keeps its sets.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    s.set("coin", 7);
    EXPECT_FALSE(s.flush());
    // The second failure in a row must be as quick as the first and add no log line, which the
    // count below checks.
    EXPECT_FALSE(s.flush());
    EXPECT_TRUE(s.dirty());
    int failures = 0;
    for (auto& l : logged) failures += l.find("flush failed") != std::string::npos;
    EXPECT_EQ(failures, 1) << "a run of failures is said once";
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // The set made during the lock is still waiting, so this flush writes it, and a second store
    // reads it back from disk.
    EXPECT_TRUE(s.flush());
    SqliteStore again(path);
    EXPECT_EQ(again.get("coin"), 7);
}
