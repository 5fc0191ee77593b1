#pragma once
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

// Colouring of rasterised text: a vertical gradient fill with an optional outline.
struct TextStyle {
    Rgba top = Rgba(255, 255, 255);
    Rgba bottom = Rgba(255, 255, 255);
    Rgba outline = Rgba(0, 0, 0, 0);
    int outlineWidth = 0;
};

// One glyph coloured by a style; the picture includes the outline margin.
struct StyledGlyph {
    Canvas image;
    int left = 0;     // pen to picture left edge
    int top = 0;      // baseline to picture top edge (positive upwards)
    int advance = 0;
};

// FreeType over the CJK font: rasterises glyphs and whole lines of text.
class TextPainter {
public:
    explicit TextPainter(const std::string& fontPath);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    bool has(char32_t cp) const;
    StyledGlyph glyph(char32_t cp, int pixelSize, const TextStyle& style);
    int ascender(int pixelSize);
    int lineHeight(int pixelSize);
    // A tight picture of a one-line text.
    Canvas text(const std::string& utf8, int pixelSize, const TextStyle& style);
    std::string familyName() const;

    static std::vector<char32_t> decode(const std::string& utf8);
    static std::string encode(char32_t cp);

private:
    void setSize(int pixelSize);
    FT_LibraryRec_* lib_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
    int size_ = 0;
};
