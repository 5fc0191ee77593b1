/*
 * Turns UTF-8 text into one bitmap with SDL_ttf. For each render, font finds or opens the face
 * that the format asks for, then the text is split into lines, each line is drawn to its own
 * surface, and the surfaces are laid into the bitmap by alignment and leading. SDL_ttf starts with
 * the first font request, and opened fonts stay cached until the destructor closes them. Failures
 * to start, open or draw throw.
 */
#include "engine/render/SystemText.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr const char* kDebianFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// The error code overload makes a path that cannot be examined count as no file instead of
// throwing.
bool isFile(const std::string& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

std::string fontconfigMatch() {
    // A configuration of our own, gone when the answer is in: nothing of
    // fontconfig stays behind for the rest of the run.
    std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcInitLoadConfigAndFonts(), FcConfigDestroy);
    if (!config) return {};
    using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei")), FcPatternDestroy);
    if (!pattern) return {};
    // Configuration rules and then defaults complete the pattern, so both come before the match.
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(config.get(), pattern.get(), &result), FcPatternDestroy);
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return {};
    // The string belongs to the match, so it is copied out before the match is destroyed.
    return reinterpret_cast<const char*>(file);
}

}  // namespace

// The last return may name a file that does not exist; that shows only when font tries to open it.
std::string SystemText::findDefaultFont() {
    if (const char* s = std::getenv("SG_TEXT_FONT"); s && isFile(s)) return s;
    // fontconfig falls back to any font; only a CJK one will do.
    const std::string matched = fontconfigMatch();
    if (isFile(matched) && matched.find("wqy") != std::string::npos) return matched;
    if (isFile(kDebianFont)) return kDebianFont;
    if (isFile(matched)) return matched;
    return kDebianFont;
}

SystemText::SystemText(std::string fontPath) : default_(fontPath.empty() ? findDefaultFont() : std::move(fontPath)) {}

SystemText::~SystemText() {
    // Fonts must be closed before TTF_Quit.
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    if (ttfStarted_) TTF_Quit();
}

SystemText& SystemText::shared() {
    static SystemText text;
    return text;
}

TTF_Font* SystemText::font(const TextFormat& format) {
    if (!ttfStarted_) {
        if (TTF_Init() != 0) throw std::runtime_error(std::string("cannot start the text engine: ") + TTF_GetError());
        ttfStarted_ = true;
    }
    std::string path = default_;
    // A format font that is not a file falls back to the default without an error.
    if (!format.font.empty() && isFile(format.font)) path = format.font;
    const int size = std::clamp(format.size, 1, 1000);
    const int style = (format.bold ? TTF_STYLE_BOLD : 0) | (format.italic ? TTF_STYLE_ITALIC : 0);
    // Style is part of the key because it is set on the font object itself: bold and plain sharing
    // one would change each other.
    const auto key = std::make_tuple(path, size, style);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(path.c_str(), size, 0);
    if (!f) throw std::runtime_error("cannot open the font " + path + ": " + TTF_GetError());
    TTF_SetFontStyle(f, style);
    // The cache owns the font; callers must not close it.
    fonts_[key] = f;
    return f;
}

std::optional<Bitmap> SystemText::render(const std::string& text, const TextFormat& format) {
    if (text.empty()) return std::nullopt;
    TTF_Font* f = font(format);

    std::vector<std::string> lines;
    std::size_t from = 0;
    // "a\r\n\nb" gives "a", "" and "b"; a newline at the end adds an empty last line.
    for (;;) {
        const std::size_t nl = text.find('\n', from);
        std::string line = text.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (nl == std::string::npos) break;
        from = nl + 1;
    }

    const SDL_Color color{static_cast<Uint8>((format.color >> 16) & 0xFF), static_cast<Uint8>((format.color >> 8) & 0xFF),
                          static_cast<Uint8>(format.color & 0xFF), 255};
    using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
    std::vector<SurfacePtr> rendered;
    int width = 0;
    for (const auto& line : lines) {
        if (line.empty()) {
            // A null entry keeps rendered in step with lines, so a blank line still takes up its
            // height.
            rendered.emplace_back(nullptr, &SDL_FreeSurface);
            continue;
        }
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.c_str(), color);
        if (!s) throw std::runtime_error("cannot draw the text \"" + line + "\": " + TTF_GetError());
        // RGBA32 is bytes in the order R, G, B, A on any machine, which the blending below relies
        // on.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) throw std::runtime_error(std::string("cannot convert the drawn text: ") + SDL_GetError());
        width = std::max(width, rgba->w);
        rendered.emplace_back(rgba, &SDL_FreeSurface);
    }
    // Only blank lines: there is nothing to draw.
    if (width == 0) return std::nullopt;

    const int skip = TTF_FontLineSkip(f);
    const int n = static_cast<int>(lines.size());
    // Two lines with skip 20 and leading 4 need 44 rows. A strongly negative leading could bring
    // this to 0 or below, hence the floor of 1.
    const int height = std::max(1, n * skip + (n - 1) * format.leading);
    Bitmap out(width, height);
    for (int l = 0; l < n; ++l) {
        SDL_Surface* s = rendered[l].get();
        if (!s) continue;
        int x0 = 0;
        if (format.align == TextAlign::Center) x0 = (width - s->w) / 2;
        // Never negative, since width is that of the widest line.
        if (format.align == TextAlign::Right) x0 = width - s->w;
        const int y0 = l * (skip + format.leading);
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            const int ty = y0 + y;
            // Negative leading or a surface taller than the line skip can put rows outside the
            // bitmap; those are dropped.
            if (ty < 0 || ty >= height) continue;
            const auto* src = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
            for (int x = 0; x < s->w; ++x) {
                const std::uint8_t* p = src + x * 4;
                if (!p[3]) continue;
                std::uint8_t* d = out.at(x0 + x, ty);
                // Lines may overlap a little: lay the new one over.
                const unsigned a = p[3], da = d[3];
                // Colours are not premultiplied, so each is weighted by its share of the alpha and
                // divided by the total. Alpha 128 over 128 gives 128 + 128 * 127 / 255 = 191.
                const unsigned oa = a + da * (255 - a) / 255;
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<std::uint8_t>(oa ? (p[c] * a + d[c] * da * (255 - a) / 255) / oa : 0);
                d[3] = static_cast<std::uint8_t>(oa);
            }
        }
        SDL_UnlockSurface(s);
    }
    return out;
}

}  // namespace engine
