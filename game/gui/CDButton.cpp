/*
 * Builds a button whose cover sheet is stepped by hand to show a cool-down. The constructor
 * assembles icon, cover and overlay in a container that onAdded hands to the owner; cdMc,
 * iconEntiy and container are plain pointers into it. resetCD starts the countdown from cdTime and
 * onUpdate runs it down, while set_enable and gotoPercent set the same cover directly.
 */
#include "game/gui/CDButton.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "game/movie/SheetSprite.h"

CDButton::CDButton(std::unique_ptr<SheetSprite> cover, std::unique_ptr<engine::ImageSprite> up,
                   std::unique_ptr<engine::ImageSprite> down, std::unique_ptr<engine::Sprite> overlay)
    : SmallButton(std::move(up), std::move(down)) {
    pendingContainer_ = std::make_unique<engine::Entity>("cdContainer");
    container = pendingContainer_.get();
    iconEntiy = &container->addChild("icon");
    engine::Entity& coverEntity = container->addChild("cd");
    if (cover) {
        cdMc = &static_cast<SheetSprite&>(coverEntity.add(std::move(cover)));
        cdMc->pause(true);
        cdMc->gotoFrame(kLastFrame);
        cdMc->visible = false;
    }
    if (overlay) container->addChild("overlay").add(std::move(overlay));
}

CDButton::~CDButton() = default;

void CDButton::onAdded() {
    // Drawn over the skin: icon, cover, overlay.
    if (pendingContainer_) owner()->addChild(std::move(pendingContainer_));
}

void CDButton::showFrame(int frame) {
    if (!cdMc) return;
    cdMc->gotoFrame(std::clamp(frame, 0, kLastFrame));
    cdMc->visible = true;
}

void CDButton::onUpdate(double dt) {
    SmallButton::onUpdate(dt);
    if (!_enable) {
        // Time runs on while disabled, but the cover is left alone, so the full cover from
        // set_enable(false) stays.
        cumulate -= dt;
        return;
    }
    if (cumulate > 0) {
        cumulate -= dt;
        // A zero cool-down or one shortened under a running countdown still
        // gives a frame of the cover.
        const double left = cdTime > 0 ? std::clamp(cumulate / cdTime, 0.0, 1.0) : 0.0;
        // With cdTime 4 and cumulate 3, left is 0.75 and the frame is 35 - 27 = 8. A full
        // countdown gives -1, which showFrame clamps to 0.
        showFrame(35 - static_cast<int>(36 * left));
        if (cumulate <= 0 && cdMc) cdMc->visible = false;
    }
}

void CDButton::resetCD() {
    cumulate = cdTime;
    if (cumulate > 0) showFrame(0);
}

void CDButton::setIcon(std::unique_ptr<engine::Sprite> icon, double size, double x, double y) {
    if (icon) {
        engine::Sprite& s = static_cast<engine::Sprite&>(iconEntiy->add(std::move(icon)));
        // Size 32 scales the icon by 0.5 and the cover by 0.32.
        s.setScale(size / 64);
        s.setXY(x, y);
    }
    if (cdMc) {
        cdMc->setScale(size / 100);
        cdMc->setXY(x, y);
    }
}

void CDButton::set_enable(bool b) {
    _enable = b;
    if (!cdMc) return;
    if (b)
        cdMc->visible = false;
    else
        showFrame(0);
}

// Reads the cover, not _enable, so a running countdown counts as not enabled; without a sheet the
// answer is true.
bool CDButton::get_enable() const { return !cdMc || !cdMc->visible; }

void CDButton::gotoPercent(double p) {
    if (!cdMc) return;
    if (p >= 100) {
        cdMc->gotoFrame(kLastFrame);
        cdMc->visible = false;
        return;
    }
    // Below 0 (or not a number) shows the full cover.
    const double frame = std::isnan(p) || p < 0 ? 0.0 : p * 36 / 100;
    // 25 percent shows frame 9, and 99.9 is truncated to 35.
    showFrame(static_cast<int>(frame));
}
