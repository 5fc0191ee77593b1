#pragma once

#include <array>
#include <memory>
#include <optional>

#include "engine/core/AnimValue.h"
#include "engine/render/ImageSprite.h"

// A nine-slice panel: the source texture cut around a centre rectangle and
// rendered at any size with edges and centre tiled, never stretched (below
// the size of its fixed edges the whole drawing is scaled down).
class ScaleImage : public engine::ImageSprite {
public:
    // No rectangle: (1, 1, width - 2, height - 2).
    explicit ScaleImage(std::shared_ptr<engine::Texture> texture, std::optional<engine::Rect> rect = std::nullopt);
    ~ScaleImage() override;

    // Clamps the rectangle into the texture, cuts the nine pieces, re-renders.
    void set9GridRect(engine::Rect rect);
    // Whole pixels; re-renders only when the whole-pixel size changes.
    ScaleImage& setSize(double w, double h);
    // The panel is resized (the sprite itself is not scaled).
    ScaleImage& setScale(double s);
    ScaleImage& setScaleXY(double sx, double sy);
    // Renders at w x h; 0 for either keeps the previous picture.
    void resizeImage(int w, int h);

    float naturalWidth() const override { return static_cast<float>(width.get()); }
    float naturalHeight() const override { return static_cast<float>(height.get()); }
    void draw(engine::Graphics& g) override;
    // Its picture changes only when it is laid out again, and says so.
    bool keepsPicture() const override { return true; }
    void onUpdate(double dt) override;
    void onRemoved() override;

    engine::Rect scRect;
    // Rows top, middle, bottom; columns left, middle, right.
    std::array<std::array<std::shared_ptr<engine::Texture>, 3>, 3> textureArr;
    engine::AnimValue width, height;
    std::shared_ptr<engine::Texture> image;

private:
    int shownW_ = 0, shownH_ = 0;  // whole-pixel size last laid out
};
