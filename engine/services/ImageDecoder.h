#pragma once

#include <string>

#include "engine/core/Bitmap.h"

namespace engine {

// Decodes PNG, JPEG, GIF and WebP files (SDL2_image) into RGBA pixels.
class ImageDecoder {
public:
    // Throws std::runtime_error naming the image when it can't.
    static Bitmap decode(const std::string& name, const std::string& bytes);
};

}  // namespace engine
