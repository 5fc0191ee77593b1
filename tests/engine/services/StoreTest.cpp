/*
 * Exercises the disk-backed SqliteStore on real files, with MemoryStore as its in-memory
 * counterpart. The fixture gives a test its own temporary folder and collects log lines in a
 * shared vector. Disk tests write and flush inside an inner scope, so that store is destroyed
 * before a second one opens the same path, and what the second reads comes from the file. Others
 * damage the file, or kill a process during a flush, to check what the next open makes of it.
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

// At namespace scope because keepLog is a plain function with no object to store lines in; SetUp
// clears it so that lines of an earlier test don't count.
std::vector<std::string> logged;
void keepLog(LogLevel, const std::string& line) { logged.push_back(line); }

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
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
        EXPECT_EQ(reopened.get(k, "default"), v) << k;
        EXPECT_EQ(memory.get(k, "default"), v) << k;
    }
    EXPECT_EQ(reopened.get("absent", 80), 80);
    EXPECT_EQ(reopened.getAs<std::string>("roleName", "?"), "赵云");
    EXPECT_EQ(reopened.getAs<int>("roleName", 5), 5);  // another shape reads as the default
    // 1250 converted to bool would be true, so false shows that the default was returned.
    EXPECT_EQ(reopened.getAs<bool>("coin", false), false);
    EXPECT_EQ(reopened.getAs<int>("absent", 1), 1);
    EXPECT_EQ(memory.committed.at("coin"), "1250");
    EXPECT_EQ(memory.committed.at("real"), "0.25");
}

TEST_F(StoreTest, FileIsPrivateAndUnflushedSetsAreLost) {
    {
        SqliteStore s(path);
        s.set("kept", 1);
        s.flush();
        // Nothing flushes after this point, so destroying the store drops both sets: kept reads 1
        // again, not 2.
        s.set("kept", 2);
        s.set("lost", 3);
    }
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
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
    // Written with SQLite directly: one text does not parse as JSON, the other parses to null, and
    // both have to read as the caller's default.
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
    // Forked after the store above is closed, because an SQLite connection must not be carried
    // across fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SqliteStore s(path);
        s.set("coin", 999);
        s.set("power", 1);
        s.set("curMap", 5);
        // Three sets are pending and the kill comes when the count is 2, so the transaction is
        // still open. SIGKILL cannot be caught, so no destructor or rollback runs in the child.
        s.onFlushRow = [](std::size_t rows) {
            if (rows == 2) raise(SIGKILL);
        };
        s.flush();
        _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_TRUE(fs::exists(path + "-journal"));  // the interrupted transaction

    // Opening rolls the leftover journal back, so coin reads 100 and not 999. Such a file is not
    // treated as corrupt, hence movedAside stays empty.
    SqliteStore s(path);
    EXPECT_EQ(s.get("coin"), 100);
    EXPECT_EQ(s.get("power"), 80);
    EXPECT_FALSE(s.has("curMap"));
    EXPECT_TRUE(s.movedAside().empty());
}

TEST_F(StoreTest, CorruptFileIsMovedAsideAndAFreshStoreStarts) {
    const std::string garbage = "this is no database, just bytes that lost their way";
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // the store opens it.
    std::ofstream(path, std::ios::binary) << garbage;
    std::string aside;
    {
        SqliteStore s(path);
        aside = s.movedAside();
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
    EXPECT_EQ(again.get("coin", 0), 0);
}

TEST_F(StoreTest, UnusablePlaceKeepsValuesInMemory) {
    // The parent folder does not exist and SQLite creates none, so the file cannot be opened;
    // flush still reports true in this mode.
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
    // A failed flush returns false and stays dirty; the retry commits the same value without a new
    // call to set.
    EXPECT_FALSE(s.flush());
    EXPECT_TRUE(s.dirty());
    s.failCommits = false;
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(s.committed.at("coin"), "1");
    EXPECT_FALSE(s.dirty());
}
