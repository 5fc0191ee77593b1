/*
 * Builds PNG files byte by byte and checks what ImageDecoder makes of them as a bitmap, as one
 * texture and as a batch. Rows of samples pass through filtered, zlib and chunk to become a whole
 * file, and the good files are judged against SDL_image's own decoding of the same bytes. The test
 * back ends keep the pixels they are handed in R, G, B, A order, so plain vector comparisons
 * settle each case. Damaged files must raise an error naming both picture and fault, while in a
 * batch that error comes back beside the other results.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Backend.h"
#include "engine/core/Random.h"
#include "engine/services/ImageDecoder.h"

using engine::ImageDecoder;

namespace {

// PNG stores integers with the most significant byte first, so the bytes are shifted out by hand
// whatever the machine's own order: 258 becomes 0, 0, 1, 2.
std::string be32(std::uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// The length field counts the data alone, while the CRC covers type and data together, which is
// why those two are joined first. Empty data gives a chunk of 12 bytes.
std::string chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    return be32(static_cast<std::uint32_t>(data.size())) + body +
           be32(libdeflate_crc32(0, body.data(), body.size()));
}

std::string zlib(const std::string& raw) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    // The bound leaves room for the worst case, and the string is then cut to the bytes really
    // written, or spare zeros would follow the zlib checksum.
    std::string out(libdeflate_zlib_compress_bound(c, raw.size()), '\0');
    out.resize(libdeflate_zlib_compress(c, raw.data(), raw.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

// Picks whichever neighbour lies nearest to a + b - c, with ties going to a, then b. For a 10, b
// 20 and c 12 the estimate is 18, the distances are 8, 2 and 6, and b wins. Another tie order
// would disagree with PNG decoders.
int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// Rows of samples, each filtered as `filterOf(row)` says, behind its filter byte.
std::string filtered(const std::vector<std::string>& rows, int bpp, const std::function<int(int)>& filterOf) {
    // Predictions come from the unfiltered rows, since a decoder has already restored those
    // neighbours when it needs them. No row may be longer than the one above it, which is read at
    // the same index.
    std::string out;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const std::string& r = rows[y];
        const int f = filterOf(static_cast<int>(y));
        out += char(f);
        for (std::size_t i = 0; i < r.size(); ++i) {
            const int x = static_cast<unsigned char>(r[i]);
            // Left means the same sample one pixel back, hence bpp and not 1. Neighbours outside
            // the picture count as 0, and the casts keep bytes above 127 from turning negative.
            const int a = i >= std::size_t(bpp) ? static_cast<unsigned char>(r[i - bpp]) : 0;
            const int b = y ? static_cast<unsigned char>(rows[y - 1][i]) : 0;
            const int c = y && i >= std::size_t(bpp) ? static_cast<unsigned char>(rows[y - 1][i - bpp]) : 0;
            const int pred = f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : f == 4 ? paeth(a, b, c) : 0;
            // The difference wraps to a byte: 5 less a prediction of 10 is stored as 251, and the
            // decoder's 251 + 10 wraps back to 5.
            out += char(x - pred);
        }
    }
    return out;
}

// One kind of PNG to build. The name also becomes part of the test's name, so it must be unique
// and hold nothing but letters, digits and underscores.
struct Form {
    const char* name;
    int type;   // PNG colour type
    int depth;  // bits a sample
    int filter;  // 0-4, or 5 for each row its own
    bool colourKey = false;  // a tRNS chunk on grey or RGB
};

int samplesOf(int type) { return type == 0 || type == 3 ? 1 : type == 4 ? 2 : type == 2 ? 3 : 4; }

// A picture of noise in the given form after a text chunk, its pixel data
// split over three chunks.
std::string picture(const Form& f, int w, int h) {
    // The seed depends on the form alone, so a failing picture comes out the same on the next run;
    // type 6 with filter 4 gives 65.
    engine::Random rnd(static_cast<std::uint64_t>(f.type * 10 + f.filter + 1));
    // Bytes a pixel: RGBA at 16 bits is 4 * 16 / 8 = 8. The division suits depths of 8 and 16, and
    // a palette index at 8 bits gives 1.
    const int bpp = samplesOf(f.type) * f.depth / 8;
    std::vector<std::string> rows(h);
    for (auto& r : rows)
        for (int i = 0; i < w * bpp; ++i)
            // Palette indices stay inside its 200 colours.
            r += char(f.type == 3 ? static_cast<int>(rnd.next() * 200) : static_cast<int>(rnd.next() * 256));
    // The 13 header bytes end in three zeros: deflate compression, the standard set of row filters
    // and no interlacing.
    const std::string ihdr = be32(w) + be32(h) + char(f.depth) + char(f.type) + std::string(3, '\0');
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr);
    if (f.type == 3) {
        std::string plte, trns;
        // The casts let the blue value wrap, so colour 37 gets 259 - 256 = 3. Alpha is given for
        // the first 120 colours and PNG treats the other 80 as opaque, so both kinds turn up in
        // the noise.
        for (int i = 0; i < 200; ++i) plte += {char(i), char(255 - i), char(i * 7)};
        for (int i = 0; i < 120; ++i) trns += char(i * 2);
        png += chunk("PLTE", plte) + chunk("tRNS", trns);
    }
    // A colour key takes two bytes a sample even at 8 bits: grey 64, or RGB 64, 65, 66. The
    // explicit lengths keep the zero bytes, at which a plain literal would end.
    if (f.colourKey) png += chunk("tRNS", f.type == 0 ? std::string("\0\x40", 2) : std::string("\0\x40\0\x41\0\x42", 6));
    // Form filter 5 runs through the filters by row, so six rows use 0, 1, 2, 3, 4, 0. A picture
    // of one row gets filter 0 alone.
    const std::string data = zlib(filtered(rows, bpp, [&f](int y) { return f.filter == 5 ? y % 5 : f.filter; }));
    // The last piece takes what the division leaves over: 100 bytes split into 33, 33 and 34. A
    // reader has to join the pieces before it inflates them.
    const std::size_t third = data.size() / 3;
    png += chunk("tEXt", std::string("Comment\0noise", 13)) + chunk("IDAT", data.substr(0, third)) +
           chunk("IDAT", data.substr(third, third)) + chunk("IDAT", data.substr(2 * third));
    return png + chunk("IEND", "");
}

// What SDL_image alone makes of a file, in R, G, B, A order.
std::vector<std::uint8_t> bySdlImage(const std::string& bytes) {
    // SDL reads straight from the string's memory, so the bytes must stay alive through the load.
    // The final 1 makes SDL_image close the stream, even on failure.
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    EXPECT_TRUE(s) << IMG_GetError();
    if (!s) return {};
    // RGBA32 names a byte order in memory, not a packed integer, so the result is R, G, B, A on
    // any machine. Rows are then copied one at a time because the pitch may exceed four bytes a
    // pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    std::vector<std::uint8_t> out;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        out.insert(out.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return out;
}

// Keeps the pixels a back end is given, in whichever order it asks for.
class KeepingBackend : public engine::NullBackend {
public:
    explicit KeepingBackend(bool bgra) : bgra_(bgra) {}
    using engine::NullBackend::createTexture;
    // Plays the part of a locked texture: the writer fills padded rows, and the pixels are then
    // gathered without the padding and with red and blue swapped back if needed. The 0xEE fill
    // makes pixels the writer skipped stand out, and a width of 37 gives a pitch of 160.
    std::shared_ptr<engine::Texture> createTexture(int width, int height, const PixelWriter& write) override {
        // Rows wider than the picture, as a texture's may be.
        const std::size_t pitch = static_cast<std::size_t>(width) * 4 + 12;
        std::vector<std::uint8_t> rows(pitch * height, 0xEE);
        write(rows.data(), pitch, bgra_);
        pixels.clear();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = &rows[y * pitch + x * 4];
                pixels.insert(pixels.end(), {p[bgra_ ? 2 : 0], p[1], p[bgra_ ? 0 : 2], p[3]});
            }
        return std::make_shared<engine::NullTexture>(width, height);
    }
    std::vector<std::uint8_t> pixels;

private:
    bool bgra_;
};

class PngForms : public testing::TestWithParam<Form> {};

}  // namespace

// Our reader and SDL_image agree on every filter and colour form; the forms
// ours leaves (16 bits, a colour key) still come out through SDL_image.
TEST_P(PngForms, ReadAsSdlImageReadsThem) {
    // Wide enough for whole four-pixel steps and a ragged end.
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{37, 6}}) {
        const std::string file = picture(GetParam(), w, h);
        const std::vector<std::uint8_t> expected = bySdlImage(file);
        // Stops here if SDL_image could not load the file, since its empty result would make the
        // comparisons below meaningless.
        ASSERT_EQ(expected.size(), std::size_t(w) * h * 4);
        const engine::Bitmap b = ImageDecoder::decode("noise", file);
        EXPECT_EQ(b.pixels, expected) << w << "x" << h;
        // Each byte order gets its own back end and scratch buffer, so no pixels can be left over
        // from the other pass.
        for (const bool bgra : {false, true}) {
            KeepingBackend backend(bgra);
            engine::PngReader::Buffer scratch;
            const auto texture = ImageDecoder::decodeTexture("noise", file, backend, scratch);
            EXPECT_EQ(texture->width(), w);
            EXPECT_EQ(backend.pixels, expected) << w << "x" << h << (bgra ? " into B, G, R, A" : "");
        }
    }
}

// RGBA runs through each filter alone and then mixed, so a failure points at the filter to blame.
// The other colour forms use the mixed rows only.
INSTANTIATE_TEST_SUITE_P(
    PngReader, PngForms,
    testing::Values(Form{"grey", 0, 8, 5}, Form{"greyAlpha", 4, 8, 5}, Form{"rgb", 2, 8, 5},
                    Form{"paletteWithAlpha", 3, 8, 5}, Form{"rgbaNone", 6, 8, 0}, Form{"rgbaSub", 6, 8, 1},
                    Form{"rgbaUp", 6, 8, 2}, Form{"rgbaAverage", 6, 8, 3}, Form{"rgbaPaeth", 6, 8, 4},
                    Form{"rgbaMixed", 6, 8, 5}, Form{"rgba16", 6, 16, 5}, Form{"greyKey", 0, 8, 5, true},
                    Form{"rgbKey", 2, 8, 5, true}),
    [](const testing::TestParamInfo<Form>& info) { return std::string(info.param.name); });

namespace {

// The rows must already carry their filter bytes, as nothing here checks them against w and h;
// that is how the tests below make files with too few or too many rows. Chunks in before land
// between header and pixel data.
std::string rgbaPng(const std::string& rows, int w, int h, const std::string& before = "") {
    const std::string ihdr = be32(w) + be32(h) + char(8) + char(6) + std::string(3, '\0');
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + before + chunk("IDAT", zlib(rows)) +
           chunk("IEND", "");
}

// Two rows of one filter byte and two RGBA pixels make 2 * 9 = 18 zero bytes.
std::string good() { return rgbaPng(std::string(2 * 9, '\0'), 2, 2); }

// The same file with one byte changed.
std::string flipped(std::string png, std::size_t at) {
    // XOR with a value other than zero is sure to change the byte, and the checksum is left as it
    // was.
    png[at] = char(png[at] ^ 0x5A);
    return png;
}

struct Broken {
    const char* what;
    std::string bytes;
    const char* says;
};

}  // namespace

// A broken file is refused with its name and what is wrong, whichever way it is decoded.
TEST(PngReader, BrokenFilesAreNamedWithTheFault) {
    const std::string ok = good();
    // A palette picture of 2 by 1. Its first nine bytes are width, height and depth, so cases that
    // need RGBA keep those and put type 6 behind them.
    const std::string ihdr = be32(2) + be32(1) + char(8) + char(3) + std::string(3, '\0');
    const std::string sig("\x89PNG\r\n\x1a\n", 8);
    // Offsets count from the file's layout. Signature, length, type and 13 header bytes take 29,
    // so byte 30 lies in the header's CRC. The end chunk is the last 12 bytes, so 14 from the end
    // hits the pixel CRC, and cutting 20 also removes that CRC and four bytes of data. In the
    // palette case six bytes make two colours, 0 and 1, so index 2 is one too far.
    const Broken cases[] = {
        {"header checksum", flipped(ok, 30), "bad checksum in chunk IHDR"},
        {"pixel checksum", flipped(ok, ok.size() - 14), "bad checksum in chunk IDAT"},
        {"cut in its pixel data", ok.substr(0, ok.size() - 20), "cut short"},
        {"cut before its end", ok.substr(0, ok.size() - 12), "cut short"},
        {"short of rows", rgbaPng(std::string(9, '\0'), 2, 2), "pixel data is cut short (9 of 18 bytes)"},
        {"rows to spare", rgbaPng(std::string(27, '\0'), 2, 2), "more pixel data than its size holds"},
        {"pixel data's own checksum", sig + chunk("IHDR", ihdr.substr(0, 9) + char(6) + std::string(3, '\0')) +
                                          chunk("IDAT", flipped(zlib(std::string(9, '\0')), zlib(std::string(9, '\0')).size() - 1)) +
                                          chunk("IEND", ""),
         "damaged pixel data"},
        {"pixel data cut inside its stream",
         sig + chunk("IHDR", ihdr.substr(0, 9) + char(6) + std::string(3, '\0')) +
             chunk("IDAT", zlib(std::string(9, '\0')).substr(0, 5)) + chunk("IEND", ""),
         "damaged pixel data"},
        {"not deflated", sig + chunk("IHDR", ihdr.substr(0, 9) + char(6) + std::string(3, '\0')) +
                             chunk("IDAT", "garbage!") + chunk("IEND", ""),
         "damaged pixel data"},
        {"unknown row filter", rgbaPng(std::string("\x07") + std::string(8, '\0'), 2, 1), "bad filter on row 0"},
        {"colour past its palette",
         sig + chunk("IHDR", ihdr) + chunk("PLTE", std::string(6, '\x10')) + chunk("IDAT", zlib(std::string("\0\1\2", 3))) +
             chunk("IEND", ""),
         "colour 2 is not in its palette"},
        {"no palette", sig + chunk("IHDR", ihdr) + chunk("IDAT", zlib(std::string(3, '\0'))) + chunk("IEND", ""),
         "no palette"},
        {"no pixel data", sig + chunk("IHDR", ihdr) + chunk("PLTE", std::string(3, '\0')) + chunk("IEND", ""),
         "no pixel data"},
        {"unknown vital chunk", rgbaPng(std::string(18, '\0'), 2, 2, chunk("ZZZZ", "?")), "unknown chunk ZZZZ"},
        {"no size", rgbaPng("", 0, 0), "its size is 0"},
        {"another format", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>",
         "is not a PNG, JPEG, GIF, WebP or BMP picture"},
    };
    for (const auto& c : cases) {
        // Runs one way of decoding and wants a runtime_error whose text holds the quoted name and
        // the expected words. An exception of another type is not caught here and fails the test.
        auto expectNamed = [&c](const std::function<void()>& decode, const char* how) {
            try {
                decode();
                ADD_FAILURE() << c.what << " was taken " << how;
            } catch (const std::runtime_error& e) {
                const std::string msg = e.what();
                EXPECT_NE(msg.find("\"pics/broken\""), std::string::npos) << c.what << ": " << msg;
                EXPECT_NE(msg.find(c.says), std::string::npos) << c.what << " " << how << ": " << msg;
            }
        };
        expectNamed([&c] { ImageDecoder::decode("pics/broken", c.bytes); }, "as a bitmap");
        expectNamed(
            [&c] {
                KeepingBackend backend(true);
                engine::PngReader::Buffer scratch;
                ImageDecoder::decodeTexture("pics/broken", c.bytes, backend, scratch);
            },
            "as a texture");
    }
}

// One buffer serves pictures of any size in turn, and a broken one between
// them leaves the next whole.
TEST(PngReader, AReusedBufferKeepsEachPictureItsOwn) {
    engine::PngReader::Buffer scratch;
    KeepingBackend backend(false);
    const std::string big = picture(Form{"rgbaMixed", 6, 8, 5}, 37, 6);
    const std::string small = picture(Form{"grey", 0, 8, 5}, 1, 1);
    ImageDecoder::decodeTexture("big", big, backend, scratch);
    EXPECT_EQ(backend.pixels, bySdlImage(big));
    // Forty bytes are the 33 of signature and header plus 7 of the pixel chunk, which breaks off
    // inside its type. The small picture after it would show any bytes left from the big one.
    EXPECT_THROW(ImageDecoder::decodeTexture("bad", good().substr(0, 40), backend, scratch), std::runtime_error);
    ImageDecoder::decodeTexture("small", small, backend, scratch);
    EXPECT_EQ(backend.pixels, bySdlImage(small));
    ImageDecoder::decodeTexture("big again", big, backend, scratch);
    EXPECT_EQ(backend.pixels, bySdlImage(big));
}

namespace {

// Keeps each texture's pixels as given (R, G, B, A rows).
class CapturingBackend : public engine::NullBackend {
public:
    using engine::NullBackend::createTexture;
    // Textures are appended in the order they are made, which need not be the order asked for, so
    // the test looks pictures up by content.
    std::shared_ptr<engine::Texture> createTexture(const engine::Bitmap& bitmap) override {
        pixels.push_back(bitmap.pixels);
        return std::make_shared<engine::NullTexture>(bitmap.width, bitmap.height);
    }
    std::vector<std::vector<std::uint8_t>> pixels;
};

}  // namespace

// Pictures decoded together on several threads come back in the order asked,
// each whole, and a broken one among them is named without spoiling the rest.
TEST(PngReader, PicturesDecodedTogetherComeBackInOrder) {
    const std::string files[] = {picture(Form{"rgbaMixed", 6, 8, 5}, 37, 6), picture(Form{"grey", 0, 8, 5}, 1, 1),
                                 picture(Form{"rgbaMixed", 6, 8, 5}, 64, 40), good().substr(0, 40),
                                 picture(Form{"grey", 0, 8, 5}, 300, 2), "not a picture at all"};
    const char* names[] = {"a", "b", "c", "cut", "d", "text"};
    std::vector<ImageDecoder::Picture> pictures;
    // Each entry points into files, so that array has to outlive the decode calls. Names and files
    // pair up by index.
    for (std::size_t i = 0; i < std::size(files); ++i) pictures.push_back({names[i], &files[i]});
    CapturingBackend backend;
    std::vector<engine::PngReader::Buffer> scratch;
    for (int round = 0; round < 2; ++round) {  // the buffers serve a second call
        // Without this the second round would find each picture twice and the counts of 1 below
        // would fail.
        backend.pixels.clear();
        const auto out = ImageDecoder::decodeTextures(pictures, backend, scratch);
        ASSERT_EQ(out.size(), pictures.size());
        std::size_t made = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            // A broken picture does not throw in a batch: its slot has no texture, and its error
            // quotes the name.
            const bool broken = std::string(names[i]) == "cut" || std::string(names[i]) == "text";
            if (broken) {
                EXPECT_FALSE(out[i].texture) << names[i];
                EXPECT_NE(out[i].error.find(std::string("\"") + names[i] + "\""), std::string::npos) << out[i].error;
                continue;
            }
            ASSERT_TRUE(out[i].texture) << names[i] << ": " << out[i].error;
            EXPECT_TRUE(out[i].error.empty()) << names[i];
            EXPECT_EQ(out[i].texture->width(), ImageDecoder::headerSize(files[i])->first) << names[i];
            ++made;
        }
        // Four of the six files are good. They all differ in size, so no two can have equal pixels
        // and each must be found exactly once.
        EXPECT_EQ(made, 4u);
        // Every picture's pixels are SDL_image's, whichever thread wrote them.
        for (std::size_t i : {0u, 1u, 2u, 4u})
            EXPECT_EQ(std::count(backend.pixels.begin(), backend.pixels.end(), bySdlImage(files[i])), 1) << names[i];
    }
}
