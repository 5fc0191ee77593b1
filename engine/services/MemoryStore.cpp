/*
 * Commits into a map in memory and counts the successes; a forced failure changes neither.
 */
#include "engine/services/MemoryStore.h"

namespace engine {

bool MemoryStore::commit(const std::map<std::string, std::string>& changes) {
    if (failCommits) return false;
    for (auto& [k, v] : changes) committed[k] = v;
    ++flushes;
    return true;
}

}  // namespace engine
