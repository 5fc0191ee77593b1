#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// JSON reading and writing. Written numbers that are whole come out without
// a decimal point ("100", not "100.0"); NaN and infinities as null.
class Json {
public:
    // Throws std::runtime_error naming `what` when the text is not JSON.
    static nlohmann::json parse(std::string_view text, const std::string& what);
    // Null instead of an exception for text that is not JSON.
    static nlohmann::json tryParse(std::string_view text);
    static std::string write(const nlohmann::json& value);
    // A whole number as an integer, anything else as a real.
    static nlohmann::json number(double value);
};

}  // namespace engine
