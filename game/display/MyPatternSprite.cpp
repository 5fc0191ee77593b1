#include "game/display/MyPatternSprite.h"

#include <stdexcept>

#include "engine/render/SubTexture.h"

MyPatternSprite::MyPatternSprite(std::shared_ptr<engine::Texture> tex, double w, double h) {
    if (!tex) throw std::invalid_argument("MyPatternSprite needs a texture");
    // Its size is part of what it draws.
    width.placeOf(this);
    height.placeOf(this);
    width.set(w < 0 ? tex->width() : w);
    height.set(h < 0 ? tex->height() : h);
    // Leave out the outer columns, which bleed at the seams when tiled.
    const int tw = tex->width() - 2;
    if (tw > 0) texture = engine::SubTexture::make(tex, 1, 0, tw, tex->height());
}

MyPatternSprite& MyPatternSprite::setSize(double w, double h) {
    width.set(w);
    height.set(h);
    return *this;
}

void MyPatternSprite::draw(engine::Graphics& g) {
    // An empty tile would never cover anything.
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return;
    const double w = width.get(), h = height.get();
    // The negated form turns away NaN as well as zero and negative sizes.
    if (!(w > 0) || !(h > 0)) return;
    g.drawPattern(*texture, 0, 0, static_cast<float>(w), static_cast<float>(h));
}

void MyPatternSprite::onUpdate(double dt) {
    Sprite::onUpdate(dt);
    // Without these two calls an animation started on width or height would not move.
    width.update(dt);
    height.update(dt);
}
