// Fuzzes the bitmap font reader: any .fnt text either reads or is refused with
// an error naming the font; a font that reads lays out and draws text without fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Backend.h"
#include "engine/render/BitmapFont.h"

namespace {

const std::string kFont = "fuzzfont";

void mustName(const std::exception& e) {
    if (std::string_view(e.what()).find(kFont) != std::string_view::npos) return;
    std::fprintf(stderr, "font error without the font's name: %s\n", e.what());
    std::abort();
}

// Every page exists except one named like a missing file.
std::shared_ptr<engine::Texture> loadPage(const std::string& file) {
    if (file == "missing.png") return nullptr;
    if (file == "broken.png") throw std::runtime_error("cannot decode");
    return std::make_shared<engine::NullTexture>(64, 32);
}

void use(const engine::BitmapFont& font, const std::string& fnt) {
    const std::string sample = "AB V\n中文 AVA wrapped text 赵云\xff\xfe end";
    const engine::TextLayoutOptions options[] = {
        {},
        {engine::TextAlign::Center, 30, 1, 2},
        {engine::TextAlign::Right, 1, -3, -5},
    };
    engine::NullGraphics g;
    for (const auto& o : options) {
        font.draw(g, font.layout(sample, o));
        // The font's own text, as odd a string as any the game may show.
        font.draw(g, font.layout(fnt.substr(0, 256), o));
    }
    for (int i = 0; i < font.pageCount(); ++i) (void)font.pageFile(i);
    (void)font.kerning('A', 'V');
    (void)font.glyph(0x4E2D);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<engine::BitmapFont> font;
    try {
        font = engine::BitmapFont::parse(kFont, text, loadPage);
    } catch (const std::runtime_error& e) {
        mustName(e);
        return 0;
    }
    use(*font, text);
    return 0;
}
