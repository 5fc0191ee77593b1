#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes pictures as PNG in the form that is quickest for the game to read:
// a palette when the picture has at most 256 colours (alpha included), RGB
// when it is opaque, RGBA otherwise; rows unfiltered or "up"-filtered,
// whichever packs smaller, deflated hard. The pixels read back exactly.
class PngWriter {
public:
    // The file's bytes for w x h pixels of R, G, B, A.
    static std::string encode(int w, int h, const std::vector<uint8_t>& rgba);
};
