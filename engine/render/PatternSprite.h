#pragma once

#include <memory>

#include "engine/core/Sprite.h"

namespace engine {

// A texture repeated from the local origin over width x height, the last
// tiles cut at the edges.
class PatternSprite : public Sprite {
public:
    PatternSprite();
    PatternSprite(std::shared_ptr<Texture> texture, double width, double height);

    DrawnPtr<Texture> texture{*this};
    AnimValue width, height;

    float naturalWidth() const override { return static_cast<float>(width.get()); }
    float naturalHeight() const override { return static_cast<float>(height.get()); }
    void draw(Graphics& g) override;
    bool keepsPicture() const override { return true; }
    bool pictureBounds(Rect& out) const override {
        out = {0, 0, naturalWidth(), naturalHeight()};
        return true;
    }
    void onUpdate(double dt) override;
};

}  // namespace engine
