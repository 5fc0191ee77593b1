/*
 * Turns a set of characters into a bitmap font: one PNG page of glyphs and a text file that says
 * where each glyph lies. The glyphs are painted first and packed into a square page that doubles
 * until they fit; the page is then cut down, so the metrics can only be written after that.
 * Characters the painter cannot draw are skipped and returned to the caller.
 */
#include "tools/assetgen/FontWriter.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <stb_rect_pack.h>

std::set<char32_t> FontWriter::write(const FontRecipe& recipe, const std::filesystem::path& fontDir) {
    std::set<char32_t> missing;
    struct Entry {
        char32_t cp;
        StyledGlyph g;
        int x = 0, y = 0;
    };
    std::vector<Entry> entries;
    for (char32_t cp : recipe.chars) {
        // The space stays in the font even if the painter has no glyph for it, since its advance
        // is what moves the pen.
        if (cp != U' ' && !painter_.has(cp)) {
            missing.insert(cp);
            continue;
        }
        entries.push_back({cp, painter_.glyph(cp, recipe.size, recipe.style)});
    }
    int ow = recipe.style.outlineWidth;
    int base = painter_.ascender(recipe.size) + ow;
    int lineH = painter_.lineHeight(recipe.size) + 2 * ow;

    int page = 64;
    for (;; page *= 2) {
        if (page > 4096) throw std::runtime_error("font " + recipe.name + ": glyphs do not fit one page");
        std::vector<stbrp_rect> rects;
        for (size_t i = 0; i < entries.size(); ++i) {
            stbrp_rect r{};
            r.id = int(i);
            // The extra column and row keep a clear pixel between neighbours, in line with
            // spacing=1,1 below.
            r.w = entries[i].g.image.width() + 1;
            r.h = entries[i].g.image.height() + 1;
            rects.push_back(r);
        }
        std::vector<stbrp_node> nodes(static_cast<size_t>(page));
        stbrp_context ctx;
        stbrp_init_target(&ctx, page, page, nodes.data(), page);
        // One glyph without a place drops the whole attempt, and the loop starts afresh at twice
        // the size.
        if (!stbrp_pack_rects(&ctx, rects.data(), int(rects.size()))) continue;
        for (auto& r : rects) {
            entries[size_t(r.id)].x = r.x;
            entries[size_t(r.id)].y = r.y;
        }
        break;
    }
    // The page is cut to the glyphs it holds (the packer fills it from the
    // top left), to the next power of two each way: a glyph's texture
    // coordinates are then exact in floats, and a renderer that samples the
    // nearest texel never takes its neighbour's empty column.
    int usedW = 1, usedH = 1;
    for (auto& e : entries)
        if (!e.g.image.empty()) {
            usedW = std::max(usedW, e.x + e.g.image.width());
            usedH = std::max(usedH, e.y + e.g.image.height());
        }
    // A used area of 130 by 60 gives a page of 256 by 64.
    int pageW = 1, pageH = 1;
    while (pageW < usedW) pageW *= 2;
    while (pageH < usedH) pageH *= 2;
    Canvas img(pageW, pageH);
    for (auto& e : entries)
        if (!e.g.image.empty()) img.draw(e.g.image, e.x, e.y);
    std::filesystem::create_directories(fontDir);
    img.savePng((fontDir / (recipe.name + "_0.png")).string());

    std::ostringstream f;
    f << "info face=\"" << painter_.familyName() << "\" size=" << recipe.size
      << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1 outline="
      << ow << "\n";
    f << "common lineHeight=" << lineH << " base=" << base << " scaleW=" << pageW << " scaleH=" << pageH
      << " pages=1 packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n";
    f << "page id=0 file=\"" << recipe.name << "_0.png\"\n";
    f << "chars count=" << entries.size() << "\n";
    for (auto& e : entries) {
        // A glyph without pixels has no place on the page, so its rectangle is written as zeros
        // and only its advance counts. For the others yoffset runs from the line's top: base 26
        // and top 20 give 6.
        bool blank = e.g.image.empty();
        f << "char id=" << uint32_t(e.cp) << " x=" << (blank ? 0 : e.x) << " y=" << (blank ? 0 : e.y)
          << " width=" << (blank ? 0 : e.g.image.width()) << " height=" << (blank ? 0 : e.g.image.height())
          << " xoffset=" << (blank ? 0 : e.g.left) << " yoffset=" << (blank ? 0 : base - e.g.top)
          << " xadvance=" << e.g.advance << " page=0 chnl=15\n";
    }
    f << "kernings count=0\n";
    std::ofstream out(fontDir / (recipe.name + ".fnt"), std::ios::binary);
    out << f.str();
    if (!out) throw std::runtime_error("cannot write font " + recipe.name);
    return missing;
}
