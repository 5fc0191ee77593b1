#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Sprite.h"

// A text drawn by the system text engine into a texture of its own. Redrawn
// only by its setters (the text setter only when the text changes).
class Label : public engine::Sprite {
public:
    Label() = default;
    ~Label() override;

    // Same text: nothing. Empty text: stored, the last picture stays.
    void set_text(const std::string& s);
    void set_textColor(std::uint32_t rgb);
    void set_size(int n);
    void set_leading(int n);
    void set_autoSize(bool b);
    // Draws the text now with the current format.
    void RedrawText();

    int get_width() const { return txtWidth; }
    float naturalWidth() const override { return static_cast<float>(txtWidth); }
    float naturalHeight() const override { return static_cast<float>(txtHeight); }
    void draw(engine::Graphics& g) override;
    void onRemoved() override;

    std::string text;
    int size = 12;
    std::uint32_t textColor = 0;
    std::string font;   // empty: the engine's default font
    bool bold = false;
    bool italic = false;
    std::string align;  // "left", "center", "right"; empty: left
    int leading = 0;
    bool autoSize = true;
    std::shared_ptr<engine::Texture> texture;
    int txtWidth = 0, txtHeight = 0;
};
