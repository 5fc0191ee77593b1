#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// Reads the PNGs the game ships (8-bit grey, grey and alpha, RGB, RGBA or a
// palette; not interlaced) straight into the caller's pixel rows, inflating
// with libdeflate. Other forms (16 or fewer than 8 bits, interlaced, a
// transparent colour key on grey or RGB) are left to SDL_image.
class PngReader {
public:
    // Memory for the inflated rows, kept from one picture to the next: fresh
    // memory for each would be faulted in page by page again.
    struct Buffer {
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t size = 0;
    };

    // Reads the chunks and inflates the pixel data into `buffer`, which must
    // outlive the reader and serves one reader at a time. Nothing when the
    // file is not a PNG or not of a form read here; throws std::runtime_error
    // naming the picture when it is broken (bad checksum, cut short, damaged
    // data).
    static std::optional<PngReader> open(const std::string& name, const std::string& bytes, Buffer& buffer);

    int width() const { return w_; }
    int height() const { return h_; }

    // Writes the pixels in R, G, B, A order (B, G, R, A when `bgra`), rows
    // `pitch` bytes apart. Throws naming the picture on a bad row filter or
    // palette index. Once only.
    void read(std::uint8_t* out, std::size_t pitch, bool bgra);

private:
    PngReader() = default;
    [[noreturn]] void fail(const std::string& why) const;

    std::string name_;
    int w_ = 0, h_ = 0;
    int channels_ = 0;  // bytes per pixel as stored
    bool palette_ = false;
    std::array<std::uint32_t, 256> colours_{};  // the palette as R, G, B, A bytes
    int paletteSize_ = 0;
    std::uint8_t* data_ = nullptr;  // the inflated rows, each after its filter byte
};

}  // namespace engine
