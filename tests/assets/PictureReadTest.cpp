/*
 * Decodes each PNG under the asset folder twice, once with SDL_image and once with the engine's
 * ImageDecoder, and compares the results. SDL's surface is first converted to RGBA byte order, so
 * that rows can be compared byte by byte.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/ImageDecoder.h"

namespace fs = std::filesystem;

// Every picture the generator writes reads back through the game's own reader
// exactly as SDL_image reads it.
TEST(GeneratedPictures, ReadAsSdlImageReadsThem) {
    int pictures = 0;
    for (const auto& e : fs::recursive_directory_iterator(SG_ASSET_DIR)) {
        if (e.path().extension() != ".png") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string file = bytes.str();
        SDL_Surface* s = IMG_Load(e.path().c_str());
        ASSERT_TRUE(s) << e.path() << ": " << IMG_GetError();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        const engine::Bitmap b = engine::ImageDecoder::decode(e.path().string(), file);
        ASSERT_EQ(b.width, rgba->w) << e.path();
        ASSERT_EQ(b.height, rgba->h) << e.path();
        int wrongRows = 0;
        // Only the w * 4 bytes of pixels in a row are compared, since SDL's pitch may include
        // padding. Counting the rows gives one message a picture instead of one a row.
        for (int y = 0; y < rgba->h; ++y)
            if (std::memcmp(b.at(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                            static_cast<std::size_t>(rgba->w) * 4) != 0)
                ++wrongRows;
        EXPECT_EQ(wrongRows, 0) << e.path();
        SDL_FreeSurface(rgba);
        ++pictures;
    }
    // An asset folder without pictures would otherwise pass.
    EXPECT_GT(pictures, 0);
}
