#pragma once
#include <filesystem>
#include <set>
#include <string>

#include "tools/assetgen/TextPainter.h"

struct FontRecipe {
    std::string name;  // file name below fonts/
    int size = 24;
    TextStyle style;
    std::set<char32_t> chars;
};

// Writes one bitmap font in the AngelCode BMFont text format: fonts/F.fnt and its page fonts/F_0.png.
class FontWriter {
public:
    explicit FontWriter(TextPainter& painter) : painter_(painter) {}
    // Returns the characters the CJK font has no glyph for (left out of the font).
    std::set<char32_t> write(const FontRecipe& recipe, const std::filesystem::path& fontDir);

private:
    TextPainter& painter_;
};
