#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The saved record of one soldier, skill or weapon.
class LockData {
public:
    LockData() = default;
    LockData(std::string id, int level, int lockFlag) : id(std::move(id)), level(level), lockFlag(lockFlag) {}

    std::string id = "s001";
    int level = 1;
    // -1 locked, 0 may be forged (weapons only), 1 owned or unlocked.
    int lockFlag = -1;

    // The stored form: the three values id, level, lockFlag in that order.
    nlohmann::json toStore() const;
    // Reads the stored form back; none unless it is exactly a text and two whole numbers.
    static std::optional<LockData> fromStore(const nlohmann::json& value);
    // The snapshot form: an object with the three members.
    nlohmann::json toJson() const;

    bool operator==(const LockData&) const = default;
};
