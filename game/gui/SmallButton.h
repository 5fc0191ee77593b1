#pragma once

#include <memory>

#include "engine/core/PointerArea.h"
#include "engine/core/Sprite.h"
#include "engine/render/ImageSprite.h"

// A two-skin sprite button of the battle HUD: the down skin while the
// pointer is over it, the up skin otherwise. Keys never change the skins.
class SmallButton : public engine::Sprite {
public:
    SmallButton(std::unique_ptr<engine::ImageSprite> upSkin, std::unique_ptr<engine::ImageSprite> downSkin);

    // Takes the pointer on its entity: entering shows the down skin, leaving the up one.
    void onAdded() override;
    // Pointer enters / leaves the button.
    void onPointerOver();
    void onPointerOut();
    // The button's pointer area (its down and up are the owner's to use); null until added.
    engine::PointerArea* pointerArea() const { return area_; }

    float naturalWidth() const override;
    float naturalHeight() const override;
    // The shown skin's own picture at the button's origin.
    void draw(engine::Graphics& g) override;
    // The skin shown changes only on the pointer, and says so.
    bool keepsPicture() const override { return true; }

    std::unique_ptr<engine::ImageSprite> upSkin, downSkin;
    engine::ImageSprite* texture = nullptr;

private:
    engine::PointerArea* area_ = nullptr;
};
