#pragma once

#include <map>
#include <string>

#include "engine/services/KeyValueStore.h"

namespace engine {

// The store kept in memory (tests); `committed` is what the flushes wrote.
class MemoryStore : public KeyValueStore {
public:
    std::map<std::string, std::string> committed;
    int flushes = 0;
    // Makes the next flushes fail (a full disk).
    bool failCommits = false;

protected:
    bool commit(const std::map<std::string, std::string>& changes) override;
};

}  // namespace engine
