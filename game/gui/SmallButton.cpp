/*
 * Swaps the picture of a sprite button as the pointer enters and leaves, by pointing texture at
 * one of two skins the button owns.
 */
#include "game/gui/SmallButton.h"

#include "engine/core/Entity.h"

SmallButton::SmallButton(std::unique_ptr<engine::ImageSprite> up, std::unique_ptr<engine::ImageSprite> down)
    : upSkin(std::move(up)), downSkin(std::move(down)), texture(upSkin.get()) {}

void SmallButton::onAdded() {
    area_ = &owner()->add<engine::PointerArea>();
    area_->over.connect(scope(), [this] { onPointerOver(); });
    area_->out.connect(scope(), [this] { onPointerOut(); });
}

void SmallButton::onPointerOver() {
    // Without a down skin the current picture stays. texture only borrows, so a skin being shown
    // must outlive its use here.
    if (downSkin) texture = downSkin.get();
    pictureChanged();
}

void SmallButton::onPointerOut() {
    texture = upSkin.get();
    pictureChanged();
}

float SmallButton::naturalWidth() const { return texture ? texture->naturalWidth() : 0.f; }

float SmallButton::naturalHeight() const { return texture ? texture->naturalHeight() : 0.f; }

void SmallButton::draw(engine::Graphics& g) {
    if (texture) texture->draw(g);
}
