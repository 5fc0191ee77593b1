#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "engine/core/Bitmap.h"
#include "engine/render/TextAlign.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct TextFormat {
    std::string font;  // a font file, or empty (or any other name) for the default CJK font
    int size = 12;
    std::uint32_t color = 0;  // 24-bit RGB
    bool bold = false;
    bool italic = false;
    TextAlign align = TextAlign::Left;
    int leading = 0;  // extra pixels between lines
};

// The system text engine: SDL2_ttf over an installed CJK font. Draws a
// string into a transparent bitmap, one line per "\n", each line aligned in
// the widest.
class SystemText {
public:
    // fontPath empty: the SG_TEXT_FONT setting, else fontconfig's
    // "WenQuanYi Micro Hei", else the Debian path of that font.
    explicit SystemText(std::string fontPath = {});
    ~SystemText();
    SystemText(const SystemText&) = delete;
    SystemText& operator=(const SystemText&) = delete;

    // The process-wide engine (made on first use).
    static SystemText& shared();
    static std::string findDefaultFont();

    // Nothing for an empty text (or one of blank lines only). Throws
    // std::runtime_error naming the font file when it cannot be opened.
    std::optional<Bitmap> render(const std::string& text, const TextFormat& format);
    const std::string& defaultFont() const { return default_; }

private:
    TTF_Font* font(const TextFormat& format);

    std::string default_;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
    bool ttfStarted_ = false;
};

}  // namespace engine
