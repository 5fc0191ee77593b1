/*
 * A sprite that keeps its text, font and options together with a cached layout made from them.
 * Size queries and drawing both go through layout(), so they agree on the same measurements.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/core/Sprite.h"
#include "engine/render/BitmapFont.h"

namespace engine {

// Bitmap-font text from the local origin; laid out again when text, font or
// options change.
class TextSprite : public Sprite {
public:
    TextSprite() = default;
    TextSprite(std::shared_ptr<BitmapFont> font, std::string text = {}, TextLayoutOptions options = {});

    void setFont(std::shared_ptr<BitmapFont> font);
    void setText(std::string text);
    void setOptions(const TextLayoutOptions& options);
    void setAlign(TextAlign align);
    void setWrapWidth(float width);
    void setLetterSpacing(float spacing);
    void setLineSpacing(float spacing);

    const std::shared_ptr<BitmapFont>& font() const { return font_; }
    const std::string& text() const { return text_; }
    const TextLayoutOptions& options() const { return options_; }
    const TextLayout& layout() const;

    // May run the layout, though const, when something changed since the last query.
    float naturalWidth() const override { return layout().width; }
    float naturalHeight() const override { return layout().height; }
    void draw(Graphics& g) override;
    bool keepsPicture() const override { return true; }

private:
    // Any new setter that affects the text's look must end here: the flag renews the layout, and
    // pictureChanged() reports the change to the Sprite base.
    void relayout() {
        dirty_ = true;
        pictureChanged();
    }
    std::shared_ptr<BitmapFont> font_;
    std::string text_;
    TextLayoutOptions options_;
    mutable TextLayout layout_;
    // Starts true so the first query lays out whatever the constructor was given.
    mutable bool dirty_ = true;
};

}  // namespace engine
