/*
 * Builds one item's button out of layered pictures and runs its entry slide and browsing scale.
 * The flag given at construction decides the look: -1 disables the button, greys the icon and
 * allows an unlock text, while showsLock decides on the lock picture. Subclasses add their own
 * parts through hooks that onAdded calls before and after the icon. slideIn and bSelected share
 * the resting scale and the entering mark, so browsing during the wait before a growing slide
 * doesn't disturb the scale.
 */
#include "game/scene/loadout/ItemButton.h"

#include "engine/core/Entity.h"
#include "engine/core/Script.h"
#include "engine/render/TextSprite.h"
#include "game/gui/KeyboardButton.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/tables/Tables.h"
#include "game/vo/UnlockVo.h"

// The tables and pictures are kept by reference and must outlive the button.
ItemButton::ItemButton(int index, std::string itemId, int itemFlag, const Tables& tables, const ::Art& pictures,
                       Art art)
    : _index(index), id(std::move(itemId)), flag(itemFlag), tables_(tables), pictures_(pictures), art_(std::move(art)) {}

ItemButton::~ItemButton() = default;

std::unique_ptr<TextureImage> ItemButton::numbered(const std::string& prefix, bool common, bool grey) const {
    const SheetSprite& sheet = common ? *pictures_.commonPackAsset : *pictures_.packAsset;
    // Picture numbers start at 1: index 2 gives the prefix plus "3", or "3_2" for the grey one.
    return sheet.getImage(prefix + std::to_string(_index + 1) + (grey ? "_2" : ""));
}

// Answers the entity rather than the image, so callers can keep it and later show or hide its
// sprite.
engine::Entity& ItemButton::place(engine::Entity& self, std::unique_ptr<TextureImage> image,
                                  const std::string& name, double x, double y) {
    engine::Entity& e = self.addChild(name);
    auto& s = static_cast<TextureImage&>(e.add(std::move(image)));
    s.centerAnchor();
    s.setXY(x, y);
    return e;
}

void ItemButton::onAdded() {
    engine::Entity& self = *owner();
    const SheetSprite& menu = *pictures_.packAsset;
    engine::Entity& b = self.addChild("btn");
    btn = &b.add<KeyboardButton>(menu.getImage(art_.normal), "", menu.getImage(art_.focused), nullptr,
                                 menu.getImage(art_.disabled));
    if (flag == -1) btn->setEnabled(false);

    // The order of adding sets the layers: own parts, icon, front parts, lock, then the selected
    // mark on top.
    addParts(self);
    engine::Entity& i = place(self, numbered(art_.icon, art_.iconOnCommon, flag == -1), "icon", 0, 0);
    icon = static_cast<TextureImage*>(i.sprite());
    addFrontParts(self);

    if (showsLock()) {
        lockLabel = &place(self, menu.getImage("lock"), "lock", 0, 0);
        // The unlock row is looked up for flag -1 only; with other flags the lock can show without
        // a text.
        const std::string text = flag == -1 ? unlockTextOf(tables_.getUnlockData(id).get()) : "";
        if (!text.empty()) {
            engine::Entity& t = self.addChild("unlockText");
            unlockText = &t.add<engine::TextSprite>(pictures_.chinese1, text);
            // In the band above the icon's frame.
            unlockText->setScale(0.7);
            unlockText->centerAnchor();
            // Positions count from the button's centre, so a height of 100 puts the text at y -38.
            unlockText->setXY(0, -btn->height * 0.5 + 12);
        }
    }
    // Set 20 units in from the top right corner: on a 100 by 100 button that is (30, -30). It is
    // created hidden, and updateSelect shows it.
    selectLabel =
        &place(self, menu.getImage("selected"), "selected", btn->width * 0.5 - 20, -btn->height * 0.5 + 20);
    selectLabel->sprite()->visible = false;
}

// Animates from whatever position, alpha and scale the button has, so the caller sets the starting
// state first.
void ItemButton::slideIn(const Entry& entry) {
    engine::Entity& self = *owner();
    auto& script = self.get<engine::Script>() ? *self.get<engine::Script>() : self.add<engine::Script>();
    // Marked now rather than after the delay, so that bSelected leaves the starting scale alone
    // while the button waits.
    entering_ = entry.grow;
    engine::Handle<ItemButton> me = handle<ItemButton>();
    // The resting scale is read when the slide starts: browsing may have changed it since.
    script.run(engine::sequence(engine::delay(entry.delay), engine::call([me, entry] {
                                    ItemButton* b = me.get();
                                    // The button may be gone by the time the delay ends; the
                                    // handle then gives null.
                                    if (!b) return;
                                    b->x.animateTo(entry.x, entry.seconds, entry.ease);
                                    b->y.animateTo(entry.y, entry.seconds, entry.ease);
                                    b->alpha.animateTo(1, entry.seconds, entry.ease);
                                    if (entry.grow) {
                                        b->scaleX.animateTo(b->restingScale_, entry.seconds);
                                        b->scaleY.animateTo(b->restingScale_, entry.seconds);
                                    }
                                    b->entering_ = false;
                                })));
}

void ItemButton::updateSelect(bool b) {
    if (selectLabel) selectLabel->sprite()->visible = b;
}

void ItemButton::bSelected(bool b) {
    // Stored even while entering, because the slide reads it as its target scale.
    restingScale_ = b ? 1.1 : 1;
    if (entering_) return;
    setScale(restingScale_);
}

void ItemButton::hideLock() {
    // Buttons built without a lock have no label to hide. The unlock text is a separate entity and
    // isn't touched.
    if (lockLabel) lockLabel->sprite()->visible = false;
}
