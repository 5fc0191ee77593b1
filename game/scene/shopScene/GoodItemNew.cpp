/*
 * Draws one shop card on its entity from the good's data. The card handles no input: its owner
 * decides whether it starts as taken and calls showTaken when that changes later.
 */
#include "game/scene/shopScene/GoodItemNew.h"

#include "engine/core/Entity.h"
#include "engine/render/TextSprite.h"
#include "game/Art.h"
#include "game/display/ScaleImage.h"
#include "game/gui/ScaleKeyboardButton.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/scene/MenuShell.h"

// Art is held by reference and must outlive the card; the good's data is the card's own.
GoodItemNew::GoodItemNew(const Art& art, GoodVo data, bool taken)
    : data(std::move(data)), art_(art), taken_(taken) {}

void GoodItemNew::onAdded() {
    engine::Entity& card = *owner();
    const SheetSprite& menu = *art_.packAsset;
    auto& panel = card.addChild("dialogBG").add<ScaleImage>(menu.getTexture("dialogBG"), engine::Rect{59, 46, 15, 6});
    panel.setSize(kWidth, kHeight);
    MenuShell::picture(card, menu, data.src, 25, 20, false);

    // Title and text are centred on the card's middle.
    auto& title = card.addChild("name").add<engine::TextSprite>(art_.chineseDark, data.name);
    // Anchoring at half the width keeps the title centred on x 140, half of kWidth 280, whatever
    // its length or scale.
    title.setAnchor(title.naturalWidth() / 2, 0);
    title.setXY(140, 30);
    title.setScale(1.2);
    engine::TextLayoutOptions wrap;
    wrap.align = engine::TextAlign::Center;
    wrap.wrapWidth = 210;
    auto& desc = card.addChild("desc").add<engine::TextSprite>(art_.chineseDark, data.desc, wrap);
    desc.setAnchor(desc.naturalWidth() / 2, 0);
    desc.setXY(140, 65);
    desc.setScale(0.6);

    // Leaves face null, the case showTaken checks for.
    if (taken_) return;
    // A face only: it takes no focus and does nothing; Enter on the card takes the good.
    face = &card.addChild("face").add<ScaleKeyboardButton>("领取");
    face->setXY(142, 140, false);
}

void GoodItemNew::showTaken() {
    if (face) face->setVisible(false);
}
