#pragma once

#include <memory>

#include "engine/core/AnimValue.h"
#include "engine/core/Sprite.h"

// A bar tiling a texture less its leftmost and rightmost pixel column over an
// animatable width and height.
class MyPatternSprite : public engine::Sprite {
public:
    // A negative width or height means the given texture's full size. Throws
    // std::invalid_argument for a null texture.
    explicit MyPatternSprite(std::shared_ptr<engine::Texture> texture, double width = -1, double height = -1);

    MyPatternSprite& setSize(double w, double h);

    float naturalWidth() const override { return static_cast<float>(width.get()); }
    float naturalHeight() const override { return static_cast<float>(height.get()); }
    void draw(engine::Graphics& g) override;
    bool keepsPicture() const override { return true; }
    void onUpdate(double dt) override;

    engine::DrawnPtr<engine::Texture> texture{*this};  // the trimmed texture
    engine::AnimValue width, height;
};
