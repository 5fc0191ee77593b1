/*
 * Keeps the saved rows in a map and can act out a failed or cut-off write.
 */
#include "engine/services/MemoryStore.h"

namespace engine {

bool MemoryStore::commit(const std::map<std::string, std::string>& changes) {
    if (failCommits) return false;
    // With rowsWritten 3 and stopAtRow 5, a two-row flush is refused whole; the count then stays
    // at 5, so later flushes are refused too.
    if (stopAtRow > 0 && rowsWritten + static_cast<long>(changes.size()) >= stopAtRow) {
        rowsWritten = stopAtRow;
        return false;
    }
    rowsWritten += static_cast<long>(changes.size());
    for (auto& [k, v] : changes) committed[k] = v;
    ++flushes;
    history.push_back(committed);
    return true;
}

std::unique_ptr<MemoryStore> MemoryStore::restarted() const {
    auto store = std::make_unique<MemoryStore>();
    for (const auto& [key, text] : committed) {
        store->loadValue(key, text);
        store->committed[key] = text;
    }
    return store;
}

}  // namespace engine
