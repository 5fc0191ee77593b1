#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/services/KeyValueStore.h"

struct sqlite3;

namespace engine {

// The store in one SQLite file (mode 0600) of the data directory, values as
// JSON text. A flush is one transaction and never waits for a lock: a store
// busy in another program fails the flush at once, and the sets are kept for
// the next one. A file that is not a store, or is damaged, is moved aside
// (kept beside it with a ".broken-..." name) with a log line; the rows that
// still read are copied into the fresh store that replaces it. A journal
// beside the file that rolls it back into something that is no store is
// set aside with the file it damaged, and the file as it was is kept.
class SqliteStore : public KeyValueStore {
public:
    explicit SqliteStore(std::string path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // The store's file in a data directory.
    static std::string pathIn(const std::string& dataDir) { return dataDir + "/store.db"; }

    const std::string& path() const { return path_; }
    // Where a broken file was moved on opening, or empty.
    const std::string& movedAside() const { return movedAside_; }
    // Rows copied out of the broken file into the fresh store.
    std::size_t rowsSaved() const { return rowsSaved_; }
    // True when no file could be used and values live in memory only.
    bool inMemory() const { return inMemory_; }
    // True while another program holds the file locked: nothing is read
    // yet and flushes fail; reopen() tries again.
    bool locked() const { return locked_; }
    bool ready() const override { return !locked_; }
    // One try, without waiting, to open a store that was locked; true once it is open.
    bool reopen() override;

    // Called inside a flush after each row is written, before the commit (tests).
    std::function<void(std::size_t rowsWritten)> onFlushRow;
    // Called after each flush has committed (tests).
    std::function<void()> onCommitted;

protected:
    bool commit(const std::map<std::string, std::string>& changes) override;

private:
    enum class OpenResult { Ok, Broken, Locked, Failed };
    void openOrRecover();
    OpenResult open(std::string& error);
    OpenResult openWithJournal(std::string& error);
    void close();
    void moveAside(const std::string& why);
    // Every row of the kv table that still reads, by a scan each way.
    std::map<std::string, std::string> readableRows();
    bool writeRows(const std::map<std::string, std::string>& rows);

    std::string path_;
    std::string movedAside_;
    std::size_t rowsSaved_ = 0;
    sqlite3* db_ = nullptr;
    bool inMemory_ = false;
    bool locked_ = false;
    bool failing_ = false;  // the last flush failed (logged once until one succeeds)
};

}  // namespace engine
