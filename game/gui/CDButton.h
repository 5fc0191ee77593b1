#pragma once

#include <memory>

#include "game/gui/SmallButton.h"

namespace engine {
class Entity;
}
class SheetSprite;

// A HUD button with an icon, a cool-down cover (a paused 37-frame sheet:
// frame 0 covers the button, 36 clears it) and an optional overlay.
class CDButton : public SmallButton {
public:
    static constexpr int kLastFrame = 36;

    CDButton(std::unique_ptr<SheetSprite> cover, std::unique_ptr<engine::ImageSprite> upSkin,
             std::unique_ptr<engine::ImageSprite> downSkin, std::unique_ptr<engine::Sprite> overlay = nullptr);
    ~CDButton() override;

    void onAdded() override;
    void onUpdate(double dt) override;

    // Icons are 64-pixel pictures, the cover's frames 100-pixel ones.
    void setIcon(std::unique_ptr<engine::Sprite> icon, double size, double x = 0, double y = 0);
    void set_enable(bool b);
    // True exactly while the cover is hidden.
    bool get_enable() const;
    // The cover shows at once: a second press in the same frame finds it.
    void resetCD();
    // Shows the cover at p percent uncovered; 100 or more clears it.
    void gotoPercent(double p);

    SheetSprite* cdMc = nullptr;
    engine::Entity* iconEntiy = nullptr;
    engine::Entity* container = nullptr;
    double cdTime = 0;
    double cumulate = 0;
    bool _enable = true;

private:
    void showFrame(int frame);
    std::unique_ptr<engine::Entity> pendingContainer_;
};
