/*
 * Shows one item at a time: changeInfo takes a new list position, reads the item through the
 * subclass, swaps pictures, sets the buttons and restarts the animation. refresh is the shorter
 * path for the same item after its level changed. Subclasses supply the parts in build() and the
 * numbers in readItem(); parts they leave out stay null, which is why most setters check first.
 * Levels and flags are looked up afresh in maps owned elsewhere.
 */
#include "game/scene/loadout/ItemInfoPanel.h"

#include "engine/core/Entity.h"
#include "engine/render/TextSprite.h"
#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/component/ButtonChangeScale.h"
#include "game/display/ScaleImage.h"
#include "game/gui/ScaleKeyboardButton.h"
#include "game/movie/MovieFactory.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/scene/loadout/CarriedPanel.h"
#include "game/util/Utils.h"

namespace {

const engine::Rect kDialogSlice{59, 46, 15, 6};

}  // namespace

// Both maps are kept by reference, so they must outlive the panel, and later changes to them show
// at the next lookup. The save is dereferenced here, so the context must already have one.
ItemInfoPanel::ItemInfoPanel(GameContext& ctx, double frameWidth, const Levels& levels, const Levels& flags,
                             std::string carryWord, std::string withdrawWord)
    : ctx_(ctx),
      save_(*ctx.saveData),
      frameWidth_(frameWidth),
      levels_(levels),
      flags_(flags),
      carryWord_(std::move(carryWord)),
      withdrawWord_(std::move(withdrawWord)) {}

int ItemInfoPanel::levelOf(const std::string& id) const {
    const auto it = levels_.find(id);
    return it == levels_.end() ? 0 : it->second;
}

// An id missing from the map counts as locked (-1), not as 0, which stands for a weapon waiting to
// be forged.
int ItemInfoPanel::flagOf(const std::string& id) const {
    const auto it = flags_.find(id);
    return it == flags_.end() ? -1 : it->second;
}

// Any emptied slot is passed on so the row can drop its mark, but the word changes only if the
// removed item is the one on show.
void ItemInfoPanel::unSelect(const std::string& id) {
    sig2.emit(id, false);
    if (id == _id) setSelectWord(false);
}

ItemInfoPanel::~ItemInfoPanel() = default;

// build() is virtual and needs the owner and content, so it runs here and not in the constructor.
// The slot signal is connected last because build() decides whether iconPanel exists.
void ItemInfoPanel::onAdded() {
    engine::Entity& self = *owner();
    engine::Entity& frame = self.addChild("infoBg");
    infoBg = &frame.add<ScaleImage>(ctx_.packAsset->getTexture("dialogBG"), kDialogSlice);
    content = &self.addChild("content");
    // Starts invisible; slideShow fades it in once an item is chosen.
    content->add<engine::Sprite>().setAlpha(0);
    build();
    if (iconPanel) iconPanel->sig1.connect(scope(), [this](const std::string& id) { unSelect(id); });
}

// The name serves twice, as the entity's name and as the picture's name in the atlas.
engine::Entity& ItemInfoPanel::addImage(engine::Entity& parent, const std::string& name, double x, double y,
                                        bool common) {
    engine::Entity& e = parent.addChild(name);
    auto& img =
        static_cast<TextureImage&>(e.add((common ? ctx_.commonPackAsset : ctx_.packAsset)->getImage(name)));
    img.centerAnchor();
    img.setXY(x, y);
    return e;
}

engine::TextSprite& ItemInfoPanel::addText(engine::Entity& parent, const std::string& name,
                                           const std::shared_ptr<engine::BitmapFont>& font, double x,
                                           double y, double scale) {
    auto& t = parent.addChild(name).add<engine::TextSprite>(font);
    t.setXY(x, y);
    t.setScale(scale);
    return t;
}

ScaleKeyboardButton& ItemInfoPanel::addButton(engine::Entity& parent, const std::string& caption, double x,
                                              double y) {
    engine::Entity& e = parent.addChild(caption);
    auto& b = e.add<ScaleKeyboardButton>(caption);
    b.setXY(x, y);
    e.add<ButtonChangeScale>();
    return b;
}

// Attached to the panel's own entity rather than to content, whose alpha slideShow resets for each
// new item.
void ItemInfoPanel::addCarriedPanel(CarriedPanel::Slots slots, CarriedPanel::Art art, double startX,
                                    double endX) {
    iconPanel = &owner()
                     ->addChild("iconPanel")
                     .add<CarriedPanel>(ctx_, std::move(slots), std::move(art), startX, endX);
}

engine::TextSprite& ItemInfoPanel::addStat(engine::Entity& parent, const std::string& label, double x,
                                           double y, const std::shared_ptr<engine::BitmapFont>& valueFont,
                                           double dx) {
    addText(parent, label, ctx_.font_infoLabel, x, y, 0.9).setText(label);
    return addText(parent, label + "value", valueFont, x + dx, y);
}

// Needs content, so call it from build(). Without this call the three price fields stay null and
// refresh passes over them.
void ItemInfoPanel::addPriceLine(double x, double y) {
    upgradeCostTxt = static_cast<TextureImage*>(addImage(*content, costLabel(), x, y).sprite());
    coinIcon = static_cast<TextureImage*>(addImage(*content, "coin1Icon", x + 80, y).sprite());
    value5 = &addText(*content, "value5", ctx_.font_info_gold, x + 110, y - 12);
}

void ItemInfoPanel::addEffect(const std::string& sheet, double fps, double alpha, double scale, double x,
                              double y) {
    engine::Entity& e = owner()->addChild("upgradeEffect");
    effect = static_cast<SheetSprite*>(&e.add(ctx_.packFactory().getMovie(sheet)));
    effect->set_frameRate(fps);
    effect->loop("e");
    effect->setAlpha(alpha);
    effect->setScale(scale);
    effect->setXY(x, y);
    effect->visible = false;
    // The movie was set looping above, so effectShowing_ lets only the first completion after
    // playUpgradeEffect hide it; later ones do nothing.
    effect->onComplete.connect(scope(), [this] {
        if (!effectShowing_) return;
        effectShowing_ = false;
        effect->visible = false;
    });
}

void ItemInfoPanel::playUpgradeEffect() {
    if (!effect) return;
    effect->visible = true;
    effect->play("e");
    effectShowing_ = true;
}

// Only the picture data is exchanged, so the sprite keeps its position. The name must exist in the
// chosen atlas, since the result is dereferenced.
void ItemInfoPanel::setPicture(TextureImage* image, const std::string& name, bool common) {
    if (!image) return;
    image->info = (common ? ctx_.commonPackAsset : ctx_.packAsset)->getImage(name)->info;
}

void ItemInfoPanel::showPrice(double costCoin, double costGold) {
    const LoadoutRules::PriceLine line = LoadoutRules::priceLine(costCoin, costGold);
    setPicture(coinIcon, line.icon);
    if (value5) value5->setText(line.number);
}

// Compares positions, not ids, so a changed level of the shown item needs refresh instead. The
// order matters: refresh reads _id and sets canUpgrade, which setButtons then uses.
void ItemInfoPanel::changeInfo(int index, const std::string& id) {
    if (_index == index) return;
    _index = index;
    _id = id;
    refresh();
    showPictures(index);
    setButtons();
    slideShow();
}

// The level returned by readItem decides the view: at 19 the price and button show, at 20 they
// hide and the label becomes the end mark. The button is shown by level alone here; setButtons
// adds the ownership test.
void ItemInfoPanel::refresh() {
    shown_ = readItem(_id, levelOf(_id));
    const bool top = LoadoutRules::atCap(shown_.level);
    canUpgrade = !top;
    if (value5) value5->visible = !top;
    if (coinIcon) coinIcon->visible = !top;
    if (upgradeBtn) upgradeBtn->setVisible(!top);
    setPicture(upgradeCostTxt, top ? "upgradeEndTxt" : costLabel());
    if (!top) showPrice(shown_.costCoin, shown_.costGold);
    // Sent last, because the listener reads canUpgrade. It fires whenever a capped item is read,
    // not just on reaching the cap.
    if (top) upgradeEndSig0.emit();
}

// Must follow refresh. This default needs an upgradeBtn from build(), while a missing iconPanel
// simply gives the carry word.
void ItemInfoPanel::setButtons() {
    const bool owned = flagOf(_id) == 1;
    upgradeBtn->setVisible(owned && canUpgrade);
    setSelectWord(owned && iconPanel && iconPanel->holds(_id));
}

void ItemInfoPanel::setSelectWord(bool carried) {
    if (selectBtn) selectBtn->setText(carried ? withdrawWord_ : carryWord_);
}

// Start values are set outright before animating, so a restart in mid-animation begins from the
// same state: the frame goes from height 110 at y 94 to height 290 at y 0 in half a second.
void ItemInfoPanel::slideShow() {
    content->sprite()->setAlpha(0);
    content->sprite()->alpha.animateTo(1, 0.5, engine::ease::quadInOut);
    infoBg->setSize(frameWidth_, 110);
    infoBg->setXY(0, 94);
    infoBg->y.animateTo(0, 0.5, engine::ease::quadInOut);
    infoBg->height.animateTo(290, 0.5, engine::ease::quadInOut);
}
