#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Backend.h"
#include "engine/core/Bitmap.h"
#include "engine/services/PngReader.h"

namespace engine {

// Decodes PNG, JPEG, GIF, WebP and BMP files into RGBA pixels: the common
// PNGs with our own reader, the rest with SDL2_image. Any other file is
// refused, naming it.
class ImageDecoder {
public:
    // The widest and tallest picture a texture can hold on the boxes the game runs on.
    static constexpr int kMaxSide = 4096;

    // Throws std::runtime_error naming the image when it can't, or when the
    // picture is larger than kMaxSide either way (told by its header, before
    // any pixel is decoded).
    static Bitmap decode(const std::string& name, const std::string& bytes);

    // The same picture as a texture of `backend`, decoded straight into the
    // texture's memory where the back end keeps one; `scratch` is reused
    // from picture to picture. Throws as decode() does.
    static std::shared_ptr<Texture> decodeTexture(const std::string& name, const std::string& bytes,
                                                  Backend& backend, PngReader::Buffer& scratch);

    // Several pictures at once, the largest first, decoded on up to kThreads
    // threads (no more than the machine has) into textures made on this
    // thread; in order, each a texture or the error that names its picture.
    // `scratch` holds a buffer for each thread, kept from call to call.
    struct Picture {
        std::string name;
        const std::string* bytes = nullptr;
    };
    struct Decoded {
        std::shared_ptr<Texture> texture;
        std::string error;
    };
    static constexpr std::size_t kThreads = 8;
    static std::vector<Decoded> decodeTextures(const std::vector<Picture>& pictures, Backend& backend,
                                               std::vector<PngReader::Buffer>& scratch);

    // Width and height as the file's header gives them (PNG, JPEG, GIF, WebP,
    // BMP), or nothing for another format or a header too short to tell.
    static std::optional<std::pair<long, long>> headerSize(const std::string& bytes);
};

}  // namespace engine
