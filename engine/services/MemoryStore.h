#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/KeyValueStore.h"

namespace engine {

// The store kept in memory (tests); `committed` is what the flushes wrote.
class MemoryStore : public KeyValueStore {
public:
    std::map<std::string, std::string> committed;
    int flushes = 0;
    // What `committed` held after each flush: every state a process killed
    // at any write could have left on disk, besides the one before.
    std::vector<std::map<std::string, std::string>> history;
    // A new store over what this one committed, as a restarted game finds it.
    std::unique_ptr<MemoryStore> restarted() const;
    // Makes the next flushes fail (a full disk).
    bool failCommits = false;
    // Rows the flushes wrote.
    long rowsWritten = 0;
    // Stops as a process killed at this row would (counted with rowsWritten,
    // from 1): the flush that holds it and every later one never commit.
    long stopAtRow = 0;

protected:
    bool commit(const std::map<std::string, std::string>& changes) override;
};

}  // namespace engine
