/*
 * Turns 8-bit, non-interlaced PNG data into rows of 32-bit pixels. open() walks the chunks,
 * checking them and noting the palette and the compressed data; read() then inflates one row at a
 * time, undoes its filter with the help of the row above and writes it in the channel order asked
 * for. An empty answer from open() means a file this reader does not take, while a broken one
 * throws through fail(). Only two rows are held at once, in a buffer the caller lends.
 */
#include "engine/services/PngReader.h"

#include <libdeflate.h>
#include <zlib.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {

// Built byte by byte, so p needs no alignment and the host's byte order does not matter: 00 00 01
// 00 gives 256.
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Copied rather than shifted, so that the bytes lie in memory as r, g, b, a on any host; the
// palette is copied out again the same way.
std::uint32_t rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    const std::uint8_t px[4] = {r, g, b, a};
    std::uint32_t v;
    std::memcpy(&v, px, 4);
    return v;
}

// Restores a row in place, left to right, because cur[i - bpp] must already be restored when it is
// used. Sums wrap at 256 (250 + 10 gives 4). Pixels left of the row count as zero, which is why
// the first bpp bytes are handled apart; filter 1 leaves them as they are.
void unfilterRow(int filter, std::uint8_t* cur, const std::uint8_t* prev, std::size_t n, std::size_t bpp) {
    switch (filter) {
        case 1:
            for (std::size_t i = bpp; i < n; ++i) cur[i] = static_cast<std::uint8_t>(cur[i] + cur[i - bpp]);
            break;
        case 2:
            for (std::size_t i = 0; i < n; ++i) cur[i] = static_cast<std::uint8_t>(cur[i] + prev[i]);
            break;
        case 3:
            for (std::size_t i = 0; i < bpp; ++i) cur[i] = static_cast<std::uint8_t>(cur[i] + (prev[i] >> 1));
            for (std::size_t i = bpp; i < n; ++i)
                cur[i] = static_cast<std::uint8_t>(cur[i] + ((cur[i - bpp] + prev[i]) >> 1));
            break;
        case 4:
            // With a and c both zero the predictor always comes out as b, so the byte above is
            // simply added.
            for (std::size_t i = 0; i < bpp; ++i) cur[i] = static_cast<std::uint8_t>(cur[i] + prev[i]);
            for (std::size_t i = bpp; i < n; ++i) {
                const int a = cur[i - bpp], b = prev[i], c = prev[i - bpp];
                // Distances of a + b - c from a, b and c. For a = 50, b = 80, c = 60 they are 20,
                // 10 and 10, and b is taken: a tie goes to a first, then b, then c.
                const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                const int pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                cur[i] = static_cast<std::uint8_t>(cur[i] + pred);
            }
            break;
        default:
            break;
    }
}

#if defined(__SSE2__)
// Four bytes a pixel: the pixel's four channels in one register, one pixel a
// step (each pixel needs the one before it).
__m128i load4(const std::uint8_t* p) {
    // Widening each channel to 16 bits leaves room for sums above 255 and for the negative
    // differences of filter 4.
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), _mm_setzero_si128());
}
// The packing clamps instead of wrapping, so callers mask their sums to 0..255 first.
void store4(std::uint8_t* p, __m128i v) {
    const std::int32_t out = _mm_cvtsi128_si32(_mm_packus_epi16(v, v));
    std::memcpy(p, &out, 4);
}
__m128i abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

// Gives the same bytes as unfilterRow with bpp 4; n must be a multiple of 4. Here a is the
// restored pixel to the left and c the one above it; starting both at zero stands for the missing
// pixels, so the first needs no loop of its own. Filters 0 and 2 do not look left and go to the
// plain version.
void unfilterRow4(int filter, std::uint8_t* cur, const std::uint8_t* prev, std::size_t n) {
    const __m128i low = _mm_set1_epi16(0xFF);
    __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
    switch (filter) {
        case 1:
            for (std::size_t i = 0; i < n; i += 4) {
                a = _mm_and_si128(_mm_add_epi16(load4(cur + i), a), low);
                store4(cur + i, a);
            }
            break;
        case 3:
            for (std::size_t i = 0; i < n; i += 4) {
                // The sum is halved at 16 bits, rounding down as the filter demands; the byte-wise
                // averaging instruction would round up.
                const __m128i avg = _mm_srli_epi16(_mm_add_epi16(a, load4(prev + i)), 1);
                a = _mm_and_si128(_mm_add_epi16(load4(cur + i), avg), low);
                store4(cur + i, a);
            }
            break;
        case 4:
            for (std::size_t i = 0; i < n; i += 4) {
                const __m128i b = load4(prev + i);
                // p + q is a + b - 2c, so the three distances come from two subtractions.
                const __m128i p = _mm_sub_epi16(b, c), q = _mm_sub_epi16(a, c);
                const __m128i pa = abs16(p), pb = abs16(q), pc = abs16(_mm_add_epi16(p, q));
                // a where pa is the least, else b where pb is, else c.
                const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
                // Strict comparisons keep the scalar version's ties: b gives way to c only when pb
                // is greater than pc.
                const __m128i notB = _mm_cmpgt_epi16(pb, pc);
                const __m128i bOrC = _mm_or_si128(_mm_andnot_si128(notB, b), _mm_and_si128(notB, c));
                const __m128i pred = _mm_or_si128(_mm_andnot_si128(notA, a), _mm_and_si128(notA, bOrC));
                a = _mm_and_si128(_mm_add_epi16(load4(cur + i), pred), low);
                store4(cur + i, a);
                // The pixel above this one is above and to the left of the next, so c may change
                // only after the prediction has used it.
                c = b;
            }
            break;
        default:
            unfilterRow(filter, cur, prev, n, 4);
            break;
    }
}
#endif

void unfilter(int filter, std::uint8_t* cur, const std::uint8_t* prev, std::size_t n, std::size_t bpp) {
#if defined(__SSE2__)
    if (bpp == 4) return unfilterRow4(filter, cur, prev, n);
#endif
    unfilterRow(filter, cur, prev, n, bpp);
}

}  // namespace

// Always throws; callers count on it not returning and go on without a check of their own.
void PngReader::fail(const std::string& why) const {
    throw std::runtime_error("image \"" + name_ + "\" is a broken PNG: " + why);
}

// The reader borrows `buffer`, and `bytes` too when the pixel data is in one chunk, so both must
// stay alive and unmoved until read() is done.
std::optional<PngReader> PngReader::open(const std::string& name, const std::string& bytes, Buffer& buffer) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 8 || std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) != 0) return std::nullopt;
    PngReader png;
    png.name_ = name;
    // 33 bytes are the 8 of the signature plus a whole header chunk: length 4, type 4, data 13,
    // checksum 4.
    if (size < 33 || be32(b + 8) != 13 || std::memcmp(b + 12, "IHDR", 4) != 0) png.fail("no header");
    const std::uint8_t* ihdr = b + 16;
    const std::uint32_t w = be32(ihdr), h = be32(ihdr + 4);
    const int depth = ihdr[8], type = ihdr[9];
    // Other compression, filter or interlace methods, and depths other than 8, are declined rather
    // than called broken.
    if (ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] != 0 || depth != 8) return std::nullopt;
    switch (type) {
        case 0: png.channels_ = 1; break;
        case 2: png.channels_ = 3; break;
        // One byte a pixel here too, but it is an index into colours_.
        case 3: png.channels_ = 1; png.palette_ = true; break;
        case 4: png.channels_ = 2; break;
        case 6: png.channels_ = 4; break;
        default: return std::nullopt;
    }
    if (w == 0 || h == 0) png.fail("its size is 0");
    // Far past what a texture holds; keeps the sizes below from overflowing.
    if (w > (1u << 20) || h > (1u << 20)) png.fail("its size is too large");
    png.w_ = static_cast<int>(w);
    png.h_ = static_cast<int>(h);

    std::vector<std::pair<const std::uint8_t*, std::size_t>> idat;
    std::size_t idatBytes = 0;
    bool ended = false;
    // Starts at the header chunk again, so that its checksum is verified with the others. The
    // length tests keep `at` from passing `size`, so size - at cannot wrap; comparing by
    // subtraction also avoids overflow from a huge len.
    for (std::size_t at = 8; !ended;) {
        if (size - at < 12) png.fail("it is cut short");
        const std::uint32_t len = be32(b + at);
        if (len > 0x7FFFFFFFu || size - at - 12 < len) png.fail("it is cut short");
        const std::uint8_t* type4 = b + at + 4;
        const std::uint8_t* data = b + at + 8;
        const std::string chunk(reinterpret_cast<const char*>(type4), 4);
        // Bit 0x20 is the lower-case bit of the first letter: clear in "IDAT", set in "tRNS".
        // Chunks with it set may be skipped when unknown.
        const bool critical = (type4[0] & 0x20) == 0;
        if (critical || chunk == "tRNS") {
            // The checksum covers the four type bytes and the data, but not the length.
            if (libdeflate_crc32(0, type4, len + 4) != be32(data + len)) png.fail("bad checksum in chunk " + chunk);
        }
        if (chunk == "IHDR") {
            if (at != 8) png.fail("a second header");
        } else if (chunk == "PLTE") {
            if (len % 3 != 0 || len > 768 || !idat.empty()) png.fail("a bad palette");
            png.paletteSize_ = static_cast<int>(len / 3);
            for (int i = 0; i < png.paletteSize_; ++i)
                png.colours_[i] = rgba(data[i * 3], data[i * 3 + 1], data[i * 3 + 2], 255);
        } else if (chunk == "tRNS") {
            // A transparent colour key on grey or RGB: SDL_image's way of reading it stays.
            if (!png.palette_) return std::nullopt;
            // Transparencies fill the palette from its start: 3 values for 16 colours set the
            // alpha of colours 0 to 2 and leave the rest at 255. A non-empty tRNS ahead of the
            // palette fails here, as paletteSize_ is still 0.
            if (len > static_cast<std::uint32_t>(png.paletteSize_)) png.fail("more transparencies than colours");
            for (std::uint32_t i = 0; i < len; ++i) {
                std::uint8_t px[4];
                std::memcpy(px, &png.colours_[i], 4);
                png.colours_[i] = rgba(px[0], px[1], px[2], data[i]);
            }
        } else if (chunk == "IDAT") {
            idat.emplace_back(data, len);
            idatBytes += len;
        } else if (chunk == "IEND") {
            ended = true;
        } else if (critical) {
            png.fail("unknown chunk " + chunk);
        }
        at += 12 + std::size_t{len};
    }
    if (idat.empty()) png.fail("no pixel data");
    if (png.palette_ && png.paletteSize_ == 0) png.fail("no palette");

    // A single chunk is read where it lies; several are joined, since the inflater takes one
    // unbroken run. The joined text sits behind a shared pointer so that idat_ stays valid when
    // the reader itself is moved into the result.
    png.idat_ = idat.front().first;
    png.idatBytes_ = idatBytes;
    if (idat.size() > 1) {
        png.joined_ = std::make_shared<std::string>();
        png.joined_->reserve(idatBytes);
        for (const auto& [p, n] : idat) png.joined_->append(reinterpret_cast<const char*>(p), n);
        png.idat_ = reinterpret_cast<const std::uint8_t*>(png.joined_->data());
    }
    png.rows_ = &buffer;
    return png;
}

namespace {

// Inflates the pixel data (a zlib stream) into whole rows, one at a time. The
// deflate data is inflated raw and its checksum taken with libdeflate's,
// several times faster than zlib's own.
class Inflater {
public:
    // A bad header only marks the stream as damaged, and the first fill() reports it. The two
    // bytes read as one big-endian number must divide by 31: 78 9C is 30876, or 31 * 996.
    Inflater(const std::uint8_t* in, std::size_t n) {
        // The stream's two-byte header: deflate, no preset dictionary.
        if (n < 2 || (in[0] & 0x0F) != 8 || (in[0] >> 4) > 7 || (in[1] & 0x20) != 0 || ((in[0] << 8) | in[1]) % 31 != 0)
            damaged_ = true;
        z_.next_in = const_cast<Bytef*>(in + std::min<std::size_t>(n, 2));
        z_.avail_in = static_cast<uInt>(n - std::min<std::size_t>(n, 2));
        // Negative window bits make zlib expect raw deflate data, so it neither reads the header
        // skipped above nor checks the trailer.
        if (inflateInit2(&z_, -15) != Z_OK) throw std::bad_alloc();
    }
    ~Inflater() { inflateEnd(&z_); }
    // The zlib state belongs to this one stream; a copy would release it twice.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Fills out[0, n); answers the bytes it got, fewer when the data ends,
    // or nothing when the data is damaged (or runs out before its end).
    std::optional<std::size_t> fill(std::uint8_t* out, std::size_t n) {
        if (damaged_) return std::nullopt;
        z_.next_out = out;
        z_.avail_out = static_cast<uInt>(n);
        while (z_.avail_out > 0 && !ended_) {
            // When the input runs out early, zlib can make no progress and answers with something
            // other than Z_OK, so a truncated stream ends as damaged instead of looping.
            const int rc = inflate(&z_, Z_NO_FLUSH);
            if (rc == Z_STREAM_END) {
                ended_ = true;
            } else if (rc != Z_OK) {
                damaged_ = true;
                return std::nullopt;
            }
        }
        const std::size_t got = n - z_.avail_out;
        // Taken before returning, because the caller unfilters the row in place and the checksum
        // is over the filtered bytes.
        adler_ = libdeflate_adler32(adler_, out, got);
        total_ += got;
        if (ended_ && !checked_) {
            checked_ = true;
            // Once the deflate data has ended, next_in stands at the four-byte big-endian checksum
            // that closes the stream.
            if (z_.avail_in < 4 || be32(z_.next_in) != adler_) {
                damaged_ = true;
                return std::nullopt;
            }
        }
        return got;
    }
    std::size_t total() const { return total_; }

private:
    z_stream z_{};
    bool ended_ = false, checked_ = false, damaged_ = false;
    std::uint32_t adler_ = 1;
    std::size_t total_ = 0;
};

}  // namespace

// Writes 4 * w_ bytes at each `pitch` step, so pitch must be at least that, and leaves padding
// between rows alone. A throw midway leaves the rows already written in `out`, and the reader
// cannot be tried again.
void PngReader::read(std::uint8_t* out, std::size_t pitch, bool bgra) {
    if (read_) throw std::logic_error("image \"" + name_ + "\" was read already");
    read_ = true;
    const std::size_t bpp = static_cast<std::size_t>(channels_);
    const std::size_t rowBytes = static_cast<std::size_t>(w_) * bpp;
    // A 100 by 50 RGB picture has rows of 300 bytes, so 301 * 50 = 15050 bytes are expected, while
    // the buffer needs only 602.
    const std::size_t expected = (rowBytes + 1) * static_cast<std::size_t>(h_);
    // Two rows, each after its filter byte; the one before the first is zeros.
    const std::size_t need = 2 * (rowBytes + 1);
    // The old buffer is freed first, so the two never exist together, and size is 0 meanwhile in
    // case the allocation throws.
    if (rows_->size < need) {
        rows_->data.reset();
        rows_->size = 0;
        rows_->data.reset(new std::uint8_t[need]);
        rows_->size = need;
    }
    std::uint8_t* rowA = rows_->data.get();
    std::uint8_t* rowB = rowA + rowBytes + 1;
    // A reused buffer still holds an earlier picture's rows, and row 0 takes this one as the row
    // above it.
    std::memset(rowB, 0, rowBytes + 1);
    std::array<std::uint32_t, 256> colours = colours_;
    if (bgra)
        for (auto& c : colours) {
            std::uint8_t px[4];
            std::memcpy(px, &c, 4);
            c = rgba(px[2], px[1], px[0], px[3]);
        }
    const int r = bgra ? 2 : 0, bl = bgra ? 0 : 2;
    Inflater z(idat_, idatBytes_);
    const std::uint8_t* prev = rowB + 1;
    for (int y = 0; y < h_; ++y) {
        // Rows alternate between the halves, so the row above survives while this one is inflated.
        std::uint8_t* row = (y % 2 == 0) ? rowA : rowB;
        const auto got = z.fill(row, rowBytes + 1);
        if (!got) fail("damaged pixel data");
        if (*got < rowBytes + 1)
            fail("its pixel data is cut short (" + std::to_string(z.total()) + " of " + std::to_string(expected) +
                 " bytes)");
        if (row[0] > 4) fail("bad filter on row " + std::to_string(y));
        std::uint8_t* cur = row + 1;
        unfilter(row[0], cur, prev, rowBytes, bpp);
        // Set before the conversion, whose loops move cur along the row.
        prev = cur;
        std::uint8_t* o = out + static_cast<std::size_t>(y) * pitch;
        switch (channels_) {
            case 4:
                if (!bgra) {
                    std::memcpy(o, cur, rowBytes);
                    break;
                }
                if constexpr (std::endian::native == std::endian::little) {
                    // Red and blue swapped in a word: a loop the compiler widens.
                    for (int x = 0; x < w_; ++x, o += 4, cur += 4) {
                        std::uint32_t v;
                        std::memcpy(&v, cur, 4);
                        // Green and alpha stay put: bytes 11 22 33 44 load as 0x44332211 and
                        // become 0x44112233, stored as 33 22 11 44.
                        v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
                        std::memcpy(o, &v, 4);
                    }
                } else {
                    for (int x = 0; x < w_; ++x, o += 4, cur += 4) {
                        o[0] = cur[2];
                        o[1] = cur[1];
                        o[2] = cur[0];
                        o[3] = cur[3];
                    }
                }
                break;
            case 3:
                for (int x = 0; x < w_; ++x, o += 4, cur += 3) {
                    o[r] = cur[0];
                    o[1] = cur[1];
                    o[bl] = cur[2];
                    o[3] = 255;
                }
                break;
            case 2:
                for (int x = 0; x < w_; ++x, o += 4, cur += 2) {
                    o[0] = o[1] = o[2] = cur[0];
                    o[3] = cur[1];
                }
                break;
            default:
                if (!palette_) {
                    for (int x = 0; x < w_; ++x, o += 4) {
                        o[0] = o[1] = o[2] = cur[x];
                        o[3] = 255;
                    }
                    break;
                }
                for (int x = 0; x < w_; ++x, o += 4) {
                    // colours always has 256 entries, so the limit is the file's own count: with
                    // 16 colours, index 16 is refused.
                    if (cur[x] >= paletteSize_) fail("colour " + std::to_string(cur[x]) + " is not in its palette");
                    std::memcpy(o, &colours[cur[x]], 4);
                }
                break;
        }
    }
    // The data's end (and its checksum) must follow the last row.
    std::uint8_t spare;
    // The last row can be full before zlib has met the end of the stream. Asking for one more byte
    // drives it there: 0 means that the data ended and its checksum matched, 1 that there is too
    // much.
    const auto after = z.fill(&spare, 1);
    if (!after) fail("damaged pixel data");
    if (*after > 0) fail("more pixel data than its size holds");
}

}  // namespace engine
