/*
 * Opens the key and value table at construction, loads its rows into memory through loadValue(),
 * and writes later changes back through commit(). Opening runs from openOrRecover() through
 * openWithJournal() to open(), whose result picks the next step: Locked leaves the work to
 * reopen(), Broken starts a rescue of rows, and Failed falls back to a database in memory. The
 * steps share db_, which close() clears, and locked_, which must be false before commit() will
 * write. A rescue reads the old rows before the file is renamed, then commits them to the new one.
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

// The low byte is SQLite's primary code, the higher bits add detail: 267 (SQLITE_CORRUPT_VTAB) &
// 0xff gives 11, SQLITE_CORRUPT. SQLITE_ERROR matters here too: a kv table without a key or value
// column makes the SELECT in open() fail with it.
bool isBrokenCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_CANTOPEN ||
           primary == SQLITE_ERROR || primary == SQLITE_FORMAT;
}

bool isBusyCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// UTC to the second, 15 characters plus the terminator. Two calls within a second give the same
// text, so the code that builds file names from it adds a counter.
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
    openOrRecover();
}

SqliteStore::~SqliteStore() {
    close();
}

void SqliteStore::close() {
    // A failed sqlite3_open_v2 usually still leaves a handle that has to be closed, so open() can
    // return an error with db_ set.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqliteStore::openOrRecover() {
    std::string error;
    OpenResult r = openWithJournal(error);
    if (r == OpenResult::Locked) {
        close();
        // Said once; the tries that follow are the waiter's.
        if (!locked_)
            logWarn("store " + path_ + " is locked by another program (" + error +
                    "); nothing is read until it is free");
        locked_ = true;
        return;
    }
    // Cleared before the rescue below, because commit() refuses to write while it is set.
    locked_ = false;
    if (r == OpenResult::Broken) {
        // Has to come first: moveAside() renames the file these rows are read from.
        const std::map<std::string, std::string> rows = readableRows();
        moveAside(error);
        r = open(error);
        if (r == OpenResult::Ok && !movedAside_.empty()) {
            // The rows enter memory only after the commit has put them in the file, so rowsSaved_
            // counts committed rows.
            if (!rows.empty() && commit(rows)) {
                for (const auto& [key, text] : rows) loadValue(key, text);
                rowsSaved_ = rows.size();
            }
            logWarn("store " + path_ + ": " + std::to_string(rowsSaved_) +
                    " of the rows that still read in " + movedAside_ + " saved into the fresh store");
        }
    }
    if (r != OpenResult::Ok) {
        logError("store " + path_ + " cannot be used (" + error + "): values are kept in memory only this run");
        close();
        // An open() that failed part way may already have loaded some values.
        resetValues();
        // The same kv table is made in memory so that commit() works unchanged. As locked_ is
        // false by now, reopen() returns true without trying the file again.
        inMemory_ = true;
        sqlite3_open(":memory:", &db_);
        sqlite3_exec(db_, "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)", nullptr, nullptr,
                     nullptr);
    }
}

bool SqliteStore::reopen() {
    if (!locked_) return true;
    openOrRecover();
    return !locked_;
}

SqliteStore::OpenResult SqliteStore::openWithJournal(std::string& error) {
    const std::string journal = path_ + "-journal";
    std::error_code ec;
    // Both files must hold something: an empty journal has nothing to play back, and an empty
    // store has nothing to preserve.
    const bool hot = fs::is_regular_file(journal, ec) && fs::file_size(journal, ec) > 0 &&
                     fs::is_regular_file(path_, ec) && fs::file_size(path_, ec) > 0;
    if (!hot) return open(error);
    // SQLite plays a journal back into the file on opening. A journal of
    // another database would turn the save into a piece of that one: keep
    // the file as it was until the played-back store has shown itself whole.
    const std::string before = path_ + ".before-journal", beforeJournal = before + "-journal";
    fs::copy_file(path_, before, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::copy_file(journal, beforeJournal, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        fs::remove(before, ec);
        return open(error);
    }
    const OpenResult r = open(error);
    // Locked ends here too: the copies are dropped, and the next reopen() takes new ones, since
    // the other program may change the file meanwhile.
    if (r != OpenResult::Broken) {
        fs::remove(before, ec);
        fs::remove(beforeJournal, ec);
        return r;
    }
    close();
    std::string target = path_ + ".broken-" + stamp();
    // Names run ".broken-<stamp>", then the same with "-2", "-3" and so on, until neither the name
    // nor its "-journal" is taken.
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-journal", ec); ++n)
        target = path_ + ".broken-" + stamp() + "-" + std::to_string(n);
    fs::rename(path_, target, ec);
    if (!ec) fs::rename(beforeJournal, target + "-journal", ec);
    // Goes before the copy returns to path_, or the next open could play this journal into the
    // restored file.
    fs::remove(journal, ec);
    if (!ec) fs::rename(before, path_, ec);
    if (ec) {
        logError("store " + path_ +
                 ": its journal could not be used and the file could not be restored: " + ec.message());
        return OpenResult::Broken;
    }
    movedAside_ = target;
    logWarn("store " + path_ + ": the journal beside it did not play back into a store (" + error +
            "); the journal and what it made went to " + target + ", the store as it was is kept");
    return open(error);
}

SqliteStore::OpenResult SqliteStore::open(std::string& error) {
    close();
    resetValues();
    std::error_code ec;
    // Noted before the file is created: fail() reports Broken only for a file that was already
    // there, as a new one holds no rows to rescue.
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
    // Needs db_ still open, because the message is read from the handle. Busy codes are tested
    // first, so a lock never leads to the file being moved aside.
    auto fail = [&](int code) {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        if (isBusyCode(code)) return OpenResult::Locked;
        return existed && isBrokenCode(code) ? OpenResult::Broken : OpenResult::Failed;
    };
    if (rc != SQLITE_OK) return fail(rc);
    // A lock held elsewhere fails at once: no frame ever waits for the file.
    sqlite3_busy_timeout(db_, 0);
    // DELETE mode keeps a rollback journal in the "-journal" file that openWithJournal() looks
    // for.
    rc = sqlite3_exec(db_, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    // Reading the schema plays back a journal left beside the file.
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    bool hasKv = false, others = false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        (name && std::string(name) == "kv" ? hasKv : others) = true;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail(rc);
    // A database with no tables at all passes and gets its kv table below; one with kv beside
    // other tables passes as well.
    if (!hasKv && others) {
        error = "a database of something else, with no store table";
        return OpenResult::Broken;
    }
    rc = sqlite3_exec(db_,
                      "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(st);
    const bool ok = rc == SQLITE_ROW && std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    // A sound file gives one row, "ok"; damage gives rows of description, so a row with other text
    // means Broken. A step that ends in an error is sorted by fail() instead, since it may be only
    // a lock.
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
    if (rc != SQLITE_DONE) return fail(rc);
    return OpenResult::Ok;
}

std::map<std::string, std::string> SqliteStore::readableRows() {
    close();
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return rows;
    }
    // The table's own pages, front to back and back to front: a damaged page
    // in the middle (or a damaged key index) costs only the rows it holds.
    for (const char* sql : {"SELECT key, value FROM kv", "SELECT key, value FROM kv ORDER BY rowid DESC"}) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            // A database without a kv table fails both prepares, and the result is empty.
            continue;
        }
        // A scan stops at the first row it cannot read. With rows 5 and 6 of 10 on a damaged page,
        // the first scan gives 1 to 4 and the second 10 down to 7. emplace ignores keys the first
        // scan already found.
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* k = sqlite3_column_text(st, 0);
            const auto* v = sqlite3_column_text(st, 1);
            if (k && v) rows.emplace(reinterpret_cast<const char*>(k), reinterpret_cast<const char*>(v));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return rows;
}

void SqliteStore::moveAside(const std::string& why) {
    close();
    std::string target = path_ + ".broken-" + stamp();
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-journal", ec); ++n)
        target = path_ + ".broken-" + stamp() + "-" + std::to_string(n);
    fs::rename(path_, target, ec);
    if (ec) {
        logError("store " + path_ + " is unreadable (" + why + ") and could not be moved aside: " + ec.message());
        return;
    }
    // A journal left beside a broken file belongs to it, not to the fresh store.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        // Has its own error code: a side file that cannot be renamed does not undo the move of the
        // main file.
        std::error_code e2;
        if (fs::exists(path_ + suffix, e2)) fs::rename(path_ + suffix, target + suffix, e2);
    }
    movedAside_ = target;
    logError("store " + path_ + " is unreadable (" + why + "): moved aside to " + target +
             "; a fresh store takes the rows that still read");
}

bool SqliteStore::commit(const std::map<std::string, std::string>& changes) {
    if (locked_ || !db_) return false;
    // The message is read before ROLLBACK, which would replace it. After a failed BEGIN there is
    // nothing to roll back, and that error is ignored.
    auto failed = [&](const char* step) {
        // A run of failures (the file locked for a while) is said once.
        if (!failing_)
            logError("store " + path_ + ": flush failed at " + step + ": " + sqlite3_errmsg(db_) +
                     "; what it held waits for the next flush");
        failing_ = true;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    // IMMEDIATE takes the write lock now, so a file locked elsewhere fails here before a row is
    // written.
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
        // Without the reset, binding the next row to the stepped statement would fail.
        sqlite3_reset(st);
        ++written;
        if (onFlushRow) onFlushRow(written);
    }
    sqlite3_finalize(st);
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed("commit");
    if (failing_) logInfo("store " + path_ + ": flushes go through again");
    failing_ = false;
    // Rows rescued during reopen() pass through here as well and call both hooks; during
    // construction the hooks are still empty.
    if (onCommitted) onCommitted();
    return true;
}

}  // namespace engine
