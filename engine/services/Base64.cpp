/*
 * Packs bytes into 6-bit groups through a small bit accumulator and looks each group up in the
 * alphabet.
 */
#include "engine/services/Base64.h"

#include <cstdint>
#include <stdexcept>

namespace engine {

std::string Base64::encode(std::string_view bytes, std::string_view alphabet) {
    if (alphabet.size() != 64)
        throw std::invalid_argument("base-64 alphabet must have 64 characters, got " +
                                    std::to_string(alphabet.size()));
    std::string out;
    out.reserve((bytes.size() * 8 + 5) / 6);
    std::uint32_t acc = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        acc = (acc << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += alphabet[(acc >> bits) & 63];
        }
        // Drops the bits already written; at most 4 stay.
        acc &= (1u << bits) - 1;
    }
    // The byte 0x41 leaves the bits 01, filled up to 010000, so the standard alphabet gives "QQ".
    if (bits > 0) out += alphabet[(acc << (6 - bits)) & 63];
    return out;
}

}  // namespace engine
