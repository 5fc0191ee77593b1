/*
 * Builds the pause window as a detached tree, hands it to the owner entity in onAdded and disposes
 * it in onRemoved. Arrow or W/S keys move selectedBtnIDForPause and Enter goes to the button it
 * points at, while each button's signal leads to one of the onFuhuo handlers. Those handlers end
 * the pause, restart the gate or go home. Each one that closes the window reads the members it
 * needs before dispose().
 */
#include "game/battle/ui/PauseUI.h"

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/core/PointerArea.h"
#include "engine/render/FillSprite.h"
#include "engine/render/TextSprite.h"
#include "game/GameContext.h"
#include "game/Main.h"
#include "game/SaveData.h"
#include "game/battle/ui/BattleUI.h"
#include "game/display/ScaleImage.h"
#include "game/gui/KeyboardButton.h"
#include "game/movie/SheetSprite.h"
#include "game/scene/GameScene.h"
#include "game/scene/MenuShell.h"
#include "game/scene/Prompt.h"
#include "game/util/Utils.h"
#include "game/vo/TollgateVo.h"

PauseUI::PauseUI(GameScene& scene, const SheetSprite& sheet, BattleUI& battleUI) : _scene(scene), _battleUI(battleUI) {
    pending_ = std::make_unique<engine::Entity>("pauseWindow");
    // The raw pointer stays valid when onAdded moves pending_, because only the ownership changes
    // hands.
    pauseWindow = pending_.get();
    engine::Entity& w = *pauseWindow;
    w.add<engine::Sprite>();
    engine::Entity& dimmer = w.addChild("dimmer");
    dimmer.add<engine::FillSprite>(0x000000, 960, 540).setAlpha(0.6);
    // The window is modal: the battle beneath takes no pointer while it is open.
    dimmer.add<engine::PointerArea>();
    auto& panel = w.addChild("panel").add<ScaleImage>(sheet.getTexture("dialogBG"), engine::Rect{60, 48, 16, 4});
    panel.setSize(280, 100);
    // Half the panel's width of 280 is taken off the stage's middle, 480.
    panel.setXY(480 - 140, 120);
    panel.height.animateTo(350, 1);
    MenuShell::picture(w, sheet, "ui1/pauseLabel", 480, 190);
    auto button = [&](const char* name, const std::string& key, double y) {
        engine::Entity& e = w.addChild(name);
        auto& b = e.add<KeyboardButton>(sheet.getImage(key + "1"), "", sheet.getImage(key + "2"));
        b.setXY(480, y);
        return &b;
    };
    fuhuoBtn = button("fuhuoBtn", "ui1/resumeBtn", 260);
    fuhuoBtn1 = button("fuhuoBtn1", "ui1/restartBtn", 330);
    fuhuoBtn2 = button("fuhuoBtn2", "ui1/back2Btn", 400);
    MenuShell::picture(w, sheet, "ui1/coin3Small", 420, 325);
    // This text is separate from kRestartCost, so the two must be changed together.
    auto& cost = w.addChild("cost").add<engine::TextSprite>(scene.context().infoNumFont, "-6");
    cost.setXY(455, 335);
    cost.anchorY.set(cost.naturalHeight() / 2);
    fuhuoBtn->get_keyEnter().connect(scope(), [this] { onFuhuoClick(); });
    fuhuoBtn1->get_keyEnter().connect(scope(), [this] { onFuhuo1Click(); });
    fuhuoBtn2->get_keyEnter().connect(scope(), [this] { onFuhuo2Click(); });
    // Needs all three buttons to exist; it marks the first one, resume, as selected.
    selectBtn();
    if (engine::App* app = Main::app())
        app->keyboard().down.connect(scope(), [this](const std::string& k) { OnKeyBoardDown(k); });
}

PauseUI::~PauseUI() = default;

void PauseUI::onAdded() {
    if (pending_) owner()->addChild(std::move(pending_));
}

// The window may already be disposed by now, hence the check before disposing it here.
void PauseUI::onRemoved() {
    scope().cut();
    if (pauseWindow && !pauseWindow->disposed()) pauseWindow->dispose();
    pauseWindow = nullptr;
}

void PauseUI::selectBtn() {
    // The array order gives the index its meaning, top to bottom, and must match the one in
    // OnKeyBoardDown.
    KeyboardButton* buttons[] = {fuhuoBtn, fuhuoBtn1, fuhuoBtn2};
    for (int i = 0; i < 3; ++i) {
        if (i == selectedBtnIDForPause)
            buttons[i]->bOnSelected();
        else
            buttons[i]->bOnNotSelected();
    }
}

// The selection stays within 0 to 2 and doesn't wrap: Up at 0 and Down at 2 do nothing.
void PauseUI::OnKeyBoardDown(const std::string& key) {
    if (key == "Enter") {
        KeyboardButton* buttons[] = {fuhuoBtn, fuhuoBtn1, fuhuoBtn2};
        buttons[selectedBtnIDForPause]->onEnter();
    } else if ((key == "W" || key == "Up") && selectedBtnIDForPause > 0) {
        --selectedBtnIDForPause;
        selectBtn();
    } else if ((key == "S" || key == "Down") && selectedBtnIDForPause < 2) {
        ++selectedBtnIDForPause;
        selectBtn();
    }
}

void PauseUI::onFuhuoClick() {
    _battleUI.bPause = false;
    _scene.pauseGame(false);
    dispose();
}

// With 5 stamina, or no save, the popup shows and the window stays open; 6 is enough.
void PauseUI::onFuhuo1Click() {
    GameContext& ctx = _scene.context();
    const std::shared_ptr<SaveData> save = ctx.saveData;
    if (!save || save->power.get() < kRestartCost) {
        Prompt::popup("体力不足！");
        return;
    }
    // Read before dispose(), as is ctx, so no member is used afterwards. The callback holds the
    // save by shared_ptr and not through this window.
    const int gate = Utils::parseInt(_scene.mapVo->gateID);
    dispose();
    // The stamina goes once the battle's loading screen is shown.
    ctx.enterBattleScene(gate, [save] { save->costPower(kRestartCost); });
}

void PauseUI::onFuhuo2Click() {
    GameContext& ctx = _scene.context();
    dispose();
    ctx.backToHomeScene();
}
