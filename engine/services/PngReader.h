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
// a row at a time, so a picture needs no more memory than its own pixels and
// two rows. Other forms (16 or fewer than 8 bits, interlaced, a transparent
// colour key on grey or RGB) are left to SDL_image.
class PngReader {
public:
    // Memory for the two rows being inflated, kept from one picture to the next.
    struct Buffer {
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t size = 0;
    };

    // Reads the chunks; `bytes` and `buffer` must outlive the reader, and the
    // buffer serves one reader at a time. Nothing when the file is not a PNG
    // or not of a form read here; throws std::runtime_error naming the
    // picture when it is broken (bad checksum, cut short, bad palette).
    static std::optional<PngReader> open(const std::string& name, const std::string& bytes, Buffer& buffer);

    int width() const { return w_; }
    int height() const { return h_; }

    // Writes the pixels in R, G, B, A order (B, G, R, A when `bgra`), rows
    // `pitch` bytes apart. Throws naming the picture on damaged or cut pixel
    // data, a bad row filter or palette index (the rows before are written).
    // Once only.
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
    const std::uint8_t* idat_ = nullptr;  // the deflated pixel data
    std::size_t idatBytes_ = 0;
    std::shared_ptr<std::string> joined_;  // the data of several chunks, joined
    Buffer* rows_ = nullptr;
    bool read_ = false;
};

}  // namespace engine
