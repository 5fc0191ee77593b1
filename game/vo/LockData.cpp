/*
 * Converts a saved record to and from its compact array and writes the named snapshot object.
 * fromStore checks the array's shape first, then both numbers, and builds a record only when all
 * of it fits.
 */
#include "game/vo/LockData.h"

#include <cmath>
#include <limits>

namespace {

// Accepts 3 and 3.0 but refuses 3.5, "3" and true.
std::optional<int> wholeNumber(const nlohmann::json& v) {
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        // Tested while still 64 bits wide: 2147483648 is refused here instead of being cut down by
        // the cast.
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(n);
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Must precede the cast, because converting a NaN or out-of-range double to int is
        // undefined.
        if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(d);
    }
    return std::nullopt;
}

}  // namespace

nlohmann::json LockData::toStore() const { return nlohmann::json::array({id, level, lockFlag}); }

std::optional<LockData> LockData::fromStore(const nlohmann::json& value) {
    // The size is tested before any indexing, as reading past the end of a const JSON array is
    // undefined.
    if (!value.is_array() || value.size() != 3 || !value[0].is_string()) return std::nullopt;
    const auto level = wholeNumber(value[1]);
    const auto flag = wholeNumber(value[2]);
    if (!level || !flag) return std::nullopt;
    return LockData(value[0].get<std::string>(), *level, *flag);
}

nlohmann::json LockData::toJson() const {
    return nlohmann::json{{"id", id}, {"level", level}, {"lockFlag", lockFlag}};
}
