/*
 * Holds a texture and the rectangle of it to show; both constructors and the whole-texture setter
 * end in the two-argument setTexture(), which reports the picture changed.
 */
#include "engine/render/ImageSprite.h"

namespace engine {

ImageSprite::ImageSprite(std::shared_ptr<Texture> texture) { setTexture(std::move(texture)); }

ImageSprite::ImageSprite(std::shared_ptr<Texture> texture, Rect region) { setTexture(std::move(texture), region); }

void ImageSprite::setTexture(std::shared_ptr<Texture> texture) {
    Rect whole;
    // Measured before the texture is moved away below.
    if (texture) whole = Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    setTexture(std::move(texture), whole);
}

void ImageSprite::setTexture(std::shared_ptr<Texture> texture, Rect region) {
    texture_ = std::move(texture);
    // Without a texture the region is emptied, so the natural size is zero.
    region_ = texture_ ? region : Rect{};
    pictureChanged();
}

void ImageSprite::draw(Graphics& g) {
    if (texture_) g.drawSubTexture(*texture_, 0, 0, region_.x, region_.y, region_.w, region_.h);
}

}  // namespace engine
