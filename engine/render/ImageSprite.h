#pragma once

#include <memory>
#include <typeinfo>

#include "engine/core/Sprite.h"

namespace engine {

// Shows a whole texture, or a rectangle of one, at its local origin.
class ImageSprite : public Sprite {
public:
    ImageSprite() = default;
    explicit ImageSprite(std::shared_ptr<Texture> texture);
    ImageSprite(std::shared_ptr<Texture> texture, Rect region);

    void setTexture(std::shared_ptr<Texture> texture);
    void setTexture(std::shared_ptr<Texture> texture, Rect region);
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const Rect& region() const { return region_; }

    float naturalWidth() const override { return region_.w; }
    float naturalHeight() const override { return region_.h; }
    void draw(Graphics& g) override;
    // Kinds that draw otherwise decide for themselves.
    bool keepsPicture() const override { return typeid(*this) == typeid(ImageSprite); }
    // Kinds that draw otherwise give their own bounds, or none.
    bool pictureBounds(Rect& out) const override {
        if (typeid(*this) != typeid(ImageSprite)) return false;
        out = {0, 0, region_.w, region_.h};
        return true;
    }

private:
    std::shared_ptr<Texture> texture_;
    Rect region_;
};

}  // namespace engine
