/*
 * Keeps the values in a SQLite table: opening loads every row, and a flush writes the changed ones
 * in one transaction. The constructor tries the file, and if open finds it broken, moves it aside
 * and tries once more. If there is still no usable file, an in-memory database with the same table
 * takes its place, so commit works the same way in both cases.
 */
#include "engine/services/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Extended codes keep the primary code in their low byte. SQLITE_ERROR counts as broken because a
// database whose kv table lacks these columns fails with it. A locked file or a full disk is not
// broken, and the file stays where it is.
bool isBrokenCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_CANTOPEN ||
           primary == SQLITE_ERROR || primary == SQLITE_FORMAT;
}

// UTC and of fixed width, so names made from it sort by time.
std::string stamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

SqliteStore::SqliteStore(std::string path) : path_(std::move(path)) {
    std::string error;
    OpenResult r = open(error);
    if (r == OpenResult::Broken) {
        moveAside(error);
        r = open(error);
    }
    if (r != OpenResult::Ok) {
        logError("store " + path_ + " cannot be used (" + error + "): values are kept in memory only this run");
        // A failed open can leave a handle behind, which must be released before db_ is
        // overwritten.
        close();
        inMemory_ = true;
        sqlite3_open(":memory:", &db_);
        sqlite3_exec(db_, "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)", nullptr, nullptr,
                     nullptr);
    }
}

SqliteStore::~SqliteStore() { close(); }

void SqliteStore::close() {
    if (db_) sqlite3_close_v2(db_);
    // Cleared so that close can be called again, as open, moveAside and the destructor do.
    db_ = nullptr;
}

SqliteStore::OpenResult SqliteStore::open(std::string& error) {
    close();
    resetValues();
    std::error_code ec;
    // Asked before the file is created below: only a file that was already there can be judged
    // broken and moved aside.
    const bool existed = fs::exists(path_, ec);
    if (!existed) {
        // Created private before SQLite sees it; its journals take the same mode.
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    } else if (!fs::is_regular_file(path_, ec)) {
        error = "not a regular file";
        return OpenResult::Broken;
    }
    ::chmod(path_.c_str(), 0600);
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        // SQLite leaves no handle when it cannot allocate one; the text then comes from the code
        // alone.
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        return existed && isBrokenCode(code) ? OpenResult::Broken : OpenResult::Failed;
    };
    if (rc != SQLITE_OK) return fail(rc);
    // Waits up to two seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    // sqlite3_open_v2 does not yet read the file, so one that is not a database is first noticed
    // here.
    rc = sqlite3_exec(db_,
                      "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
                      "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(st);
    // A sound database gives the single row "ok"; other rows describe damage.
    const bool ok = rc == SQLITE_ROW && std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    if (!ok) {
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
        error = "integrity check failed";
        return OpenResult::Broken;
    }

    rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* k = sqlite3_column_text(st, 0);
        const auto* v = sqlite3_column_text(st, 1);
        if (k && v) loadValue(reinterpret_cast<const char*>(k), reinterpret_cast<const char*>(v));
    }
    sqlite3_finalize(st);
    // The loop also ends on a read error, which must not pass for the end of the table.
    if (rc != SQLITE_DONE) return fail(rc);
    return OpenResult::Ok;
}

void SqliteStore::moveAside(const std::string& why) {
    close();
    std::string target = path_ + ".broken-" + stamp();
    std::error_code ec;
    // The stamp counts whole seconds, so a second move within one gets "-2", then "-3". The name
    // must be free because rename would replace an existing file.
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-journal", ec); ++n)
        target = path_ + ".broken-" + stamp() + "-" + std::to_string(n);
    fs::rename(path_, target, ec);
    if (ec) {
        logError("store " + path_ + " is unreadable (" + why + ") and could not be moved aside: " + ec.message());
        return;
    }
    // A journal left beside a broken file belongs to it, not to the fresh store.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::error_code e2;
        if (fs::exists(path_ + suffix, e2)) fs::rename(path_ + suffix, target + suffix, e2);
    }
    movedAside_ = target;
    logError("store " + path_ + " is unreadable (" + why + "): moved aside to " + target + ", starting a fresh store");
}

bool SqliteStore::commit(const std::map<std::string, std::string>& changes) {
    auto failed = [&](const char* step) {
        // The message is read before the rollback, which would replace it.
        logError("store " + path_ + ": flush failed at " + step + ": " + sqlite3_errmsg(db_));
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    // Takes the write lock at once, so a busy database fails here and not halfway through the
    // rows.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed("begin");
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv(key, value) VALUES(?, ?)", -1, &st, nullptr) != SQLITE_OK)
        return failed("prepare");
    std::size_t written = 0;
    for (const auto& [key, text] : changes) {
        sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE) {
            sqlite3_finalize(st);
            return failed("write");
        }
        // A statement that has been stepped must be reset before new values can be bound.
        sqlite3_reset(st);
        ++written;
        if (onFlushRow) onFlushRow(written);
    }
    sqlite3_finalize(st);
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed("commit");
    return true;
}

}  // namespace engine
