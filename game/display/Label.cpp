/*
 * Renders a string to a bitmap and uploads it as the texture that draw shows. The setters store
 * their value and end in RedrawText, so several changes in a row render several times. Without
 * autoSize, the size left by one render fixes the size of the next.
 */
#include "game/display/Label.h"

#include <stdexcept>

#include "engine/core/App.h"
#include "engine/render/SystemText.h"
#include "engine/render/TextAlign.h"
#include "game/Main.h"

Label::~Label() = default;

void Label::set_text(const std::string& s) {
    if (s == text) return;
    text = s;
    RedrawText();
}

void Label::set_textColor(std::uint32_t rgb) {
    textColor = rgb;
    RedrawText();
}

void Label::set_size(int n) {
    size = n;
    RedrawText();
}

void Label::set_leading(int n) {
    leading = n;
    RedrawText();
}

void Label::set_autoSize(bool b) {
    autoSize = b;
    RedrawText();
}

void Label::RedrawText() {
    // Setters called before the first text therefore only store their value and need no running
    // app.
    if (text.empty()) return;
    engine::App* app = Main::app();
    if (!app) throw std::runtime_error("label \"" + text + "\": drawing text needs a running app");
    engine::TextFormat format;
    format.font = font;
    format.size = size;
    // Keeps the low 24 bits: 0xFF112233 is drawn as 0x112233.
    format.color = textColor & 0xFFFFFF;
    format.bold = bold;
    format.italic = italic;
    format.align = engine::textAlignFromName(align);
    format.leading = leading;
    std::optional<engine::Bitmap> drawn = engine::SystemText::shared().render(text, format);
    texture.reset();
    engine::Bitmap out = drawn ? std::move(*drawn) : engine::Bitmap();
    // A fixed box keeps the size of the previous picture, cutting or padding the text.
    if (!autoSize && txtWidth > 0 && txtHeight > 0 && (out.width != txtWidth || out.height != txtHeight)) {
        // For a 100 by 20 box and a 130 by 16 drawing, 100 columns and 16 rows are copied; the
        // last 4 rows stay as the new bitmap made them.
        engine::Bitmap box(txtWidth, txtHeight);
        for (int y = 0; y < txtHeight && y < out.height; ++y)
            for (int x = 0; x < txtWidth && x < out.width; ++x) {
                const std::uint8_t* p = out.at(x, y);
                std::uint8_t* q = box.at(x, y);
                q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = p[3];
            }
        out = std::move(box);
    }
    txtWidth = out.width;
    txtHeight = out.height;
    if (out.width > 0 && out.height > 0) texture = app->backend().createTexture(out);
}

void Label::draw(engine::Graphics& g) {
    if (texture) g.drawTexture(*texture, 0, 0);
}

void Label::onRemoved() { texture.reset(); }
