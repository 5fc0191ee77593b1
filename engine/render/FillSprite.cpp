/*
 * Draws a solid rectangle, masking the colour to 24 bits again because color can be assigned
 * directly, and advances the animated size after the base sprite's update.
 */
#include "engine/render/FillSprite.h"

namespace engine {

FillSprite::FillSprite(std::uint32_t rgb, double w, double h) : color(*this, rgb & 0xFFFFFF), width(w), height(h) {
    width.placeOf(this);
    height.placeOf(this);
}

void FillSprite::draw(Graphics& g) {
    g.fillRect(color & 0xFFFFFF, 0, 0, static_cast<float>(width.get()), static_cast<float>(height.get()));
}

void FillSprite::onUpdate(double dt) {
    Sprite::onUpdate(dt);
    width.update(dt);
    height.update(dt);
}

}  // namespace engine
