#pragma once

#include <string>
#include <string_view>

namespace engine {

// Base-64 bit packing over a caller's 64-character alphabet: 6 bits at a
// time from the most significant bit of the first byte, the last group
// filled up with zero bits, no "=" padding.
class Base64 {
public:
    static constexpr std::string_view kStandard =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Throws std::invalid_argument unless the alphabet has exactly 64 characters.
    static std::string encode(std::string_view bytes, std::string_view alphabet = kStandard);
};

}  // namespace engine
