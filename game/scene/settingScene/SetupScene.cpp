/*
 * Lays out the settings screen and wires four keyboard groups, from the top bar down to OK and
 * Cancel. A dice roll changes just the ids held here and the display; onOk writes them to the
 * save, while the sound switch writes at once. In the naming step tutSetupStep drives a small
 * state machine in tutStep, which ends by calling onOk itself. Both exits go through leave.
 */
#include "game/scene/settingScene/SetupScene.h"

#include "engine/core/Action.h"
#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/core/Script.h"
#include "engine/render/TextSprite.h"
#include "game/GameContext.h"
#include "game/Main.h"
#include "game/SaveData.h"
#include "game/SoundManager.h"
#include "game/TutorialStepsController.h"
#include "game/component/ButtonChangeScale.h"
#include "game/display/FitText.h"
#include "game/display/ScaleImage.h"
#include "game/gui/KeyboardButton.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/gui/ScaleKeyboardButton.h"
#include "game/movie/ItemSymbol.h"
#include "game/movie/MovieFactory.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/scene/CoinPanel.h"
#include "game/util/Utils.h"

SetupScene::SetupScene(GameContext& ctx) : MenuShell(ctx) {
    // Later code dereferences both pointers without checking, so a context lacking either is
    // refused here.
    if (!ctx_.saveData || !ctx_._tsc) throw std::logic_error("SetupScene: the context has no save or tutorial");
    numLastName = static_cast<int>(ctx_.lastNameArray.size());
    numFirstName = static_cast<int>(ctx_.firstNameArray.size());
    soundOpen = ctx_.saveData->get_soundOpen();
    kbg2 = group();
    kbg3 = group();
    kbg4 = group();
    // These handlers are connected before the screen is built. Until onAdded sets tutSetupStep to
    // 1 it is 0, and tutStep then does nothing.
    if (namingStep()) {
        Main::runningApp().keyboard().down.connect(scope(), [this](const std::string& key) { OnKeyBoardDown(key); });
        tsc().changeFuncEnter(scope(), [this] { tutStep(); });
    }
}

SetupScene::~SetupScene() = default;

TutorialStepsController& SetupScene::tsc() const { return *ctx_._tsc; }

// Asks the controller afresh on each call, so the answer changes once the tutorial moves past this
// step.
bool SetupScene::namingStep() const { return tsc().getCurrentStepDesc() == "YINGMING2"; }

KeyboardButton& SetupScene::textButton(const std::string& name, const std::string& caption, double x, double y) {
    engine::Entity& e = owner()->addChild(name);
    auto& b = e.add<ScaleKeyboardButton>(caption);
    e.add<ButtonChangeScale>(1);
    b.setXY(x, y);
    return b;
}

void SetupScene::showFrame(TextureImage& image, const SheetSprite& sheet, const std::string& key) {
    // Swaps the frame inside the existing picture, so its position and scale stay as they were set
    // in onAdded.
    image.info = sheet.getImage(key)->info;
}

void SetupScene::onAdded() {
    engine::Entity& screen = *owner();
    const SheetSprite& menu = *ctx_.packAsset;
    const SheetSprite& common = *ctx_.commonPackAsset;
    SaveData& save = *ctx_.saveData;

    script = &screen.add<engine::Script>();
    buildBackdrop();
    addCoinPanel();

    auto& panel = screen.addChild("dialogBG").add<ScaleImage>(menu.getTexture("dialogBG"), engine::Rect{59, 46, 15, 6});
    panel.setSize(338, 400);
    panel.setXY(474, 148);

    // The text starts at x 588 on a plate placed at 574, which leaves 14 on the left; taking off
    // 28 keeps the same margin on the right.
    nameRoom = picture(screen, menu, "setup/nameBg", 574, 195, false).naturalWidth() - 28;
    nameText = &screen.addChild("name").add<engine::TextSprite>(ctx_.chinese1);
    nameText->setXY(588, 209);
    showFitted(*nameText, save.get_roleName(), nameRoom, 1);

    portrait = &picture(screen, common, Utils::portraitName(save.get_userPortraitId()), 519, 187, false);
    portrait->setScale(2.0 / 3.0);
    picture(screen, menu, "setup/headIconBg", 508, 174, false);

    diceBtnPool = &pictureButton(screen, menu, "diceBtn", "setup/diceBtn", 742, 216);
    changeNameLabel = &picture(screen, menu, "setup/changeNameLabel", 662, 136, false);
    // Hidden until diceFocus fades it in, like the glow below.
    changeNameLabel->setAlpha(0);

    // The caption is just spaces; the picture added next at the same point shows whether the sound
    // is on.
    soundBtn = &textButton("soundBtn", "    ", 642, 303);
    soundFace = &picture(screen, menu, soundOpen ? "setup/soundOpen" : "setup/soundClose", 642, 303);

    picture(screen, menu, "setup/label_phone", 515, 359, false);
    picture(screen, menu, "setup/label_qq", 515, 393, false);
    screen.addChild("phone").add<engine::TextSprite>(ctx_.font_qq, ctx_.settingData("019")).setXY(631, 354);
    screen.addChild("qq").add<engine::TextSprite>(ctx_.font_qq, ctx_.settingData("018")).setXY(631, 388);

    tutConfirmBtnPool = &textButton("okBtn", "确定", 570, 478);
    cancelBtn = &textButton("cancelBtn", "取消", 715, 478);

    MovieFactory effects(ctx_.pack);
    std::unique_ptr<SheetSprite> glow = effects.getMovie("effect/effect3");
    // The entity takes ownership of the glow, and focusEffect is a plain pointer to it for later
    // fades.
    focusEffect = &static_cast<SheetSprite&>(screen.addChild("focusEffect").add(std::move(glow)));
    focusEffect->centerAnchor();
    focusEffect->setXY(545, 220);
    focusEffect->setScale(0.5);
    focusEffect->setAlpha(0);
    focusEffect->set_frameRate(15);
    focusEffect->loop("e");

    diceBtnPool->get_keyIn().connect(scope(), [this] { diceFocus(1); });
    diceBtnPool->get_keyOut().connect(scope(), [this] { diceFocus(0); });
    diceBtnPool->get_keyEnter().connect(scope(), [this] { onDice(); });
    soundBtn->get_keyEnter().connect(scope(), [this] { onSound(); });
    tutConfirmBtnPool->get_keyEnter().connect(scope(), [this] { onOk(); });
    cancelBtn->get_keyEnter().connect(scope(), [this] { onCancel(); });

    kbg1 = topGroup();
    kbg2->add(*diceBtnPool);
    kbg2->setFocus(*diceBtnPool);
    kbg3->add(*soundBtn);
    kbg3->setFocus(*soundBtn);
    kbg4->add(*tutConfirmBtnPool);
    kbg4->add(*cancelBtn);
    kbg4->setPrecedenceButton(*tutConfirmBtnPool);
    // OK and Cancel get the keyboard first, with OK preferred, so a player who changes nothing can
    // leave right away.
    kbg4->active();
    ctx_.keyboardControl(kbg4);
    // Inside the tutorial the groups stay unlinked here, so Up and Down do not carry the player
    // away from the guided button.
    if (!tsc().inTut()) connectHandOvers();

    if (namingStep()) {
        // No group listens until the dice is shown.
        ctx_.tutKeyboardRelease();
        tsc().showMask(&screen, 500, 170, 200, diceBtnPool->height);
        tsc().showText(&screen, "将军英勇！可还不知将军英名？", 250, 0);
        // Arms tutStep: from now on the next Enter or mask press runs case 1.
        tutSetupStep = 1;
    }
}

void SetupScene::connectHandOvers() {
    // Ties two neighbouring groups: Down on the upper one hands over to the lower, Up on the lower
    // one hands back. A middle group such as kbg2 takes part in two links, one for each direction.
    // The chain does not wrap around, as Up on kbg1 and Down on kbg4 are ignored.
    const auto link = [this](const std::shared_ptr<KeyboardButtonGroup>& upper,
                             const std::shared_ptr<KeyboardButtonGroup>& lower) {
        upper->get_changeGroup().connect(scope(), [this, upper, lower](PrecedenceDirection d) {
            if (d == PrecedenceDirection::Down) handOver(upper, lower);
        });
        lower->get_changeGroup().connect(scope(), [this, upper, lower](PrecedenceDirection d) {
            if (d == PrecedenceDirection::Up) handOver(lower, upper);
        });
    };
    link(kbg1, kbg2);
    link(kbg2, kbg3);
    link(kbg3, kbg4);
}

void SetupScene::diceFocus(double target) {
    // Focus can leave while the fade-in still runs. Without the stop, two opposite fades would
    // work on the same alpha values.
    script->stopAll();
    script->run(engine::parallel(
        engine::animateTo(*changeNameLabel, changeNameLabel->alpha, target, 0.4, engine::ease::cubeOut),
        engine::animateTo(*focusEffect, focusEffect->alpha, target, 1, engine::ease::cubeOut)));
}

void SetupScene::onDice() {
    engine::Random& random = Main::runningApp().random();
    // The three ids are set together, so they are either all -1 or all drawn. Name ids are used as
    // drawn, but portrait numbers start at 1, hence the shift below.
    lastId = random.nextInt(numLastName);
    firstId = random.nextInt(numFirstName);
    userIconId = 1 + random.nextInt(Utils::kPortraitCount);
    showFitted(*nameText, ctx_.getRoleName(lastId, firstId), nameRoom, 1);
    showFrame(*portrait, *ctx_.commonPackAsset, Utils::portraitName(userIconId));
}

void SetupScene::onSound() {
    SaveData& save = *ctx_.saveData;
    // The current state comes from the save, not from soundOpen, which holds the state at
    // construction and picks the first picture. The change takes effect at once, so Cancel does
    // not undo it.
    const bool on = !save.get_soundOpen();
    save.set_soundOpen(on);
    // mute(true) turns the sound on.
    SoundManager::mute(on);
    showFrame(*soundFace, *ctx_.packAsset, on ? "setup/soundOpen" : "setup/soundClose");
}

void SetupScene::onOk() {
    // Stays open until the function returns, so it spans the tutorial advance and both save
    // changes. When tutStep calls this, its own batch is still open around this one.
    const SaveData::Batch naming = ctx_.saveData->batch();
    // True for a direct press on OK during the last sub-step. tutStep sets 4 before calling here,
    // so the tutorial is not advanced twice.
    if (tutSetupStep == 3) {
        tsc().gotoToNextStep();
        tutSetupStep = 4;
    }
    // An id of -1 means the dice was not rolled on this visit; the stored name and portrait are
    // then kept.
    if (lastId != -1 && firstId != -1 && userIconId != -1) {
        SaveData& save = *ctx_.saveData;
        save.set_roleName(ctx_.getRoleName(lastId, firstId));
        save.set_userPortraitId(userIconId);
    }
    // Runs after the new name is stored, so the bar does not refresh from the old one.
    coinPanel->updateName();
    leave();
}

// Nothing needs restoring, since a roll has not touched the save.
void SetupScene::onCancel() { leave(); }

// The callback holds its own shared pointer to the dice group instead of this, so it does not
// depend on the scene still existing when it runs.
void SetupScene::leave() {
    // In the tutorial the dice group is live without being the recorded
    // holder: the screen change would not stop it rolling during the fade.
    ctx_.enterHomeScene(true, [dice = kbg2] { dice->deActive(); });
}

void SetupScene::OnKeyBoardDown(const std::string& key) {
    if (key == "Enter") tutStep();
}

void SetupScene::tutStep() {
    engine::Entity* screen = owner();
    // The value goes from 1 to 4, one sub-step per call. 0 (not started) and 4 (finished) fall to
    // default, so extra presses of Enter have no effect.
    switch (tutSetupStep) {
        case 1:
            tsc().removeAll();
            tsc().showMask(screen, 500, 170, 280, 80);
            tsc().showText(screen, "将军请点击骰子选择您的名字和头像。", 250, 0);
            tsc().showArrow(screen, 740, 210, 90);
            // It first hears the next key.
            kbg2->active();
            tutSetupStep = 2;
            break;
        case 2:
            // Clears the mask, text and arrow of the previous sub-step before the new ones are
            // drawn; otherwise both hints would show together.
            tsc().removeAll();
            tsc().showMask(screen, 500, 440, 140, 80);
            tsc().showText(screen, "将军请点击确定，留下您的英名！", -100, 350);
            diceFocus(1);
            tutSetupStep = 3;
            break;
        case 3: {
            // The step, the name and the portrait are stored together.
            const SaveData::Batch naming = ctx_.saveData->batch();
            tsc().disposeAll();
            tsc().gotoToNextStep();
            // Set before OK: OK's own tutorial advance is for a press on OK alone.
            tutSetupStep = 4;
            onOk();
            break;
        }
        default:
            break;
    }
}
