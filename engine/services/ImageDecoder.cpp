/*
 * Turns picture files into bitmaps or backend textures. The header is read first, to refuse a
 * picture that is too large before it is decoded; then PngReader gets the file, and what it does
 * not take goes through SDL_image. For textures the pixels are written straight into memory the
 * backend provides, in its row pitch and channel order. The single calls throw on a bad picture,
 * while the batch call spreads the work over threads and records an error for each picture that
 * fails. Threads share no scratch buffer: each slot has its own.
 */
#include "engine/services/ImageDecoder.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "engine/services/PngReader.h"

namespace engine {

namespace {

// The cast keeps bytes from 0x80 up positive where char is signed: 0xFF gives 255, not -1. None of
// these readers checks the length, so callers must do it first.
unsigned byteAt(const std::string& b, std::size_t i) { return static_cast<unsigned char>(b[i]); }
unsigned long be16(const std::string& b, std::size_t i) { return (byteAt(b, i) << 8) | byteAt(b, i + 1); }
// Little-endian: the bytes 0x80 0x02 give 0x0280 = 640, where be16() would give 0x8002.
unsigned long le16(const std::string& b, std::size_t i) { return byteAt(b, i) | (byteAt(b, i + 1) << 8); }
unsigned long le24(const std::string& b, std::size_t i) { return le16(b, i) | (byteAt(b, i + 2) << 16); }
unsigned long be32(const std::string& b, std::size_t i) { return (be16(b, i) << 16) | be16(b, i + 2); }
unsigned long le32(const std::string& b, std::size_t i) { return le16(b, i) | (le16(b, i + 2) << 16); }
bool startsWith(const std::string& b, std::size_t at, const char* magic) {
    return b.compare(at, std::strlen(magic), magic) == 0;
}

// Walks the JPEG's segments from just after the two-byte start marker until a frame header gives
// the size. Each pass moves i forward, so a broken file ends the loop too.
std::optional<std::pair<long, long>> jpegSize(const std::string& b) {
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (byteAt(b, i) != 0xFF) return std::nullopt;
        const unsigned marker = byteAt(b, i + 1);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {  // no length
            i += 2;
            continue;
        }
        // The range C0 to CF holds the frame headers except for C4, C8 and CC, which mark other
        // segments.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 9 > b.size()) return std::nullopt;
            // After the marker come two bytes of length and one of sample precision, then the
            // height at i + 5 and the width at i + 7. The pair is returned width first.
            return std::make_pair(static_cast<long>(be16(b, i + 7)), static_cast<long>(be16(b, i + 5)));
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
        // followed by one at 2 + 2 + 16 = 20.
        i += 2 + be16(b, i + 2);
    }
    return std::nullopt;
}

}  // namespace

// Width and height as the header states them, without decoding or judging them; zero can come
// back. Empty means that the size could not be read here, not that the file is bad. Each length
// test covers the furthest byte its branch reads.
std::optional<std::pair<long, long>> ImageDecoder::headerSize(const std::string& b) {
    auto size = [](unsigned long w, unsigned long h) {
        return std::make_optional(std::make_pair(static_cast<long>(w), static_cast<long>(h)));
    };
    if (b.size() >= 24 && startsWith(b, 0, "\x89PNG\r\n\x1a\n") && startsWith(b, 12, "IHDR"))
        return size(be32(b, 16), be32(b, 20));
    if (b.size() >= 10 && (startsWith(b, 0, "GIF87a") || startsWith(b, 0, "GIF89a")))
        return size(le16(b, 6), le16(b, 8));
    if (b.size() >= 4 && byteAt(b, 0) == 0xFF && byteAt(b, 1) == 0xD8) return jpegSize(b);
    if (b.size() >= 30 && startsWith(b, 0, "RIFF") && startsWith(b, 8, "WEBP")) {
        // The size takes 14 bits; the upper two bits of each field are a scaling hint and are
        // masked off.
        if (startsWith(b, 12, "VP8 ")) return size(le16(b, 26) & 0x3FFF, le16(b, 28) & 0x3FFF);
        if (startsWith(b, 12, "VP8L")) {
            // Two 14-bit fields lie side by side, each holding the size less one: 640x480 is
            // stored as 639 | (479 << 14).
            const unsigned long bits = le32(b, 21);
            return size((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
        }
        if (startsWith(b, 12, "VP8X")) return size(le24(b, 24) + 1, le24(b, 27) + 1);
        return std::nullopt;
    }
    if (b.size() >= 26 && startsWith(b, 0, "BM")) {
        // Stored bottom-up or top-down: the sign only says which.
        const auto h = static_cast<std::int32_t>(le32(b, 22));
        // Negated as unsigned, because the lowest 32-bit value has no positive counterpart in its
        // own type. A height of -480 gives 480.
        return size(le32(b, 18), h < 0 ? 0UL - static_cast<unsigned long>(h) : static_cast<unsigned long>(h));
    }
    return std::nullopt;
}

namespace {

void refuseLarge(const std::string& name, long w, long h) {
    if (w > ImageDecoder::kMaxSide || h > ImageDecoder::kMaxSide)
        throw std::runtime_error("image \"" + name + "\" is " + std::to_string(w) + "x" + std::to_string(h) +
                                 ", larger than the " + std::to_string(ImageDecoder::kMaxSide) + "x" +
                                 std::to_string(ImageDecoder::kMaxSide) + " a texture can hold");
}

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// SDL_image's name for the file's format, told by its first bytes, or null
// for one the game does not read (left to guess, SDL_image would try SVG and
// others, and its SVG reader leaks on a broken file).
const char* formatOf(const std::string& b) {
    if (b.size() >= 8 && startsWith(b, 0, "\x89PNG\r\n\x1a\n")) return "PNG";
    if (b.size() >= 2 && byteAt(b, 0) == 0xFF && byteAt(b, 1) == 0xD8) return "JPG";
    if (b.size() >= 6 && (startsWith(b, 0, "GIF87a") || startsWith(b, 0, "GIF89a"))) return "GIF";
    // RIFF alone is not enough, since other formats such as WAV start with it too; bytes 8 to 11
    // tell them apart.
    if (b.size() >= 12 && startsWith(b, 0, "RIFF") && startsWith(b, 8, "WEBP")) return "WEBP";
    if (b.size() >= 2 && startsWith(b, 0, "BM")) return "BMP";
    return nullptr;
}

// The forms our reader leaves, through SDL_image.
Surface loadWithSdl(const std::string& name, const std::string& bytes) {
    // SDL takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::runtime_error("image \"" + name + "\" is too large a file");
    static std::once_flag init;
    // Batch decoding can get here on several threads at once; call_once lets one of them
    // initialise while the others wait.
    std::call_once(init, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP); });
    const char* format = formatOf(bytes);
    if (!format) throw std::runtime_error("image \"" + name + "\" is not a PNG, JPEG, GIF, WebP or BMP picture");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 has SDL_image close rw, on failure as well. The stream reads from bytes without
    // copying them.
    Surface loaded(rw ? IMG_LoadTyped_RW(rw, 1, format) : nullptr, SDL_FreeSurface);
    if (!loaded) throw std::runtime_error("image \"" + name + "\" cannot be decoded: " + IMG_GetError());
    refuseLarge(name, loaded->w, loaded->h);  // a format whose header was not read
    // writeSurface() passes SDL_ConvertPixels just a format number and raw pixels, so a palette or
    // colour key would be lost there.
    if (SDL_HasColorKey(loaded.get()) || SDL_ISPIXELFORMAT_INDEXED(loaded->format->format)) {
        // A palette or a colour key (made transparent here) goes through a surface.
        Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
        if (!rgba) throw std::runtime_error("image \"" + name + "\" cannot be converted: " + SDL_GetError());
        loaded = std::move(rgba);
    }
    return loaded;
}

// The surface's pixels converted straight into the caller's rows.
void writeSurface(const std::string& name, SDL_Surface* s, std::uint8_t* out, std::size_t pitch, bool bgra) {
    if (SDL_LockSurface(s) != 0) throw std::runtime_error("image \"" + name + "\" cannot be read: " + SDL_GetError());
    const int rc = SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch,
                                     bgra ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32, out, static_cast<int>(pitch));
    // Unlocked before the result is tested, so that the throw does not leave the surface locked.
    SDL_UnlockSurface(s);
    if (rc != 0) throw std::runtime_error("image \"" + name + "\" cannot be converted: " + SDL_GetError());
}

// Empty when PngReader leaves the file to SDL_image. The size check covers every format
// headerSize() knows, so an oversized JPEG is refused here too, before either decoder starts.
std::optional<PngReader> openPng(const std::string& name, const std::string& bytes, PngReader::Buffer& scratch) {
    if (const auto header = ImageDecoder::headerSize(bytes)) refuseLarge(name, header->first, header->second);
    return PngReader::open(name, bytes, scratch);
}

}  // namespace

Bitmap ImageDecoder::decode(const std::string& name, const std::string& bytes) {
    PngReader::Buffer scratch;
    if (auto png = openPng(name, bytes, scratch)) {
        Bitmap bitmap(png->width(), png->height());
        // Bitmap rows are packed at four bytes a pixel, in RGBA order: a width of 100 gives a
        // pitch of 400.
        png->read(bitmap.pixels.data(), static_cast<std::size_t>(bitmap.width) * 4, false);
        return bitmap;
    }
    const Surface s = loadWithSdl(name, bytes);
    Bitmap bitmap(s->w, s->h);
    writeSurface(name, s.get(), bitmap.pixels.data(), static_cast<std::size_t>(bitmap.width) * 4, false);
    return bitmap;
}

// The writers passed to the backend refer to locals of this call, so they are valid only until
// createTexture() returns.
std::shared_ptr<Texture> ImageDecoder::decodeTexture(const std::string& name, const std::string& bytes,
                                                     Backend& backend, PngReader::Buffer& scratch) {
    if (auto png = openPng(name, bytes, scratch))
        return backend.createTexture(png->width(), png->height(),
                                     [&png](std::uint8_t* pixels, std::size_t pitch, bool bgra) {
                                         png->read(pixels, pitch, bgra);
                                     });
    const Surface s = loadWithSdl(name, bytes);
    return backend.createTexture(s->w, s->h, [&name, &s](std::uint8_t* pixels, std::size_t pitch, bool bgra) {
        writeSurface(name, s.get(), pixels, pitch, bgra);
    });
}

namespace {

// Runs each(slot, i) for i below n on up to `threads` threads, this one as
// slot 0; returns when all are done.
void spreadOver(std::size_t threads, std::size_t n, const std::function<void(std::size_t, std::size_t)>& each) {
    // The shared counter hands each index to exactly one thread, so a thread that finishes early
    // takes the next picture.
    std::atomic<std::size_t> next{0};
    auto work = [&](std::size_t slot) {
        for (std::size_t i; (i = next.fetch_add(1)) < n;) each(slot, i);
    };
    std::vector<std::thread> helpers;
    // This thread counts as one: for n = 3 and eight threads, two helpers start.
    for (std::size_t slot = 1; slot < std::min(threads, n); ++slot) helpers.emplace_back(work, slot);
    work(0);
    for (std::thread& t : helpers) t.join();
}

}  // namespace

// Results stand at the index of their picture, whatever order the work runs in. A picture that
// fails gets its message in error and does not stop the others.
std::vector<ImageDecoder::Decoded> ImageDecoder::decodeTextures(const std::vector<Picture>& pictures, Backend& backend,
                                                                std::vector<PngReader::Buffer>& scratch) {
    std::vector<Decoded> out(pictures.size());
    // Pictures whose header gives their size are spread; the rest (and one
    // too large) go one by one, as decodeTexture() takes them.
    std::vector<std::size_t> spread;
    std::vector<std::pair<int, int>> sizes;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        const auto size = headerSize(*p.bytes);
        // The backend is given these sizes before any decoding, so zero and oversized ones must
        // not get through.
        if (size && size->first > 0 && size->second > 0 && size->first <= kMaxSide && size->second <= kMaxSide) {
            spread.push_back(i);
            sizes.emplace_back(static_cast<int>(size->first), static_cast<int>(size->second));
            continue;
        }
        try {
            if (scratch.empty()) scratch.resize(1);
            out[i].texture = decodeTexture(p.name, *p.bytes, backend, scratch[0]);
        } catch (const std::exception& e) {
            out[i].error = e.what();
        }
    }
    if (spread.empty()) return out;
    // The largest first: one picture is one thread's work, and the last to
    // start would otherwise end the turn.
    std::vector<std::size_t> order(spread.size());
    // order holds positions in spread, not in pictures. Sizes of 100x100, 640x480 and 64x64 give
    // 10000, 307200 and 4096 pixels, hence the order 1, 0, 2; equal ones keep their turn.
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    auto pixels = [&](std::size_t k) { return static_cast<long>(sizes[k].first) * sizes[k].second; };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return pixels(a) > pixels(b); });
    {
        std::vector<std::size_t> sortedSpread;
        std::vector<std::pair<int, int>> sortedSizes;
        // Both lists are rearranged alike, because one k must name the same picture in spread,
        // sizes and the textures that come back.
        for (std::size_t k : order) {
            sortedSpread.push_back(spread[k]);
            sortedSizes.push_back(sizes[k]);
        }
        spread.swap(sortedSpread);
        sizes.swap(sortedSizes);
    }
    // hardware_concurrency() may return 0 when it cannot tell; that counts as one thread.
    const std::size_t threads = std::min<std::size_t>(kThreads, std::max(1u, std::thread::hardware_concurrency()));
    if (scratch.size() < threads) scratch.resize(threads);
    // Which thread runs a writer: the slot of its buffer.
    thread_local std::size_t slot = 0;
    auto write = [&](std::size_t k, std::uint8_t* pixels, std::size_t pitch, bool bgra) {
        const Picture& p = pictures[spread[k]];
        // An exception leaving a helper thread would end the process, so it becomes this picture's
        // error. Each k writes its own element of out, which needs no lock.
        try {
            if (auto png = openPng(p.name, *p.bytes, scratch[slot])) {
                // The memory was laid out for the header's size; a picture of another size must
                // not be written into it.
                if (png->width() != sizes[k].first || png->height() != sizes[k].second)
                    throw std::runtime_error("image \"" + p.name + "\" is not of the size its header gives");
                png->read(pixels, pitch, bgra);
                return;
            }
            const Surface s = loadWithSdl(p.name, *p.bytes);
            if (s->w != sizes[k].first || s->h != sizes[k].second)
                throw std::runtime_error("image \"" + p.name + "\" is not of the size its header gives");
            writeSurface(p.name, s.get(), pixels, pitch, bgra);
        } catch (const std::exception& e) {
            out[spread[k]].error = e.what();
        }
    };
    auto textures = backend.createTextures(sizes, write, [&](std::size_t n, const std::function<void(std::size_t)>& each) {
        spreadOver(threads, n, [&](std::size_t s, std::size_t i) {
            // Set before each(i) on the same thread, so write() picks the scratch buffer that
            // belongs to the thread it runs on.
            slot = s;
            each(i);
        });
    });
    // A picture whose writer failed still has an entry in textures; it is left behind, so error
    // and texture are not both set.
    for (std::size_t k = 0; k < spread.size(); ++k)
        if (out[spread[k]].error.empty()) out[spread[k]].texture = std::move(textures[k]);
    return out;
}

}  // namespace engine
