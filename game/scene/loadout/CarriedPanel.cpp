/*
 * Shows two carried items and empties a slot when its button is pressed. The slots are read and
 * written through the callbacks in Slots and no copy is kept here, so updateIcons has to run after
 * a slot is changed from elsewhere. onAdded builds both slots with the number 0 icon, fills in the
 * real ones, then slides and fades the panel in. A press reports the removed id through sig1,
 * clears the slot and redraws.
 */
#include "game/scene/loadout/CarriedPanel.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "game/display/ScaleImage.h"
#include "game/gui/KeyboardButton.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"

namespace {

constexpr double kWidth = 169, kHeight = 290;

}  // namespace

// The picture set is kept by reference and the id list by pointer, so both must outlive the panel.
CarriedPanel::CarriedPanel(const ::Art& pictures, Slots slots, Art art, double startX, double endX)
    : pictures_(pictures), slots_(std::move(slots)), art_(std::move(art)), startX_(startX), endX_(endX) {}

void CarriedPanel::onAdded() {
    engine::Entity& self = *owner();
    auto& bg = self.addChild("selectedBg")
                   .add<ScaleImage>(pictures_.packAsset->getTexture("dialogBG"), engine::Rect{59, 46, 15, 6});
    bg.setSize(kWidth, kHeight);
    auto& title =
        static_cast<TextureImage&>(self.addChild("title").add(pictures_.packAsset->getImage(art_.title)));
    title.centerAnchor();
    title.setXY(kWidth / 2, 30);
    sIcon1 = addSlot(self, 1, 110);
    sIcon2 = addSlot(self, 2, 210);
    updateIcons();
    setXY(startX_, 0);
    setAlpha(0);
    x.animateTo(endX_, 0.5, engine::ease::backOut);
    alpha.animateTo(1, 0.5, engine::ease::backOut);
}

// Parts are added from back to front: background, icon, front picture, button. Empty art names
// leave their layer out.
TextureImage* CarriedPanel::addSlot(engine::Entity& self, int k, double y) {
    auto centred = [&](const std::string& name, std::unique_ptr<TextureImage> img) -> TextureImage& {
        auto& s = static_cast<TextureImage&>(self.addChild(name).add(std::move(img)));
        s.centerAnchor();
        s.setXY(kWidth / 2, y);
        return s;
    };
    if (!art_.slotBack.empty())
        centred("slotBack",
                (art_.slotBackCommon ? pictures_.commonPackAsset : pictures_.packAsset)->getImage(art_.slotBack));
    TextureImage& icon =
        centred("sIcon" + std::to_string(k), pictures_.commonPackAsset->getImage(art_.icon + "0"));
    if (!art_.slotFront.empty()) centred("slotFront", pictures_.packAsset->getImage(art_.slotFront));

    engine::Entity& b = self.addChild("sBtn" + std::to_string(k));
    KeyboardButton& btn = b.add<KeyboardButton>(pictures_.packAsset->getImage("unSelectBtn1bak"), "",
                                                pictures_.packAsset->getImage("unSelectBtn1bak"));
    btn.setXY(kWidth / 2, y);
    // k is captured by value because the handler runs long after this call has returned.
    btn.get_keyEnter().connect(scope(), [this, k] { pressSlot(k); });
    (k == 1 ? sBtn1 : sBtn2) = &btn;
    return &icon;
}

void CarriedPanel::updateIcons() {
    for (int k = 1; k <= 2; ++k) {
        TextureImage* icon = k == 1 ? sIcon1 : sIcon2;
        // The icons are null until onAdded has built them.
        if (!icon) continue;
        const std::string id = slots_.get(k);
        const auto& ids = *slots_.ids;
        const auto it = std::find(ids.begin(), ids.end(), id);
        // An id at position 2 of the list gives icon "3"; one that is not in the list gives "0".
        const std::string number = it == ids.end() ? "0" : std::to_string(it - ids.begin() + 1);
        // Replacing just the picture info keeps the sprite with its place and anchor.
        icon->info = pictures_.commonPackAsset->getImage(art_.icon + number)->info;
    }
}

bool CarriedPanel::holds(const std::string& id) const {
    // Asked for "-1", this tells whether a slot is empty.
    return slots_.get(1) == id || slots_.get(2) == id;
}

void CarriedPanel::pressSlot(int k) {
    // Emitted before the slot is cleared, as get would answer "-1" afterwards. Listeners therefore
    // still see the item in its slot.
    sig1.emit(slots_.get(k));
    // Saved even when the slot was empty already.
    slots_.set(k, "-1");
    updateIcons();
}
