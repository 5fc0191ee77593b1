/*
 * Renders single characters and one-line texts with FreeType, adding a gradient fill and an
 * outline, and converts between UTF-8 and code points. text() decodes its string, renders each
 * character through glyph(), and composes the results along a pen position. The face holds one
 * current size and one glyph slot, so methods that depend on the size call setSize() first, and
 * glyph() copies the slot's bitmap into its own picture before the next load overwrites it.
 */
#include "tools/assetgen/TextPainter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

TextPainter::TextPainter(const std::string& fontPath) {
    if (FT_Init_FreeType(&lib_)) throw std::runtime_error("cannot start FreeType");
    if (FT_New_Face(lib_, fontPath.c_str(), 0, &face_))
        throw std::runtime_error("cannot open font " + fontPath);
}

TextPainter::~TextPainter() {
    // The face goes first: closing the library also frees its remaining faces, which would leave
    // face_ dangling.
    if (face_) FT_Done_Face(face_);
    if (lib_) FT_Done_FreeType(lib_);
}

std::string TextPainter::familyName() const { return face_->family_name ? face_->family_name : "font"; }

// FreeType answers index 0 when the font has no glyph for the character.
bool TextPainter::has(char32_t cp) const { return FT_Get_Char_Index(face_, cp) != 0; }

void TextPainter::setSize(int pixelSize) {
    if (pixelSize == size_) return;
    FT_Set_Pixel_Sizes(face_, 0, FT_UInt(pixelSize));
    size_ = pixelSize;
}

int TextPainter::ascender(int pixelSize) {
    setSize(pixelSize);
    // FreeType metrics are in 1/64 pixel; the shift gives whole pixels, so 1216 becomes 19.
    return int(face_->size->metrics.ascender >> 6);
}

int TextPainter::lineHeight(int pixelSize) {
    setSize(pixelSize);
    return int(face_->size->metrics.height >> 6);
}

StyledGlyph TextPainter::glyph(char32_t cp, int pixelSize, const TextStyle& style) {
    setSize(pixelSize);
    StyledGlyph out;
    // On failure the caller gets an empty picture with advance 0, which text() passes over.
    if (FT_Load_Char(face_, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) return out;
    FT_GlyphSlot g = face_->glyph;
    const FT_Bitmap& bm = g->bitmap;
    int ow = style.outlineWidth;
    // The advance grows by one outline width although the picture grows by two, so outlines of
    // neighbours may overlap. It is set before the blank check so that a space still moves the
    // pen.
    out.advance = int(g->advance.x >> 6) + (ow > 0 ? ow : 0);
    if (bm.width == 0 || bm.rows == 0) return out;
    int gw = int(bm.width), gh = int(bm.rows);
    int w = gw + 2 * ow, h = gh + 2 * ow;
    // Both maps hold coverage from 0 to 1 at the size of the final picture, with the glyph shifted
    // in by the outline margin.
    std::vector<double> cov(size_t(w) * h, 0.0), edge(size_t(w) * h, 0.0);
    for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x) cov[size_t(y + ow) * w + x + ow] = bm.buffer[y * bm.pitch + x] / 255.0;
    if (ow > 0) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The outline is the glyph thickened: each pixel takes the strongest coverage
                // within a disc of radius ow + 0.5. For a width of 2, offset (2, 1) at 2.24
                // counts, but the corner (2, 2) at 2.83 does not.
                double m = 0;
                for (int dy = -ow; dy <= ow; ++dy)
                    for (int dx = -ow; dx <= ow; ++dx) {
                        int sx = x + dx, sy = y + dy;
                        if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                        double d = std::sqrt(double(dx * dx + dy * dy));
                        if (d > ow + 0.5) continue;
                        m = std::max(m, cov[size_t(sy) * w + sx]);
                    }
                edge[size_t(y) * w + x] = m;
            }
    }
    out.image = Canvas(w, h);
    for (int y = 0; y < h; ++y) {
        Rgba fill = style.top.mix(style.bottom, h > 1 ? double(y) / (h - 1) : 0);
        for (int x = 0; x < w; ++x) {
            // The outline has to be laid down before the fill, as it also covers the glyph's
            // inside.
            if (ow > 0) out.image.blend(x, y, style.outline, edge[size_t(y) * w + x]);
            out.image.blend(x, y, fill, cov[size_t(y) * w + x]);
        }
    }
    out.left = g->bitmap_left - ow;
    out.top = g->bitmap_top + ow;
    return out;
}

Canvas TextPainter::text(const std::string& utf8, int pixelSize, const TextStyle& style) {
    std::vector<StyledGlyph> gs;
    // Row of the baseline. The first loop renders and measures, the second draws, because the
    // canvas size is known only once the last glyph has been placed.
    int asc = ascender(pixelSize) + style.outlineWidth;
    int pen = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    std::vector<int> pens;
    for (char32_t cp : decode(utf8)) {
        gs.push_back(glyph(cp, pixelSize, style));
        const auto& g = gs.back();
        pens.push_back(pen);
        if (!g.image.empty()) {
            x0 = std::min(x0, pen + g.left);
            x1 = std::max(x1, pen + g.left + g.image.width());
            // Rows grow downwards while g.top counts upwards from the baseline: with asc 20 and
            // top 15 the picture starts at row 5. The bounds start at 0, so space under the
            // ascender line is kept.
            y0 = std::min(y0, asc - g.top);
            y1 = std::max(y1, asc - g.top + g.image.height());
        }
        pen += g.advance;
    }
    // Including the pen keeps the width of trailing spaces; the next line makes an empty text a 1
    // x 1 picture.
    x1 = std::max(x1, pen);
    Canvas out(std::max(1, x1 - x0), std::max(1, y1 - y0));
    for (size_t i = 0; i < gs.size(); ++i)
        if (!gs[i].image.empty()) out.draw(gs[i].image, pens[i] + gs[i].left - x0, asc - gs[i].top - y0);
    return out;
}

std::vector<char32_t> TextPainter::decode(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // an invalid lead.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) { ++i; continue; }  // skip a broken byte
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < n; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (d & 0x3F);
        }
        if (ok) out.push_back(cp);
        // After a bad continuation byte only the lead is skipped, so a valid character starting
        // right behind it is still found.
        i += ok ? n : 1;
    }
    return out;
}

// The counterpart of decode() for one code point, using the same one- to four-byte ranges.
std::string TextPainter::encode(char32_t cp) {
    std::string s;
    if (cp < 0x80) s += char(cp);
    else if (cp < 0x800) { s += char(0xC0 | (cp >> 6)); s += char(0x80 | (cp & 0x3F)); }
    else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12)); s += char(0x80 | ((cp >> 6) & 0x3F)); s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18)); s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F)); s += char(0x80 | (cp & 0x3F));
    }
    return s;
}
