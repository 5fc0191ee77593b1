#pragma once

#include <functional>
#include <string>

#include "engine/services/KeyValueStore.h"

struct sqlite3;

namespace engine {

// The store in one SQLite file (mode 0600) of the data directory, values as
// JSON text. A flush is one transaction. A file that cannot be opened as a
// store, or is corrupt, is moved aside (kept beside it with a ".broken-..."
// name) with a log line, and a fresh store is started.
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
    // True when no file could be used and values live in memory only.
    bool inMemory() const { return inMemory_; }

    // Called inside a flush after each row is written, before the commit (tests).
    std::function<void(std::size_t rowsWritten)> onFlushRow;

protected:
    bool commit(const std::map<std::string, std::string>& changes) override;

private:
    enum class OpenResult { Ok, Broken, Failed };
    OpenResult open(std::string& error);
    void close();
    void moveAside(const std::string& why);

    std::string path_;
    std::string movedAside_;
    sqlite3* db_ = nullptr;
    bool inMemory_ = false;
};

}  // namespace engine
