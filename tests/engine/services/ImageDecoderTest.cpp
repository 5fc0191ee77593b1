/*
 * Tests that pictures are sized from their headers, refused when a side is too long, and otherwise
 * decoded to the right pixels. One group builds short headers by hand that claim a size without
 * holding pixels, so a refusal can only come from the header. The other encodes real files in
 * memory with SDL_image and feeds them back through the decoder. PNG loses nothing, so its pixels
 * can be compared exactly.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/services/ImageDecoder.h"

using engine::ImageDecoder;

namespace {

// A real file of the given size, encoded by SDL_image.
std::string encoded(int w, int h, bool jpeg) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 30, 10, 255));
    // The raw size plus 4096 bytes leaves room for headers and for pixels that compress badly,
    // since this memory stream cannot grow.
    std::vector<char> buf(static_cast<std::size_t>(w) * h * 4 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
    // The 0 keeps the stream open after saving, so that its position can still be read as the
    // file's length.
    const int rc = jpeg ? IMG_SaveJPG_RW(s, rw, 0, 90) : IMG_SavePNG_RW(s, rw, 0);
    const auto n = static_cast<std::size_t>(SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    EXPECT_EQ(rc, 0) << IMG_GetError();
    return std::string(buf.data(), n);
}

// Highest byte first, as PNG stores its numbers: 16384 is 0x4000 and gives 00 00 40 00.
std::string be32(unsigned long v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
std::string le16(unsigned v) { return {char(v), char(v >> 8)}; }
std::string le32(unsigned long v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// Headers that claim a size; the pixels after them are missing.
std::string pngHeader(unsigned long w, unsigned long h) {
    // Width starts at byte 16 and height at byte 20. The result stops at 29 bytes, before the
    // chunk's checksum.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) + std::string(5, '\0');
}
std::string gifHeader(unsigned w, unsigned h) { return "GIF89a" + le16(w) + le16(h) + std::string(3, '\0'); }
std::string jpegHeader(unsigned w, unsigned h) {
    // Start, an application segment to skip, then the frame.
    const std::string app0 = std::string("\xFF\xE0\x00\x06JFIF", 8);
    // JPEG puts height before width, both high byte first. The length 0x0B counts itself and all
    // that follows: 2 + 1 + 2 + 2 + 4 = 11.
    const std::string frame = std::string("\xFF\xC0\x00\x0B\x08", 5) + char(h >> 8) + char(h) + char(w >> 8) +
                              char(w) + std::string("\x01\x01\x11\x00", 4);
    return std::string("\xFF\xD8", 2) + app0 + frame;
}
std::string webpHeader(unsigned long w, unsigned long h) {
    // This form stores each side less one in three bytes, lowest first: 9000 becomes 8999, or
    // 0x2327, and is written 27 23 00.
    const unsigned long wm = w - 1, hm = h - 1;
    return "RIFF" + le32(100) + "WEBPVP8X" + le32(10) + le32(0) + char(wm) + char(wm >> 8) + char(wm >> 16) +
           char(hm) + char(hm >> 8) + char(hm >> 16);
}
std::string bmpHeader(unsigned long w, long h) {
    // Width lands at byte 18 and height at byte 22. A negative height marks rows stored from the
    // top down; -5 keeps its low 32 bits, FB FF FF FF, and must be read back as 5.
    return "BM" + std::string(16, '\0') + le32(w) + le32(static_cast<unsigned long>(h)) + std::string(8, '\0');
}

struct Claim {
    const char* format;
    std::string bytes;
    long w, h;
};

}  // namespace

TEST(ImageHeader, GivesTheSizeEachFormatClaims) {
    const Claim cases[] = {
        {"png", pngHeader(16384, 16384), 16384, 16384},
        {"gif", gifHeader(5000, 7), 5000, 7},
        {"jpeg", jpegHeader(4097, 30), 4097, 30},
        {"webp", webpHeader(20, 9000), 20, 9000},
        {"bmp top-down", bmpHeader(6000, -5), 6000, 5},
    };
    for (const auto& c : cases) {
        const auto size = ImageDecoder::headerSize(c.bytes);
        ASSERT_TRUE(size) << c.format;
        EXPECT_EQ(size->first, c.w) << c.format;
        EXPECT_EQ(size->second, c.h) << c.format;
        // Refused from the header alone, naming the file and its size.
        try {
            // One side over the limit is enough, as 5000x7 shows.
            ImageDecoder::decode(std::string("pics/") + c.format, c.bytes);
            ADD_FAILURE() << c.format << " was taken";
        } catch (const std::runtime_error& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(std::string("\"pics/") + c.format + "\""), std::string::npos) << msg;
            EXPECT_NE(msg.find(std::to_string(c.w) + "x" + std::to_string(c.h)), std::string::npos) << msg;
            EXPECT_NE(msg.find("larger than"), std::string::npos) << msg;
        }
    }
}

TEST(ImageHeader, UnknownOrCutShortTellsNothing) {
    // 20 bytes of the PNG header hold the width and stop just before the height. The last case is
    // a JPEG that ends inside its first segment.
    for (const std::string& bytes : {std::string(), std::string("hello world, not a picture at all"),
                                     pngHeader(10, 10).substr(0, 20), std::string("\xFF\xD8\xFF\xE0", 4)})
        EXPECT_FALSE(ImageDecoder::headerSize(bytes)) << bytes.size();
}

TEST(ImageDecoder, RealFilesUpToTheLimitDecode) {
    for (const bool jpeg : {false, true}) {
        const std::string small = encoded(3, 2, jpeg);
        const auto size = ImageDecoder::headerSize(small);
        ASSERT_TRUE(size) << jpeg;
        EXPECT_EQ(*size, std::make_pair(3L, 2L)) << jpeg;
        const engine::Bitmap b = ImageDecoder::decode("small", small);
        // Only the size is compared here, since JPEG does not keep pixels exactly.
        EXPECT_EQ(b.width, 3);
        EXPECT_EQ(b.height, 2);
    }
    // The limit itself is allowed and one more is not. A height of 1 keeps these pictures small.
    const engine::Bitmap wide = ImageDecoder::decode("wide", encoded(ImageDecoder::kMaxSide, 1, false));
    EXPECT_EQ(wide.width, ImageDecoder::kMaxSide);
    EXPECT_THROW(ImageDecoder::decode("wider", encoded(ImageDecoder::kMaxSide + 1, 1, false)), std::runtime_error);
}

// Pixels come out in R, G, B, A order whatever form the file stores them in.
TEST(ImageDecoder, EveryStoredFormGivesTheSamePixels) {
    // Red and blue differ in both colours, so swapped channels show. Alpha is 255 because the
    // 24-bit forms cannot store it.
    const SDL_Color colors[2] = {{200, 30, 10, 255}, {5, 90, 250, 255}};
    for (const Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB24,
                                SDL_PIXELFORMAT_BGR24, SDL_PIXELFORMAT_INDEX8}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, SDL_BITSPERPIXEL(format), format);
        ASSERT_TRUE(s) << SDL_GetError();
        // Only the INDEX8 surface has a palette. It must hold both colours before SDL_MapRGBA
        // looks up their indices.
        if (s->format->palette) SDL_SetPaletteColors(s->format->palette, colors, 0, 2);
        for (int x = 0; x < 2; ++x) {
            const SDL_Rect px{x, 0, 1, 1};
            SDL_FillRect(s, &px, SDL_MapRGBA(s->format, colors[x].r, colors[x].g, colors[x].b, colors[x].a));
        }
        std::vector<char> buf(65536);
        SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
        ASSERT_EQ(IMG_SavePNG_RW(s, rw, 0), 0) << IMG_GetError();
        const std::string file(buf.data(), static_cast<std::size_t>(SDL_RWtell(rw)));
        SDL_RWclose(rw);
        SDL_FreeSurface(s);
        const engine::Bitmap b = ImageDecoder::decode("two", file);
        ASSERT_EQ(b.width, 2) << SDL_GetPixelFormatName(format);
        for (int x = 0; x < 2; ++x) {
            const std::uint8_t* p = b.at(x, 0);
            // Compared as ints, so that a failure prints numbers and not characters.
            EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}),
                      (std::vector<int>{colors[x].r, colors[x].g, colors[x].b, colors[x].a}))
                << SDL_GetPixelFormatName(format) << " pixel " << x;
        }
    }
}
