#pragma once

#include <memory>
#include <string>

#include "engine/core/Ease.h"
#include "engine/core/Sprite.h"
#include "game/Art.h"

class KeyboardButton;
class Tables;
class UnlockVo;
class TextureImage;
namespace engine {
class Entity;
class TextSprite;
}  // namespace engine

// One item of a loadout row: its focusable button with three backgrounds,
// the icon (grey while locked), the lock picture and unlock text, and the
// "selected" mark (carried or equipped). Scaled 1.1 while browsed.
class ItemButton : public engine::Sprite {
public:
    struct Art {
        std::string normal, focused, disabled;  // menu atlas
        std::string icon;                       // the icon's name before its number
        bool iconOnCommon = false;              // icon from the common atlas
    };

    // The tables give the unlock rows, the pictures the sheets and fonts.
    ItemButton(int index, std::string id, int flag, const Tables& tables, const ::Art& pictures, Art art);
    ~ItemButton() override;

    // How the button slides into place once the screen is built.
    struct Entry {
        double x, y;  // where it comes to rest
        double delay, seconds;
        engine::Ease ease;
        bool grow = false;  // the scale grows (linearly) to the resting scale too
    };

    void onAdded() override;
    void slideIn(const Entry& entry);

    void updateSelect(bool b);
    void bSelected(bool b);
    // Hides the lock picture (a forged weapon).
    void hideLock();

    int _index;
    std::string id;
    int flag;  // at build time
    KeyboardButton* btn = nullptr;
    TextureImage* icon = nullptr;
    engine::Entity* lockLabel = nullptr;
    engine::Entity* selectLabel = nullptr;
    engine::TextSprite* unlockText = nullptr;

protected:
    // The item's own parts, drawn under the icon and over it.
    virtual void addParts(engine::Entity& self) { (void)self; }
    virtual void addFrontParts(engine::Entity& self) { (void)self; }
    // The text under a locked button; "" for none.
    virtual std::string unlockTextOf(const UnlockVo* unlock) const {
        (void)unlock;
        return "";
    }
    // Whether the lock picture and text show at this flag.
    virtual bool showsLock() const { return flag != 1; }
    // The picture of this item's number from the atlas that holds it.
    std::unique_ptr<TextureImage> numbered(const std::string& prefix, bool common, bool grey) const;
    engine::Entity& place(engine::Entity& self, std::unique_ptr<TextureImage> image, const std::string& name,
                          double x, double y);

    const Tables& tables_;
    const ::Art& pictures_;
    Art art_;

private:
    double restingScale_ = 1;
    bool entering_ = false;
};
