#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/core/Bitmap.h"

namespace engine {

// Decodes PNG, JPEG, GIF and WebP files (SDL2_image) into RGBA pixels.
class ImageDecoder {
public:
    // The widest and tallest picture a texture can hold on the boxes the game runs on.
    static constexpr int kMaxSide = 4096;

    // Throws std::runtime_error naming the image when it can't, or when the
    // picture is larger than kMaxSide either way (told by its header, before
    // any pixel is decoded).
    static Bitmap decode(const std::string& name, const std::string& bytes);

    // Width and height as the file's header gives them (PNG, JPEG, GIF, WebP,
    // BMP), or nothing for another format or a header too short to tell.
    static std::optional<std::pair<long, long>> headerSize(const std::string& bytes);
};

}  // namespace engine
