/*
 * Keeps each value as JSON text in memory and remembers which keys were set since the last
 * successful flush. Sets serialise, gets parse again, and a flush hands the pending texts to the
 * subclass's commit.
 */
#include "engine/services/KeyValueStore.h"

#include "engine/services/Json.h"

namespace engine {

nlohmann::json KeyValueStore::get(const std::string& key, const nlohmann::json& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    nlohmann::json v = Json::tryParse(it->second);
    // A stored null counts as absent too, so it also gives the fallback.
    if (v.is_discarded() || v.is_null()) return fallback;
    return v;
}

void KeyValueStore::set(const std::string& key, const nlohmann::json& value) {
    values_[key] = Json::write(value);
    pending_.insert(key);
}

bool KeyValueStore::flush() {
    if (pending_.empty()) return true;
    std::map<std::string, std::string> changes;
    // A key set several times since the last flush is committed once, with its latest text.
    for (const auto& key : pending_) changes[key] = values_[key];
    if (!commit(changes)) return false;
    // Cleared only after the commit succeeds, so a failed flush leaves the same keys pending.
    pending_.clear();
    return true;
}

// Does not mark the key as pending: the text came from storage and needs no writing back.
void KeyValueStore::loadValue(const std::string& key, const std::string& text) { values_[key] = text; }

}  // namespace engine
