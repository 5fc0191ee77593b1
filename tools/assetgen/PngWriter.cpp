/*
 * Turns an RGBA picture into the bytes of a PNG file held in memory. One pass over the pixels
 * picks the smallest suitable layout: palette indices, RGB or RGBA. The packed rows are then
 * compressed twice, unfiltered and "up"-filtered, and the smaller stream becomes the single IDAT
 * chunk. Bad sizes and compression failures end in exceptions, so a caller gets no partial
 * picture.
 */
#include "tools/assetgen/PngWriter.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace {

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// Appends the high byte first, as PNG requires on every host: 258 becomes 0, 0, 1, 2.
void put32(std::string& out, uint32_t v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, uint32_t(data.size()));
    const size_t at = out.size();
    out.append(type, 4);
    out += data;
    // The checksum covers the four type bytes and the data but not the length, hence the start at
    // `at`.
    put32(out, uint32_t(libdeflate_crc32(0, out.data() + at, data.size() + 4)));
}

std::string deflate(const std::string& raw) {
    // One compressor serves every call, so two threads must not be in here at once.
    static const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(libdeflate_alloc_compressor(6));
    if (!compressor) throw std::runtime_error("no memory to compress a picture");
    std::string out(libdeflate_zlib_compress_bound(compressor.get(), raw.size()), '\0');
    const size_t n = libdeflate_zlib_compress(compressor.get(), raw.data(), raw.size(), out.data(), out.size());
    if (n == 0) throw std::runtime_error("a picture did not compress");
    out.resize(n);
    return out;
}

// Rows of `rowBytes` each, unfiltered or all "up"-filtered, the smaller once deflated.
std::string pixelData(const std::string& rows, size_t rowBytes, size_t h) {
    std::string none, up;
    none.reserve(rows.size() + h);
    up.reserve(rows.size() + h);
    for (size_t y = 0; y < h; ++y) {
        const char* row = rows.data() + y * rowBytes;
        none += '\0';
        none.append(row, rowBytes);
        up += '\2';
        // The first row has no row above and is stored as is. Differences wrap modulo 256, so 3
        // below 5 gives 254, and a decoder's addition wraps back.
        for (size_t i = 0; i < rowBytes; ++i) up += char(y ? row[i] - row[i - rowBytes] : row[i]);
    }
    std::string a = deflate(none), b = deflate(up);
    return b.size() < a.size() ? b : a;
}

}  // namespace

std::string PngWriter::encode(int w, int h, const std::vector<uint8_t>& rgba) {
    if (w <= 0 || h <= 0 || rgba.size() != size_t(w) * h * 4) throw std::invalid_argument("bad picture size");
    const size_t n = size_t(w) * h;
    std::unordered_map<uint32_t, int> index;
    std::vector<uint32_t> colours;
    bool opaque = true;
    for (size_t i = 0; i < n; ++i) {
        uint32_t c;
        std::memcpy(&c, &rgba[i * 4], 4);
        opaque = opaque && rgba[i * 4 + 3] == 255;
        // Collecting stops at 257 colours, one more than a palette holds; that extra entry is what
        // marks the palette as overflowing. The opacity test above still has to see every pixel.
        if (colours.size() <= 256 && index.emplace(c, int(colours.size())).second) colours.push_back(c);
    }
    const bool palette = colours.size() <= 256;
    const int type = palette ? 3 : (opaque ? 2 : 6);

    std::string rows;
    size_t rowBytes = 0;
    std::string plte, trns;
    if (palette) {
        rowBytes = size_t(w);
        rows.resize(n);
        for (size_t i = 0; i < n; ++i) {
            uint32_t c;
            std::memcpy(&c, &rgba[i * 4], 4);
            rows[i] = char(index[c]);
        }
        size_t lastTranslucent = 0;
        for (size_t i = 0; i < colours.size(); ++i) {
            uint8_t px[4];
            std::memcpy(px, &colours[i], 4);
            plte.append(reinterpret_cast<const char*>(px), 3);
            trns += char(px[3]);
            if (px[3] != 255) lastTranslucent = i + 1;
        }
        // Palette entries past the end of tRNS count as opaque, so trailing 255s are dropped:
        // alphas 255, 0, 255 keep two bytes, and an all-opaque palette needs no chunk.
        trns.resize(lastTranslucent);
    } else if (opaque) {
        rowBytes = size_t(w) * 3;
        rows.resize(n * 3);
        for (size_t i = 0; i < n; ++i) std::memcpy(&rows[i * 3], &rgba[i * 4], 3);
    } else {
        rowBytes = size_t(w) * 4;
        rows.assign(reinterpret_cast<const char*>(rgba.data()), rgba.size());
    }

    std::string ihdr;
    put32(ihdr, uint32_t(w));
    put32(ihdr, uint32_t(h));
    ihdr += char(8);
    ihdr += char(type);
    ihdr.append(3, '\0');  // deflate, adaptive filters, not interlaced
    std::string out("\x89PNG\r\n\x1a\n", 8);
    chunk(out, "IHDR", ihdr);
    if (palette) {
        // PLTE must come before tRNS, and both before IDAT.
        chunk(out, "PLTE", plte);
        if (!trns.empty()) chunk(out, "tRNS", trns);
    }
    chunk(out, "IDAT", pixelData(rows, rowBytes, size_t(h)));
    chunk(out, "IEND", "");
    return out;
}
