// Fuzzes the picture reader on PNG files: any bytes either give a picture of
// a size a texture holds, its pixels all written, or are refused with an error
// naming the picture. One inflate buffer serves every input in turn, as it
// serves a pack's pictures.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Backend.h"
#include "engine/services/ImageDecoder.h"

namespace {

const std::string kName = "fuzz/picture.png";

[[noreturn]] void fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

void checkSize(long w, long h) {
    if (w < 0 || h < 0 || w > engine::ImageDecoder::kMaxSide || h > engine::ImageDecoder::kMaxSide)
        fault("a picture of a size no texture holds was taken", std::to_string(w) + "x" + std::to_string(h));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::PngReader::Buffer scratch;
    static engine::NullBackend backend;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        const engine::Bitmap b = engine::ImageDecoder::decode(kName, bytes);
        checkSize(b.width, b.height);
        if (b.pixels.size() != static_cast<std::size_t>(b.width) * b.height * 4) fault("bitmap of the wrong size", "");
        const auto texture = engine::ImageDecoder::decodeTexture(kName, bytes, backend, scratch);
        if (texture->width() != b.width || texture->height() != b.height) fault("the texture and bitmap differ", "");
    } catch (const std::runtime_error& e) {
        if (std::string_view(e.what()).find(kName) == std::string_view::npos)
            fault("picture error without the picture's name", e.what());
    }
    return 0;
}
