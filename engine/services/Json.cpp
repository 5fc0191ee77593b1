/*
 * Reads JSON text into nlohmann values and writes them back with each real number normalised
 * first. Writing walks the whole value through one number rule, so whole reals lose their decimal
 * point at every depth, while the two parsers differ only in how they report bad text.
 */
#include "engine/services/Json.h"

#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

// 2^63: the first real outside the range of a 64-bit integer.
constexpr double kIntLimit = 9223372036854775808.0;

// Rebuilds arrays and objects recursively and passes each real through Json::number; integers,
// strings, booleans and null are returned as they are. The argument itself is left unchanged.
nlohmann::json normalised(const nlohmann::json& v) {
    if (v.is_number_float()) return Json::number(v.get<double>());
    if (v.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        for (auto& e : v) out.push_back(normalised(e));
        return out;
    }
    if (v.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = normalised(it.value());
        return out;
    }
    return v;
}

}  // namespace

nlohmann::json Json::parse(std::string_view text, const std::string& what) {
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error("JSON error in " + what + " at byte " + std::to_string(e.byte) + ": not valid JSON");
    } catch (const nlohmann::json::exception& e) {
        // Such as a number no double holds (1e400).
        throw std::runtime_error("JSON error in " + what + ": " + e.what());
    }
}

nlohmann::json Json::tryParse(std::string_view text) {
    // The last argument turns exceptions off, so bad text yields the library's discarded value;
    // callers test is_discarded() as well as is_null().
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
}

std::string Json::write(const nlohmann::json& value) {
    // An indent of -1 keeps the text on one line. Invalid UTF-8 in a string becomes the
    // replacement character instead of making dump throw.
    return normalised(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json Json::number(double value) {
    if (!std::isfinite(value)) return nullptr;
    // Both bounds are exclusive, so the cast below stays within 64 bits: 100.0 becomes 100, while
    // 2.5 and 1e19 stay real.
    if (value == std::floor(value) && value > -kIntLimit && value < kIntLimit)
        return static_cast<std::int64_t>(value);
    return value;
}

}  // namespace engine
