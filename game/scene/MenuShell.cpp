/*
 * Assembles the pieces menu screens share on the screen's own entity: a dimmed backdrop, a top bar
 * and the key groups that decide which buttons hear the keys. Children are stacked in the order
 * they are added, so the backdrop has to be built before whatever should cover it. addCoinPanel
 * must run before topGroup, which reads the bar's buttons. Groups made here are also kept in
 * groups_, so removal can switch them off together.
 */
#include "game/scene/MenuShell.h"

#include "engine/core/Entity.h"
#include "game/GameContext.h"
#include "game/component/ButtonChangeScale.h"
#include "game/display/ScaleImage.h"
#include "game/gui/KeyboardButton.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/scene/CoinPanel.h"

MenuShell::MenuShell(GameContext& ctx) : ctx_(ctx) {}

MenuShell::~MenuShell() = default;

TextureImage& MenuShell::picture(engine::Entity& parent, const SheetSprite& sheet, const std::string& key, double x,
                                 double y, bool centre) {
    engine::Entity& e = parent.addChild(key);
    // getImage supplies a TextureImage, which is what makes this downcast of add's result hold.
    auto& img = static_cast<TextureImage&>(e.add(sheet.getImage(key)));
    if (centre) img.centerAnchor();
    img.setXY(x, y);
    return img;
}

KeyboardButton& MenuShell::pictureButton(engine::Entity& parent, const SheetSprite& sheet, const std::string& name,
                                         const std::string& key, double x, double y) {
    engine::Entity& e = parent.addChild(name);
    auto& b = e.add<KeyboardButton>(sheet.getImage(key + "1"), "", sheet.getImage(key + "2"));
    e.add<ButtonChangeScale>(1);
    b.setXY(x, y);
    return b;
}

void MenuShell::buildBackdrop(bool menuBg) {
    engine::Entity& screen = *owner();
    if (menuBg) picture(screen, *ctx_.packAsset, "menuBg", 0, 0, false);
    auto& mask = screen.addChild("shadowMask")
                     .add<ScaleImage>(ctx_.commonPackAsset->getTexture("ui/shadowMask"), engine::Rect{148, 148, 4, 4});
    mask.setSize(1280, 720);
    mask.setAlpha(0.6);
    picture(screen, *ctx_.packAsset, "hint", 640, 690);
}

CoinPanel& MenuShell::addCoinPanel() {
    coinPanel = &owner()->addChild("coinPanel").add<CoinPanel>(ctx_);
    return *coinPanel;
}

std::shared_ptr<KeyboardButtonGroup> MenuShell::group() {
    auto g = std::make_shared<KeyboardButtonGroup>();
    // Kept here so that onRemoved reaches the group even if the screen has dropped its own
    // pointer.
    groups_.push_back(g);
    return g;
}

std::shared_ptr<KeyboardButtonGroup> MenuShell::topGroup() {
    if (!coinPanel) throw std::logic_error("MenuShell: the top group needs the top bar first");
    std::shared_ptr<KeyboardButtonGroup> top = group();
    KeyboardButton* first = nullptr;
    for (KeyboardButton* b : {coinPanel->shopBtn, coinPanel->rankBtn, coinPanel->setupBtn, coinPanel->backBtn}) {
        // Visibility is read once: a button shown or hidden after this call does not enter or
        // leave the group.
        if (!b || !b->sprite || !b->sprite->visible) continue;
        top->add(*b);
        // The later match wins: with both showing, the focus goes to backBtn; with neither,
        // setFocus is not called.
        if (b == coinPanel->setupBtn || b == coinPanel->backBtn) first = b;
    }
    if (first) top->setFocus(*first);
    return top;
}

void MenuShell::handOver(const std::shared_ptr<KeyboardButtonGroup>& from,
                         const std::shared_ptr<KeyboardButtonGroup>& to) {
    // The old group goes quiet before the new one listens. Either may be null, and a null "to" is
    // still passed on to the context.
    if (from) from->deActive();
    if (to) to->active();
    ctx_.keyboardControl(to);
}

void MenuShell::onRemoved() {
    for (const auto& g : groups_) g->deActive();
}
