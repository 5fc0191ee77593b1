#pragma once

#include <memory>

#include "engine/core/Sprite.h"

namespace engine {

// A texture repeated from the local origin over width x height, the last
// tiles cut at the edges.
class PatternSprite : public Sprite {
public:
    PatternSprite() = default;
    PatternSprite(std::shared_ptr<Texture> texture, double width, double height);

    std::shared_ptr<Texture> texture;
    AnimValue width, height;

    float naturalWidth() const override { return static_cast<float>(width.get()); }
    float naturalHeight() const override { return static_cast<float>(height.get()); }
    void draw(Graphics& g) override;
    bool pictureBounds(Rect& out) const override {
        out = {0, 0, naturalWidth(), naturalHeight()};
        return true;
    }
    void onUpdate(double dt) override;
};

}  // namespace engine
