/*
 * Tiles a texture over an animated width and height, drawing nothing while no texture is set; both
 * constructors pass the sprite to the two sizes through placeOf().
 */
#include "engine/render/PatternSprite.h"

namespace engine {

PatternSprite::PatternSprite() {
    width.placeOf(this);
    height.placeOf(this);
}

PatternSprite::PatternSprite(std::shared_ptr<Texture> tex, double w, double h)
    : texture(*this, std::move(tex)), width(w), height(h) {
    width.placeOf(this);
    height.placeOf(this);
}

void PatternSprite::draw(Graphics& g) {
    if (texture) g.drawPattern(*texture, 0, 0, static_cast<float>(width.get()), static_cast<float>(height.get()));
}

void PatternSprite::onUpdate(double dt) {
    Sprite::onUpdate(dt);
    width.update(dt);
    height.update(dt);
}

}  // namespace engine
