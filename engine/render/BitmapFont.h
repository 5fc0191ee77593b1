#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Graphics.h"
#include "engine/render/TextAlign.h"

namespace engine {

// One character of a bitmap font, in its page's pixels.
struct Glyph {
    std::uint32_t id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
};

struct TextLayoutOptions {
    TextAlign align = TextAlign::Left;
    float wrapWidth = 0;      // 0 or less: no wrapping
    float letterSpacing = 0;  // extra space between characters of a line
    float lineSpacing = 0;    // extra space between lines
};

// Text laid out in pixels from (0, 0): each glyph's box and the overall size.
struct TextLayout {
    struct Placed {
        const Glyph* glyph;
        float x, y;
    };
    std::vector<Placed> glyphs;
    std::vector<float> lineWidths;
    float width = 0, height = 0;
};

// An AngelCode BMFont in its text format (.fnt) with its page images.
class BitmapFont {
public:
    // Page file name (as the .fnt gives it) to texture; null when missing.
    using PageLoader = std::function<std::shared_ptr<Texture>(const std::string& file)>;

    // Throws std::runtime_error naming the font (and line) when the text is malformed
    // or a page is missing.
    static std::shared_ptr<BitmapFont> parse(const std::string& name, const std::string& text,
                                             const PageLoader& loadPage);

    const std::string& name() const { return name_; }
    const std::string& face() const { return face_; }
    int size() const { return size_; }
    int lineHeight() const { return lineHeight_; }
    int base() const { return base_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    const std::shared_ptr<Texture>& page(int index) const { return pages_.at(index); }
    const std::string& pageFile(int index) const { return pageFiles_.at(index); }

    const Glyph* glyph(std::uint32_t id) const;
    int kerning(std::uint32_t first, std::uint32_t second) const;

    // Lines break at "\n" and, with a wrap width, before a word (or a CJK
    // character) that would pass it; a word longer than the width breaks
    // between characters. Lines align in the wrap width, or without one in
    // the widest line. The size is the widest line (the wrap width for
    // centred or right-aligned wrapped text) by the lines' height.
    TextLayout layout(const std::string& utf8, const TextLayoutOptions& options = {}) const;
    void draw(Graphics& g, const TextLayout& layout) const;

private:
    std::string name_, face_;
    int size_ = 0, lineHeight_ = 0, base_ = 0;
    std::vector<std::shared_ptr<Texture>> pages_;
    std::vector<std::string> pageFiles_;
    std::unordered_map<std::uint32_t, Glyph> glyphs_;
    std::unordered_map<std::uint64_t, int> kerning_;
};

// Decodes UTF-8; a malformed byte reads as U+FFFD.
std::vector<std::uint32_t> decodeUtf8(const std::string& text);

}  // namespace engine
