#pragma once

#include <memory>

#include "engine/core/Sprite.h"
#include "engine/render/ImageSprite.h"

// A two-skin sprite button of the battle HUD: the down skin while the
// pointer is over it, the up skin otherwise. Keys never change the skins.
class SmallButton : public engine::Sprite {
public:
    SmallButton(std::unique_ptr<engine::ImageSprite> upSkin, std::unique_ptr<engine::ImageSprite> downSkin);

    // Pointer enters / leaves the button.
    void onPointerOver();
    void onPointerOut();

    float naturalWidth() const override;
    float naturalHeight() const override;
    // The shown skin's own picture at the button's origin.
    void draw(engine::Graphics& g) override;

    std::unique_ptr<engine::ImageSprite> upSkin, downSkin;
    engine::ImageSprite* texture = nullptr;
};
