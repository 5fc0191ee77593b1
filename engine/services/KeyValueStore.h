#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace engine {

// A persistent store of serialised values (numbers, texts, booleans, arrays,
// records) by key. Sets are seen by gets at once and reach the disk together
// at the next flush, all or none.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // The stored value, or `fallback` when the key is absent or its value
    // cannot be read back.
    nlohmann::json get(const std::string& key, const nlohmann::json& fallback = nullptr) const;
    // The stored value as T, or `fallback` when absent, unreadable or of another shape.
    template <class T>
    T getAs(const std::string& key, T fallback) const {
        const nlohmann::json v = get(key);
        if (v.is_null()) return fallback;
        try {
            return v.get<T>();
        } catch (const nlohmann::json::exception&) {
            return fallback;
        }
    }
    void set(const std::string& key, const nlohmann::json& value);
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    // Writes every set since the last flush in one transaction; false (the
    // sets kept for the next flush) when that fails.
    bool flush();
    bool dirty() const { return !pending_.empty(); }
    // Every key with its JSON text as the store holds it (sets included).
    const std::map<std::string, std::string>& texts() const { return values_; }
    // False while the store cannot be read yet (its file is locked by another
    // program); reopen() tries again without waiting.
    virtual bool ready() const { return true; }
    virtual bool reopen() { return ready(); }

protected:
    // Stores the texts of the given keys in one transaction.
    virtual bool commit(const std::map<std::string, std::string>& changes) = 0;
    // Loaded values (from disk) go here as JSON text.
    void loadValue(const std::string& key, const std::string& text);
    void resetValues() {
        values_.clear();
        pending_.clear();
    }

private:
    std::map<std::string, std::string> values_;  // JSON text
    std::set<std::string> pending_;
};

}  // namespace engine
