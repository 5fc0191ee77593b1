/*
 * Setters only store a value and mark the layout stale; layout() rebuilds it at the next draw or
 * size query, so several changes in a row cost one layout.
 */
#include "engine/render/TextSprite.h"

namespace engine {

TextSprite::TextSprite(std::shared_ptr<BitmapFont> font, std::string text, TextLayoutOptions options)
    : font_(std::move(font)), text_(std::move(text)), options_(options) {}

void TextSprite::setFont(std::shared_ptr<BitmapFont> font) {
    font_ = std::move(font);
    relayout();
}

void TextSprite::setText(std::string text) {
    // Equal text keeps the cached layout and reports no picture change, so a caller may set the
    // same string every frame.
    if (text == text_) return;
    text_ = std::move(text);
    relayout();
}

void TextSprite::setOptions(const TextLayoutOptions& options) {
    options_ = options;
    relayout();
}

void TextSprite::setAlign(TextAlign align) {
    options_.align = align;
    relayout();
}

void TextSprite::setWrapWidth(float width) {
    options_.wrapWidth = width;
    relayout();
}

void TextSprite::setLetterSpacing(float spacing) {
    options_.letterSpacing = spacing;
    relayout();
}

void TextSprite::setLineSpacing(float spacing) {
    options_.lineSpacing = spacing;
    relayout();
}

const TextLayout& TextSprite::layout() const {
    if (dirty_) {
        // Without a font the result is a default TextLayout, and draw() skips drawing.
        layout_ = font_ ? font_->layout(text_, options_) : TextLayout{};
        dirty_ = false;
    }
    return layout_;
}

void TextSprite::draw(Graphics& g) {
    if (font_) font_->draw(g, layout());
}

}  // namespace engine
