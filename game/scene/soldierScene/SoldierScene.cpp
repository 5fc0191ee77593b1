/*
 * Sets up the loadout base class for soldiers with their two carry slots, and runs a short lesson
 * on top of it while the tutorial is at its step. afterBuild strips the screen down and moves
 * tutStep from 1 to 2; from there each Enter or mask press goes through tutorialStep, which takes
 * it to 3, 4 and 5. Until afterBuild has run, and after step 5, tutorialStep has no matching
 * branch and changes nothing.
 */
#include "game/scene/soldierScene/SoldierScene.h"

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "game/GameContext.h"
#include "game/Main.h"
#include "game/SaveData.h"
#include "game/SoundManager.h"
#include "game/TutorialStepsController.h"
#include "game/gui/KeyboardButton.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/gui/ScaleKeyboardButton.h"
#include "game/scene/CoinPanel.h"
#include "game/scene/loadout/ItemButton.h"
#include "game/scene/soldierScene/InfoPanel.h"
#include "game/scene/soldierScene/SoldierBtn.h"

namespace {

LoadoutScene::Config soldierConfig(GameContext& ctx) {
    // The functions stored below hold this reference, so the save data has to outlive the config
    // and the scene that keeps it.
    SaveData& save = *ctx.saveData;
    LoadoutScene::Config c;
    c.ids = &SaveData::soldierIDs;
    c.unlocks = LoadoutRules::Unlocks::InMemory;
    c.need = LoadoutRules::Need::Gate;
    c.levels = &save.soldierLevel;
    c.flags = &save.soldierUnlocked;
    c.upgrade = [&save](const std::string& id, int coins, int jade) {
        return save.upgradeSoldierLevel(id, coins, jade);
    };
    // Slot 1 is the first soldier and any other number means the second, the same way for reading
    // and writing.
    c.slot = [&save](int k) { return k == 1 ? save.get_soldier1ID() : save.get_soldier2ID(); };
    c.setSlot = [&save](int k, const std::string& id) {
        if (k == 1)
            save.set_soldier1ID(id);
        else
            save.set_soldier2ID(id);
    };
    c.fullTip = "003";
    c.upgradeItem = "/升级兵士";
    c.upgradeReason = "升级兵士";
    c.place = "soldierScene";
    return c;
}

}  // namespace

SoldierScene::SoldierScene(GameContext& ctx) : LoadoutScene(ctx, soldierConfig(ctx)) {
    // The handlers are connected only if the lesson is already on at construction. Both end in
    // tutorialStep, and only the mask's handler passes true.
    if (!inTutorial()) return;
    keySignalConArr.push_back(Main::runningApp().keyboard().down.connect(
        scope(), [this](const std::string& key) { OnKeyBoardDown(key); }));
    ctx._tsc->changeFuncEnter(scope(), [this] { tutorialStep(true); });
}

SoldierScene::~SoldierScene() = default;

soldierScene::InfoPanel* SoldierScene::panel() const {
    return static_cast<soldierScene::InfoPanel*>(infoPanel);
}

// Without a tutorial controller the answer is no. It is worked out afresh on each call, which is
// why tutorialStep goes by tutStep: that number stays put when the controller moves to its next
// step.
bool SoldierScene::inTutorial() const {
    return ctx_._tsc && ctx_._tsc->getCurrentStepDesc() == "YINGMING3";
}

bool SoldierScene::handOverBlocked() const {
    return inTutorial();
}

ItemInfoPanel& SoldierScene::addInfoPanel(engine::Entity& screen) {
    auto& p = screen.addChild("infoPanel")
                  .add<soldierScene::InfoPanel>(
                      ctx_, CarriedPanel::Slots{&SaveData::soldierIDs, config_.slot, config_.setSlot});
    p.setXY(385, 159);
    picture(screen, *ctx_.packAsset, "soldier/soldierDes", 150, 200);
    return p;
}

std::unique_ptr<ItemButton> SoldierScene::makeButton(int index, const std::string& id, int flag) {
    return std::make_unique<SoldierBtn>(index, id, flag, ctx_, ctx_);
}

// Starts lie 80 apart and targets 230 apart, so the row spreads as it grows and fades in: button 2
// goes from x 560 + 160 = 720 to x 414 + 460 = 874.
void SoldierScene::placeButton(ItemButton& b, int i) {
    b.setXY(560 + 80 * i, 450);
    b.setScale(0.1);
    b.setAlpha(0);
    b.btn->setButtonXY(560 + 80 * i, 450);
    b.slideIn({414.0 + 230 * i, 556, 0.1 + 0.1 * i, 0.5, engine::ease::backOut, true});
}

bool SoldierScene::buildable(const std::string& id, int level) const {
    return ctx_.getObjectData("soldier", id, level) != nullptr;
}

void SoldierScene::afterBuild() {
    tutStep = 1;
    if (!inTutorial()) return;
    // The coin panel's buttons, the upgrade and lead buttons and the whole row leave their key
    // groups, so Enter can do nothing but advance the lesson.
    for (KeyboardButton* b : {coinPanel->rankBtn, coinPanel->shopBtn, coinPanel->backBtn}) kbg1->remove(*b);
    kbg2->remove(*infoPanel->upgradeBtn);
    kbg2->remove(*infoPanel->selectBtn);
    // Nor does the pointer reach them through the mask's clear rectangle.
    infoPanel->upgradeBtn->setPointerEnabled(false);
    infoPanel->selectBtn->setPointerEnabled(false);
    for (ItemButton* b : btnArray) kbg3->remove(*b->btn);
    kbg3->deActive();
    TutorialStepsController& tsc = *ctx_._tsc;
    tsc.showMask(owner(), 380, 150, 500, 300);
    tsc.showText(owner(), "兵士面板中显示当前所选兵种的各项属\n性，将军日后要多加善用。", 220, 400);
    // Set last, once mask and text are up, so that the next Enter finds the first lesson branch.
    tutStep = 2;
}

void SoldierScene::OnKeyBoardDown(const std::string& key) {
    if (key == "Enter") tutorialStep();
}

// The branches exclude each other, so one call advances the lesson by one step at most.
void SoldierScene::tutorialStep(bool byMask) {
    TutorialStepsController& tsc = *ctx_._tsc;
    if (tutStep == 2) {
        tsc.removeAll();
        tsc.showMask(owner(), 715, 330, 150, 100);
        tsc.showText(owner(), "请点击这里带兵出征。", 180, 300);
        // Undoes what afterBuild did to this one button, before its group becomes active, focuses
        // it and takes over the keyboard.
        kbg2->add(*infoPanel->selectBtn);
        infoPanel->selectBtn->setPointerEnabled(true);
        kbg2->active();
        kbg2->setFocus(*infoPanel->selectBtn);
        ctx_.keyboardControl(kbg2);
        tutStep = 3;
    } else if (tutStep == 3) {
        tsc.removeAll();
        tsc.showMask(owner(), 1120, 1, 100, 100);
        tsc.showText(owner(), "请按遥控器的确定键，回到主城。", 500, -50);
        // The tutorial carries the shown soldier itself, stored with the
        // step: the lead button leaves its group on this very Enter.
        // A press on the mask does the overlay step only.
        {
            // Lives until the closing brace, so it spans both the carry and the step change.
            const SaveData::Batch carry = ctx_.saveData->batch();
            // A soldier already marked as carried is not selected again; the step advances either
            // way.
            if (!byMask && !marked(infoPanel->_id)) {
                selectItem();
                SoundManager::playSound("buttonclick");
            }
            tsc.gotoToNextStep();
        }
        kbg2->remove(*infoPanel->selectBtn);
        infoPanel->selectBtn->setPointerEnabled(false);
        kbg2->deActive();
        tutStep = 4;
    } else if (tutStep == 4) {
        // This list holds the key connection but not the mask's handler. For a late mask press it
        // is tutStep 5 that keeps the home scene from being entered twice.
        for (engine::Connection& c : keySignalConArr) c.disconnect();
        keySignalConArr.clear();
        tutStep = 5;
        ctx_.tutKeyboardRelease();
        ctx_.enterHomeScene(true);
    }
}
