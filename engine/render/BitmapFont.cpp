/*
 * Turns a text font description and its page images into a font, then lays out and draws UTF-8
 * text with it. parse() splits each line into a tag and fields, checks them, and loads the pages
 * once the whole description has passed. layout() decodes the text, places glyphs line by line and
 * shifts the lines for alignment; draw() copies the placed glyphs from their pages. A layout
 * points at the font's own glyphs, so the font must outlive it.
 */
#include "engine/render/BitmapFont.h"

#include <charconv>
#include <cstddef>
#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {

std::vector<std::uint32_t> decodeUtf8(const std::string& text) {
    std::vector<std::uint32_t> out;
    // A code point takes at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        // Stays 0 for a byte that cannot start a sequence, such as a stray continuation byte, and
        // the check below then fails.
        int len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        }
        bool ok = len > 0 && i + len <= n;
        // Each continuation byte adds six bits: E4 BD A0 starts as 0x4, becomes 0x13D and ends as
        // 0x4F60.
        for (int k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skip one byte, not the expected length, so that a good character right after a
            // broken sequence is still read. E4 followed by "A" gives U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

namespace {

using Fields = std::map<std::string, std::string>;

// Enough of a page file name to find it.
constexpr std::size_t kFileShown = 64;

// Carries only the message; parse() catches it and rethrows a std::runtime_error with the font's
// name and, where known, the line number.
struct ParseError {
    std::string message;
};

// "tag key=value key="quoted value" ..."
std::string splitLine(const std::string& line, Fields& fields) {
    // The caller reuses one map for all lines, so fields of the line before must go.
    fields.clear();
    std::size_t i = 0;
    const std::size_t n = line.size();
    auto skipBlank = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipBlank();
    const std::size_t tagStart = i;
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    // Empty for a blank line, which parse() skips.
    std::string tag = line.substr(tagStart, i - tagStart);
    for (;;) {
        skipBlank();
        if (i >= n) break;
        const std::size_t keyStart = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        std::string key = line.substr(keyStart, i - keyStart);
        if (i >= n || line[i] != '=') throw ParseError{"expected key=value, got \"" + excerpt(key) + "\""};
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            // The next quote ends the value: there is no escape, but blanks inside are kept, so
            // face="My Font" gives My Font.
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos) throw ParseError{"unterminated quote in " + excerpt(key)};
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const std::size_t valueStart = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        // A key given twice on a line keeps its last value.
        fields[key] = value;
    }
    return tag;
}

// The fallback stands in for a missing key only; a value that is present but malformed throws even
// when the field is optional.
long long number(const Fields& f, const std::string& key, bool required, long long fallback = 0) {
    auto it = f.find(key);
    if (it == f.end()) {
        if (required) throw ParseError{"missing " + key};
        return fallback;
    }
    long long v = 0;
    const char* b = it->second.data();
    const char* e = b + it->second.size();
    auto [p, ec] = std::from_chars(b, e, v);
    // Requiring p to reach the end rejects "12px" as well as an empty value. The limit of a
    // thousand million either way lets toInt() convert without loss and leaves the result safe to
    // negate.
    if (ec != std::errc() || p != e || v < -1000000000LL || v > 1000000000LL)
        throw ParseError{"bad number " + key + "=\"" + excerpt(it->second) + "\""};
    return v;
}

// Relies on number() having checked the range.
int toInt(long long v) { return static_cast<int>(v); }

bool breaksAnywhere(std::uint32_t cp) {
    // CJK scripts and full-width forms break between any two characters.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFFEF) || cp >= 0x20000;
}

// The ideographic space 0x3000 also lies in the first range of breaksAnywhere(), so layout() has
// to test for a space before it looks for words.
bool isSpace(std::uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

}  // namespace

// Returns a complete font or throws std::runtime_error for a bad description or a missing page;
// the font is handed out only at the end, so a caller does not see a half-read one.
std::shared_ptr<BitmapFont> BitmapFont::parse(const std::string& name, const std::string& text,
                                              const PageLoader& loadPage) {
    auto font = std::make_shared<BitmapFont>();
    font->name_ = name;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool common = false;
    // -1 stands for a page count that was not given, which skips the comparison below.
    int declaredPages = -1;
    std::map<int, std::string> pageFiles;
    // Glyphs wait here with their line numbers, because a char line may come before the page it
    // names and can be checked only after the whole text is read.
    std::vector<std::pair<int, Glyph>> glyphLines;
    try {
        Fields f;
        while (std::getline(in, line)) {
            ++lineNo;
            const std::string tag = splitLine(line, f);
            if (tag.empty()) continue;
            if (tag == "info") {
                if (auto it = f.find("face"); it != f.end()) font->face_ = it->second;
                font->size_ = toInt(number(f, "size", false));
                if (font->size_ < 0) font->size_ = -font->size_;  // negative means "match char height"
            } else if (tag == "common") {
                font->lineHeight_ = toInt(number(f, "lineHeight", true));
                font->base_ = toInt(number(f, "base", false));
                declaredPages = toInt(number(f, "pages", false, -1));
                if (font->lineHeight_ <= 0) throw ParseError{"lineHeight must be above 0"};
                common = true;
            } else if (tag == "page") {
                const int id = toInt(number(f, "id", true));
                auto it = f.find("file");
                if (it == f.end() || it->second.empty()) throw ParseError{"page without a file"};
                if (id < 0 || id > 255) throw ParseError{"bad page id " + std::to_string(id)};
                // emplace() does not overwrite, so a repeated id shows up as a failed insertion.
                if (!pageFiles.emplace(id, it->second).second)
                    throw ParseError{"page " + std::to_string(id) + " given twice"};
            } else if (tag == "char") {
                Glyph g;
                const long long id = number(f, "id", true);
                if (id < 0 || id > 0x10FFFF) throw ParseError{"bad char id " + std::to_string(id)};
                g.id = static_cast<std::uint32_t>(id);
                g.x = toInt(number(f, "x", true));
                g.y = toInt(number(f, "y", true));
                g.width = toInt(number(f, "width", true));
                g.height = toInt(number(f, "height", true));
                g.xoffset = toInt(number(f, "xoffset", true));
                g.yoffset = toInt(number(f, "yoffset", true));
                g.xadvance = toInt(number(f, "xadvance", true));
                g.page = toInt(number(f, "page", false));
                if (g.x < 0 || g.y < 0 || g.width < 0 || g.height < 0)
                    throw ParseError{"char " + std::to_string(id) + " has a negative rectangle"};
                glyphLines.emplace_back(lineNo, g);
            } else if (tag == "kerning") {
                const long long a = number(f, "first", true), b = number(f, "second", true);
                if (a < 0 || b < 0) throw ParseError{"bad kerning pair"};
                const int amount = toInt(number(f, "amount", true));
                // The pair is packed into one key, first in the upper 32 bits and second in the
                // lower; kerning() must build it the same way. Both are at most a thousand million
                // here, so neither spills into the other.
                font->kerning_[(static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint64_t>(b)] = amount;
            } else if (tag != "chars" && tag != "kernings") {
                // The chars and kernings lines are accepted but their fields are not used; the
                // entries themselves are what counts.
                throw ParseError{"unknown line \"" + excerpt(tag) + "\""};
            }
        }
        // The checks from here on concern the whole text, and 0 leaves the line number out of the
        // message.
        lineNo = 0;
        if (!common) throw ParseError{"no common line"};
        if (pageFiles.empty()) throw ParseError{"no page"};
        // The ids are distinct, so finding 0 to n-1 among n of them proves there is no gap. Pages
        // 0 and 2 alone fail at 1.
        for (int i = 0; i < static_cast<int>(pageFiles.size()); ++i)
            if (!pageFiles.count(i)) throw ParseError{"page " + std::to_string(i) + " is missing"};
        if (declaredPages >= 0 && declaredPages != static_cast<int>(pageFiles.size()))
            throw ParseError{"common says " + std::to_string(declaredPages) + " pages, the file has " +
                             std::to_string(pageFiles.size())};
        for (auto& [at, g] : glyphLines) {
            if (g.page < 0 || g.page >= static_cast<int>(pageFiles.size())) {
                // Brings back the line of the char, so the message points to it.
                lineNo = at;
                throw ParseError{"char " + std::to_string(g.id) + " on missing page " + std::to_string(g.page)};
            }
            // When an id is given twice, the later line wins.
            font->glyphs_[g.id] = g;
        }
    } catch (const ParseError& e) {
        throw std::runtime_error("bitmap font " + name + (lineNo ? ", line " + std::to_string(lineNo) : "") + ": " +
                                 e.message);
    }

    // The map goes through ids in rising order and they have no gaps, so page i lands at
    // pages_[i], where draw() looks it up.
    for (auto& [id, file] : pageFiles) {
        std::shared_ptr<Texture> tex;
        try {
            // Without a loader the page counts as missing and the check below throws.
            tex = loadPage ? loadPage(file) : nullptr;
        } catch (const std::exception& e) {
            throw std::runtime_error("bitmap font " + name + ": page \"" + excerpt(file, kFileShown) + "\": " + e.what());
        }
        if (!tex)
            throw std::runtime_error("bitmap font " + name + ": page image \"" + excerpt(file, kFileShown) +
                                     "\" is missing");
        font->pages_.push_back(std::move(tex));
        font->pageFiles_.push_back(file);
    }
    return font;
}

const Glyph* BitmapFont::glyph(std::uint32_t id) const {
    auto it = glyphs_.find(id);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::kerning(std::uint32_t first, std::uint32_t second) const {
    // Saves a lookup per character for fonts without kerning.
    if (kerning_.empty()) return 0;
    auto it = kerning_.find((static_cast<std::uint64_t>(first) << 32) | second);
    return it == kerning_.end() ? 0 : it->second;
}

TextLayout BitmapFont::layout(const std::string& utf8, const TextLayoutOptions& o) const {
    TextLayout out;
    // Empty text yields no line at all, whereas a single newline yields two empty ones.
    if (utf8.empty()) return out;
    const std::vector<std::uint32_t> cps = decodeUtf8(utf8);
    // 0 or less turns wrapping off.
    const float wrap = o.wrapWidth > 0 ? o.wrapWidth : 0;
    const float step = static_cast<float>(lineHeight_) + o.lineSpacing;

    // Index in out.glyphs where each line begins; the alignment step uses it to find the glyphs of
    // a line.
    std::vector<std::size_t> lineStart{0};
    float pen = 0, inkWidth = 0;  // inkWidth: the line's width without trailing spaces
    std::uint32_t prev = 0;
    bool empty = true;       // nothing on the line yet
    bool wrapped = false;    // the line began at a wrap: its leading spaces go
    // Widths are pushed when a line ends, so their count is the index of the line being filled.
    auto y = [&] { return static_cast<float>(out.lineWidths.size()) * step; };
    auto newLine = [&](bool byWrap) {
        out.lineWidths.push_back(inkWidth);
        lineStart.push_back(out.glyphs.size());
        pen = inkWidth = 0;
        // Kerning and letter spacing do not reach across a line break.
        prev = 0;
        empty = true;
        wrapped = byWrap;
    };
    // Where the pen ends after cp, without placing it.
    auto advance = [&](std::uint32_t cp, float at, std::uint32_t before, bool first) {
        const Glyph* g = glyph(cp);
        // A character the font lacks takes no room, just as place() skips it.
        if (!g) return at;
        float x = at;
        if (!first) x += o.letterSpacing + static_cast<float>(kerning(before, cp));
        return x + static_cast<float>(g->xadvance);
    };
    // Puts a glyph at the pen and moves the pen on. With the pen at 10, letter spacing 1, kerning
    // -2, xoffset 1 and xadvance 8, the glyph goes to 10 and the pen to 17. A character without a
    // glyph leaves prev alone, so its neighbours kern as if they were adjacent.
    auto place = [&](std::uint32_t cp) {
        const Glyph* g = glyph(cp);
        if (!g) return;
        float x = pen;
        if (!empty) x += o.letterSpacing + static_cast<float>(kerning(prev, cp));
        out.glyphs.push_back({g, x + static_cast<float>(g->xoffset), y() + static_cast<float>(g->yoffset)});
        pen = x + static_cast<float>(g->xadvance);
        // Spaces move the pen but not the ink width, so trailing ones do not count in alignment; a
        // later word takes them in.
        if (!isSpace(cp)) inkWidth = pen;
        prev = cp;
        empty = false;
    };

    std::size_t i = 0;
    while (i < cps.size()) {
        const std::uint32_t cp = cps[i];
        if (cp == '\n') {
            newLine(false);
            ++i;
            continue;
        }
        // Dropped, so that "\r\n" makes one line break.
        if (cp == '\r') {
            ++i;
            continue;
        }
        if (isSpace(cp)) {
            // Spaces are dropped at the start of a wrapped line but kept at the start of the text
            // or after a newline, where they indent.
            if (!(wrapped && empty)) place(cp);
            ++i;
            continue;
        }
        // A word: a run of letters, or one CJK character.
        std::size_t end = i + 1;
        if (!breaksAnywhere(cp))
            while (end < cps.size() && cps[end] != '\n' && cps[end] != '\r' && !isSpace(cps[end]) &&
                   !breaksAnywhere(cps[end]))
                ++end;
        if (wrap > 0) {
            // Measures the word with the same steps as place() but puts nothing down; the two must
            // agree or lines would break in the wrong spot.
            auto wordEnd = [&](float at, std::uint32_t before, bool first) {
                for (std::size_t k = i; k < end; ++k) {
                    at = advance(cps[k], at, before, first);
                    if (glyph(cps[k])) {
                        before = cps[k];
                        first = false;
                    }
                }
                return at;
            };
            // With a wrap of 100 and the pen at 65 after a space, a word 40 wide would end at 105
            // and moves to a new line; one 35 wide ends at exactly 100 and stays. A line holding
            // only spaces is not broken, which would leave a blank line above the word.
            if (inkWidth > 0 && wordEnd(pen, prev, empty) > wrap) newLine(true);
            // Measured from the start of a fresh line, so this holds only for a word that no line
            // can take whole.
            if (wordEnd(0, 0, true) > wrap) {
                // Longer than a line: break between its characters.
                for (std::size_t k = i; k < end; ++k) {
                    // A line takes at least one glyph before it may break, so a glyph wider than
                    // the wrap width stands alone and makes no blank lines.
                    if (!empty && advance(cps[k], pen, prev, empty) > wrap) newLine(true);
                    place(cps[k]);
                }
                i = end;
                continue;
            }
        }
        for (std::size_t k = i; k < end; ++k) place(cps[k]);
        i = end;
    }
    // The last line has no break to close it. After this there is one width for each entry of
    // lineStart, and text ending in a newline has an empty last line.
    out.lineWidths.push_back(inkWidth);

    float widest = 0;
    for (float w : out.lineWidths) widest = std::max(widest, w);
    // Left-aligned text is as wide as its widest line; centred and right-aligned text fills the
    // wrap width if there is one.
    const float box = (wrap > 0 && o.align != TextAlign::Left) ? wrap : widest;
    if (o.align != TextAlign::Left) {
        const float f = o.align == TextAlign::Center ? 0.5f : 1.f;
        for (std::size_t l = 0; l < out.lineWidths.size(); ++l) {
            // In a box of 200 a line of 120 moves by 40 when centred and by 80 when aligned right.
            const float shift = (box - out.lineWidths[l]) * f;
            const std::size_t endGlyph = l + 1 < lineStart.size() ? lineStart[l + 1] : out.glyphs.size();
            for (std::size_t k = lineStart[l]; k < endGlyph; ++k) out.glyphs[k].x += shift;
        }
    }
    out.width = box;
    const auto lines = static_cast<float>(out.lineWidths.size());
    // Spacing counts between lines only: three lines of height 20 with spacing 4 make 68. A
    // strongly negative spacing stops at 0.
    out.height = std::max(0.f, lines * static_cast<float>(lineHeight_) + (lines - 1) * o.lineSpacing);
    return out;
}

void BitmapFont::draw(Graphics& g, const TextLayout& layout) const {
    for (const auto& p : layout.glyphs) {
        const Glyph& gl = *p.glyph;
        // Glyphs without an area, as spaces often are, only moved the pen in layout().
        if (gl.width <= 0 || gl.height <= 0) continue;
        // The page needs no check here, since parse() refuses a glyph whose page does not exist.
        g.drawSubTexture(*pages_[gl.page], p.x, p.y, static_cast<float>(gl.x), static_cast<float>(gl.y),
                         static_cast<float>(gl.width), static_cast<float>(gl.height));
    }
}

}  // namespace engine
