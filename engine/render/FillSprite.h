/*
 * Describes a sprite that is just a coloured rectangle; its animated width and height serve as
 * natural size, picture bounds and drawn area, so the three agree.
 */
#pragma once

#include <cstdint>

#include "engine/core/Sprite.h"

namespace engine {

// A solid rectangle of 24-bit RGB colour from the local origin.
class FillSprite : public Sprite {
public:
    FillSprite(std::uint32_t rgb = 0, double width = 0, double height = 0);

    Drawn<std::uint32_t> color;
    AnimValue width, height;

    float naturalWidth() const override { return static_cast<float>(width.get()); }
    float naturalHeight() const override { return static_cast<float>(height.get()); }
    void draw(Graphics& g) override;
    // The picture depends on the colour and the size alone.
    bool keepsPicture() const override { return true; }
    bool pictureBounds(Rect& out) const override {
        out = {0, 0, naturalWidth(), naturalHeight()};
        return true;
    }
    void onUpdate(double dt) override;
};

}  // namespace engine
