/*
 * Builds the home screen from its parts and then links three keyboard groups, stacked as bottom
 * menu, hero selection and top bar. Two hero indexes matter throughout: the browsed one in
 * curHeroIndex and the chosen one in the save. Browsing changes the first, choose() writes the
 * second, and closing the selection returns the browsed hero to the chosen one. Tweens are split
 * over three runners, so that stopping one kind of movement leaves the others running. The
 * tutorial step decides which menu buttons can be reached and whether focus may leave the bottom
 * menu.
 */
#include "game/scene/homeScene/HomeScene.h"

#include <algorithm>

#include "engine/core/Action.h"
#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Script.h"
#include "engine/render/TextSprite.h"
#include "game/GameContext.h"
#include "game/Main.h"
#include "game/SaveData.h"
#include "game/TutorialStepsController.h"
#include "game/gui/KeyboardButton.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/gui/ScaleKeyboardButton.h"
#include "game/movie/MovieFactory.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/scene/CoinPanel.h"
#include "game/scene/Prompt.h"
#include "game/scene/homeScene/InfoPanel.h"
#include "game/util/Utils.h"

namespace {

// The carousel's x is where the browsed hero stands; the others are placed in steps of the slot
// width to his left and right.
constexpr double kCarouselX = 330, kCarouselY = 560, kSlotWidth = 150;
constexpr double kPanelX = 330, kPanelY = 150, kPanelPivotY = 144;
constexpr double kDotsY = 300;  // in the selection panel

}  // namespace

// The order is binding: an index into this list is also the carousel place, the index passed to
// getHeroUnlock and, plus one, the number in the hero's animation names. h012, for example, is
// index 1 and plays "h2/idle".
const std::array<std::string, 3> HomeScene::heroIdArr = {"h001", "h012", "h013"};

HomeScene::HomeScene(GameContext& ctx) : MenuShell(ctx) {
    // The methods below dereference both pointers without a test, so the screen refuses to exist
    // without them.
    if (!ctx_.saveData || !ctx_._tsc) throw std::logic_error("HomeScene: the context has no save or tutorial");
    hero2Cost = readHero2Cost(ctx_);
    curHeroIndex = heroIndexOf(ctx_.saveData->get_heroId());
    weaponNumber_ = weaponNumberOf(ctx_.saveData->get_equipment1ID());
    // The first group is a placeholder until onAdded replaces it with the top bar's own.
    kbg1 = group();
    kbg2 = group();
    kbg3 = group();
    ctx_.keyboardControl(kbg3);
}

HomeScene::~HomeScene() = default;

// Settings count from 1 in the file and from 0 here, so index 7 is setting 008. "10,300" gives
// 300; "300" alone or a second field that is not a number throws, so the screen does not open with
// a made-up price.
int HomeScene::readHero2Cost(const GameContext& ctx) {
    const std::string data = ctx.getSetting().at(7);
    const std::vector<std::string> numbers = Utils::split(data, ',');
    if (numbers.size() < 2 || Utils::isNaN(Utils::integerReading(numbers[1])))
        throw GameContext::MissingRowError("cfg/setting.xml: setting 008 (\"" + data +
                                           "\") has no second number, the jade price of hero 2");
    return Utils::parseInt(numbers[1]);
}

int HomeScene::heroIndexOf(const std::string& id) {
    const auto it = std::find(heroIdArr.begin(), heroIdArr.end(), id);
    if (it != heroIdArr.end()) return static_cast<int>(it - heroIdArr.begin());
    engine::logWarn("home: stored hero \"" + id + "\" is none of the three heroes: hero 1 is shown");
    return 0;
}

int HomeScene::weaponNumberOf(const std::string& id) {
    const auto& ids = SaveData::equipmentIDs;
    const auto it = std::find(ids.begin(), ids.end(), id);
    // The position is raised by one because the weapon animations are numbered from 1: the first
    // id gives "w1", the fifth "w5".
    if (it != ids.end()) return static_cast<int>(it - ids.begin()) + 1;
    engine::logWarn("home: stored weapon \"" + id + "\" is not one of the five weapons: weapon 1 is shown");
    return 1;
}

std::string HomeScene::step() const { return ctx_._tsc->getCurrentStepDesc(); }

// Same fallback to hero 1 as heroIndexOf, but without the log entry, since this runs each time the
// indicators are refreshed or the panel closes.
int HomeScene::chosenIndex() const {
    const auto it = std::find(heroIdArr.begin(), heroIdArr.end(), ctx_.saveData->get_heroId());
    return it == heroIdArr.end() ? 0 : static_cast<int>(it - heroIdArr.begin());
}

std::unique_ptr<SheetSprite> HomeScene::effect(const std::string& name, double fps, const std::string& loop) {
    std::unique_ptr<SheetSprite> s = ctx_.packFactory().getMovie(name);
    s->set_frameRate(fps);
    s->loop(loop, true);
    return s;
}

void HomeScene::onAdded() {
    engine::Entity& screen = *owner();
    // The runners come first because the parts built below start their tweens on them.
    script = &screen.add<engine::Script>();
    script2 = &screen.addChild("script2").add<engine::Script>();
    script3 = &screen.addChild("script3").add<engine::Script>();

    buildBackdrop();
    CoinPanel& bar = addCoinPanel();
    buildCarousel(screen);

    auto& up = static_cast<SheetSprite&>(screen.addChild("upgradeEffect").add(effect("effect/effect1", 20, "e")));
    up.blendMode = engine::BlendMode::Screen;
    up.visible = false;
    up.pause();
    up.setXY(kCarouselX, kCarouselY - 200);
    upgradeEffect = &up;

    buildSelection(screen);

    auto& name = static_cast<SheetSprite&>(screen.addChild("heroNameEffect").add(effect("effect/effect2", 25, "e")));
    name.setAlpha(0.7);
    name.setScale(0.65);
    name.visible = false;
    name.setXY(kPanelX, kPanelY - 10);
    heroNameEffect = &name;

    buildBottomMenu(screen);
    buildFlames(screen);

    engine::Entity& card = screen.addChild("infoPanel");
    card.add<engine::Sprite>().setXY(700, 185);
    infoPanel = &card.add<homeScene::InfoPanel>(ctx_);

    auto& focus = static_cast<SheetSprite&>(screen.addChild("focusEffect").add(effect("effect/effect3", 20, "e")));
    focus.setAlpha(0.75);
    focus.setScale(0.8);
    focus.visible = false;
    focus.setXY(kCarouselX, kCarouselY - 150);
    focusEffect = &focus;

    // The effect's end is heard once for the whole screen.
    upgradeEffect->onComplete.connect(scope(), [this] {
        upgradeEffect->visible = false;
        upgradeEffect->pause();
        script3->run(
            engine::animateTo(*carousel[glowTarget_].glow, carousel[glowTarget_].glow->alpha, 1, 0.3));
    });

    bar.backBtn->setVisible(false);
    bar.setupBtn->setVisible(true);
    // Must precede connectGroups, which attaches to the group object held at that moment; a later
    // swap would leave the top bar without its way down.
    kbg1 = topGroup();

    infoPanel->changeHero(heroIdArr[curHeroIndex]);
    selectHeroBtn->setVisible(false);

    for (int k = 0; k < 3; ++k) {
        engine::Sprite& c = *carousel[k].container->sprite();
        // With hero 2 current the three stand at x 180, 330 and 480 and only the middle one is
        // opaque. slideCarousel uses the same formula, so its first slide starts from matching
        // places.
        c.setXY(kCarouselX + (k - curHeroIndex) * kSlotWidth, kCarouselY);
        c.setAlpha(k == curHeroIndex ? 1 : 0);
    }
    for (KeyboardButton* b : selectBtns) kbg2->add(*b);
    kbg2->setPrecedenceButton(*selectBtns[curHeroIndex]);
    kbg2->setFocus(*selectBtns[0]);
    showIndicators();

    connectGroups();
    tutorialExtras();
}

// Glow, hero and weapon hang under one container, so moving the container moves the three
// together. The weapon number comes from the save, and the three heroes carry the same weapon.
void HomeScene::buildCarousel(engine::Entity& screen) {
    const SheetSprite& menu = *ctx_.packAsset;
    engine::Entity& root = screen.addChild("carousel");
    root.add<engine::Sprite>();
    for (int k = 0; k < 3; ++k) {
        Hero& h = carousel[k];
        const std::string n = std::to_string(k + 1);
        h.container = &root.addChild("hero" + n);
        h.container->add<engine::Sprite>();
        h.glow = &MenuShell::picture(*h.container, menu, "home/heroGlow", 0, -200);
        h.glow->setAlpha(0);
        h.glow->setScale(2);
        h.hero = &static_cast<SheetSprite&>(h.container->addChild("hero").add(effect("home/heroMenu", 20, "h" + n + "/idle")));
        h.weapon = &static_cast<SheetSprite&>(
            h.container->addChild("weapon").add(effect("home/weaponMenuH1", 20, "w" + std::to_string(weaponNumber_) + "/idle")));
    }
}

void HomeScene::buildSelection(engine::Entity& screen) {
    const SheetSprite& menu = *ctx_.packAsset;
    engine::Entity& panel = screen.addChild("selectBtnContainer");
    selectBtnContainer = &panel.add<engine::Sprite>();
    // Scaled about its local point (0, 144).
    selectBtnContainer->setAnchor(0, kPanelPivotY);
    // Adding the pivot cancels the anchor's shift: at full scale local y 0 lies at 294 - 144 =
    // 150, which is kPanelY. At the closed scale of 0.9 it lies at 294 - 129.6 = 164.4, so the
    // panel seems to open from its middle.
    selectBtnContainer->setXY(kPanelX, kPanelY + kPanelPivotY);
    // Alpha 0 and scale 0.9 are the closed state that hideHeroPanel returns to; change them in
    // both places.
    selectBtnContainer->setAlpha(0);
    selectBtnContainer->setScale(0.9);

    MenuShell::picture(panel, menu, "home/arrLeft", -150, 200);
    MenuShell::picture(panel, menu, "home/arrRight", 150, 200);
    // These pictures are numbered from 0, unlike the hero animations, so the index goes in
    // unchanged.
    heroNameIcon = &MenuShell::picture(panel, menu, "home/heroNameIcon" + std::to_string(curHeroIndex), 0, -10);
    lockIcon = &MenuShell::picture(panel, menu, "lock2", 0, 200);
    lockIcon->setScale(0.8);
    for (int i = 0; i < 3; ++i) {
        engine::Entity& e = panel.addChild("selectBtn" + std::to_string(i + 1));
        auto& b = e.add<KeyboardButton>(menu.getImage("home/selectDot"), "", menu.getImage("home/selectDot"));
        b.setXY(-50 + 50 * i, kDotsY, false);
        b.setButtonXY(-50 + 50 * i, 0);
        selectBtns[i] = &b;
        // Focus on a dot browses, Enter on it chooses. The index is captured by value because the
        // loop variable is gone when the handlers run.
        b.get_keyIn().connect(scope(), [this, i] { browse(i); });
        b.get_keyEnter().connect(scope(), [this, i] { choose(i); });
    }
    dot = &MenuShell::picture(panel, menu, "home/dot", -50, kDotsY);

    engine::Entity& select = panel.addChild("selectHeroBtn");
    // This button and the unlock button share one place and show what Enter on the current dot
    // would lead to; showIndicators lets at most one of them appear.
    selectHeroBtn = &select.add<ScaleKeyboardButton>("选择");
    selectHeroBtn->setXY(0, 355, false);
    engine::Entity& unlock = panel.addChild("unlockHeroBtn");
    unlockHeroBtn = &unlock.add<KeyboardButton>(menu.getImage("home/lockBtn1"));
    unlockHeroBtn->setXY(0, 355, false);
    costGoldIcon = &MenuShell::picture(panel, menu, "home/coin2Icon", 120, 355);
    costText = &panel.addChild("costText").add<engine::TextSprite>(ctx_.font_power_cost, "-" + std::to_string(hero2Cost));
    costText->setXY(142, 342);
}

void HomeScene::buildBottomMenu(engine::Entity& screen) {
    const SheetSprite& menu = *ctx_.packAsset;
    auto button = [&](const std::string& name, double x) -> KeyboardButton& {
        return MenuShell::pictureButton(screen, menu, name, "home/" + name, x, 605);
    };
    soldierBtn = &button("btn_soldier", 194);
    weaponBtn = &button("btn_weapon", 353);
    skillBtn = &button("btn_skill", 505);
    battleBtn = &button("btn_battle", 1016);
    // The three handlers below need the context alone. Their capture refers to the context object
    // itself, not to this local name, which ends with the function.
    GameContext& ctx = ctx_;
    soldierBtn->get_keyEnter().connect(scope(), [&ctx] { ctx.enterSoldierScene(true); });
    weaponBtn->get_keyEnter().connect(scope(), [&ctx] { ctx.enterEquipmentScene(true); });
    skillBtn->get_keyEnter().connect(scope(), [&ctx] { ctx.enterSkillScene(true); });
    battleBtn->get_keyEnter().connect(scope(), [this] {
        // Going to the map is the last thing this tutorial step asks for, so its overlays are
        // cleared before the screen changes.
        if (step() == "DAIBING") ctx_._tsc->disposeAll();
        ctx_.enterMapScene(true);
    });

    // The tutorial's reductions build the group with only the allowed button.
    const std::string s = step();
    if (s == "YINGMING3") {
        kbg3->add(*soldierBtn);
        kbg3->setFocus(*soldierBtn);
    } else if (s == "DAIBING") {
        kbg3->add(*battleBtn);
        kbg3->setFocus(*battleBtn);
    } else {
        // YINGMING2 also lands here and gets the full menu, but tutorialExtras then deactivates
        // the group.
        for (KeyboardButton* b : {soldierBtn, weaponBtn, skillBtn, battleBtn}) kbg3->add(*b);
        kbg3->setFocus(*battleBtn);
    }
}

// Both flames sit on the battle button at (1016, 605). Focus changes animate A; B just loops with
// its fixed size and alpha.
void HomeScene::buildFlames(engine::Entity& screen) {
    auto& a = static_cast<SheetSprite&>(screen.addChild("flameA").add(effect("effect/fireball", 20, "loop")));
    a.setAlpha(0.5);
    a.setScaleXY(0.3, 0.7);
    a.blendMode = engine::BlendMode::Add;
    a.setXY(1016, 605);
    flameA = &a;
    auto& b = static_cast<SheetSprite&>(screen.addChild("flameB").add(effect("effect/fireball", 18, "loop")));
    b.setAlpha(0.4);
    b.setScaleXY(0.4, 0.5);
    b.blendMode = engine::BlendMode::Multiply;
    b.setXY(1016, 605);
    flameB = &b;

    // Flame A shares the screen's runner with the selection panel: each cuts the other short.
    battleBtn->get_keyIn().connect(scope(), [this] {
        // Without the stop, a quick focus change would leave the old sequence pulling against the
        // new one. The steps run one after another, 0.3 + 0.5 + 0.5 = 1.3 seconds in all, and
        // start from whatever values the flame has by then.
        script->stopAll();
        script->run(engine::sequence(engine::animateTo(*flameA, flameA->alpha, 0.7, 0.3),
                                     engine::animateTo(*flameA, flameA->scaleY, 0.6, 0.5),
                                     engine::animateTo(*flameA, flameA->scaleX, 0.4, 0.5)));
    });
    battleBtn->get_keyOut().connect(scope(), [this] {
        script->stopAll();
        script->run(engine::sequence(engine::animateTo(*flameA, flameA->alpha, 0, 0.4),
                                     engine::animateTo(*flameA, flameA->scaleY, 0.3, 0.5),
                                     engine::animateTo(*flameA, flameA->scaleX, 0.3, 0.5)));
    });
}

// The step is tested when the event arrives, not when the handlers are connected, so the links
// open up even if the tutorial ends while this screen is showing.
void HomeScene::connectGroups() {
    // Only once the tutorial is over do the groups hand over.
    kbg3->get_changeGroup().connect(scope(), [this](PrecedenceDirection d) {
        if (step() != "END2" || d != PrecedenceDirection::Up) return;
        handOver(kbg3, kbg2);
        showHeroPanel();
    });
    kbg2->get_changeGroup().connect(scope(), [this](PrecedenceDirection d) {
        // No test of the direction here: Up leads to the top bar and anything else to the bottom
        // menu. Both ways out close the panel.
        if (step() != "END2") return;
        handOver(kbg2, d == PrecedenceDirection::Up ? kbg1 : kbg3);
        hideHeroPanel();
    });
    kbg1->get_changeGroup().connect(scope(), [this](PrecedenceDirection d) {
        if (step() != "END2" || d != PrecedenceDirection::Down) return;
        handOver(kbg1, kbg2);
        showHeroPanel();
    });
}

void HomeScene::tutorialExtras() {
    const std::string s = step();
    TutorialStepsController& tsc = *ctx_._tsc;
    engine::Entity* screen = owner();
    if (s == "YINGMING2") {
        // Nothing acts here until the settings screen opens.
        kbg3->deActive();
        ctx_.tutKeyboardRelease();
        // The timer is tied to this screen's scope, so the settings are not opened from here once
        // the screen has gone.
        Main::runningApp().timers().after(scope(), 1000, [this] { ctx_.enterSetupScene(true); });
        return;
    }
    kbg3->active();
    if (s == "YINGMING3") {
        // Clears the previous hints first, so that masks and texts do not pile up. The mask goes
        // with the soldier button at (194, 605): 120 + 150 / 2 = 195 and 520 + 170 / 2 = 605.
        // Moving the button means changing these numbers too.
        tsc.removeAll();
        tsc.showMask(screen, 120, 520, 150, 170);
        tsc.showText(screen, "上阵可不能单枪匹马向前冲，\n将军请带兵出征！", 150, 350);
        tsc.showArrow(screen, 200, 550, 0);
    } else if (s == "DAIBING") {
        tsc.removeAll();
        tsc.showMask(screen, 950, 520, 150, 170);
        tsc.showText(screen, "兵士已经摩拳擦掌，将军快带\n领将士们出征沙场吧！", 200, 500);
    }
}

void HomeScene::onUpdate(double dt) {
    MenuShell::onUpdate(dt);
    ctx_.exitWindowUpdate();
}

void HomeScene::browse(int i) {
    curHeroIndex = i;
    dot->setXY(-50 + 50 * i, kDotsY);
    // Swaps the picture data inside the existing sprite, which keeps its place and its parent. If
    // the sheet has no such picture, the previous name stays.
    if (auto record = ctx_.packAsset->getImage("home/heroNameIcon" + std::to_string(i))) heroNameIcon->info = record->info;
    checkHeroUnlock();
}

void HomeScene::checkHeroUnlock() {
    infoPanel->changeHero(heroIdArr[curHeroIndex]);
    showIndicators();
    slideCarousel();
}

// Derives the indicators afresh from the save and the browsed index. The chosen hero shows none of
// them, an open one the select button, a locked one the lock and unlock button. The price appears
// for index 1 alone, as hero 3 is unlocked without payment in choose().
void HomeScene::showIndicators() {
    SaveData& save = *ctx_.saveData;
    const bool chosen = curHeroIndex == chosenIndex();
    const bool open = save.getHeroUnlock(curHeroIndex);
    selectHeroBtn->setVisible(!chosen && open);
    unlockHeroBtn->setVisible(!chosen && !open);
    lockIcon->visible = !chosen && !open;
    costGoldIcon->visible = costText->visible = !chosen && !open && curHeroIndex == 1;
}

void HomeScene::slideCarousel() {
    // Stops the old slides once, before the loop; inside it, the stop would cancel the heroes
    // already started. Tweens start from the current places, so fast browsing turns smoothly.
    // Going to hero 3 sends the heroes to x 30, 180 and 330.
    script2->stopAll();
    for (int k = 0; k < 3; ++k) {
        engine::Sprite& c = *carousel[k].container->sprite();
        script2->run(engine::parallel(
            engine::animateTo(c, c.alpha, k == curHeroIndex ? 1 : 0, 0.3, engine::ease::circOut),
            engine::animateTo(c, c.x, kCarouselX + (k - curHeroIndex) * kSlotWidth, 0.5,
                              engine::ease::circOut)));
    }
}

// Sets by hand what showIndicators would show for a hero who is open but not chosen. Unlocking
// does not choose him: that takes another Enter.
void HomeScene::unlocked() {
    unlockHeroBtn->setVisible(false);
    lockIcon->visible = false;
    costGoldIcon->visible = costText->visible = false;
    selectHeroBtn->setVisible(true);
}

void HomeScene::choose(int i) {
    SaveData& save = *ctx_.saveData;
    // Enter on the hero already in use ends here, so neither the save nor the win animation is
    // touched.
    if (heroIdArr[i] == save.get_heroId()) return;
    kbg2->setPrecedenceButton(*selectBtns[i]);
    if (i == 1 && !save.getHeroUnlock(1)) {
        // The player may answer the prompt after this screen is gone, so the callback holds a
        // handle and gives up when it is empty.
        auto self = handle<HomeScene>();
        Prompt::popupPanel("花费" + std::to_string(hero2Cost) + "玉璧解锁吗？", [self] {
            HomeScene* home = self.get();
            if (!home) return;
            if (home->ctx_.saveData->unlockHero2(home->hero2Cost)) {
                home->unlocked();
                return;
            }
            // A false result means the hero stays locked, and the second prompt offers the shop.
            // Its callback takes the context and not the screen, so it does not need the screen to
            // exist.
            GameContext& ctx = home->ctx_;
            Prompt::popupPanel(ctx.getPublicTipById("006"), [&ctx] { ctx.enterShopScene(true); });
        });
        return;
    }
    if (i == 2 && !save.getHeroUnlock(2)) {
        // Hero 3 costs nothing: the first Enter unlocks him and returns, the second gets past this
        // test and chooses him.
        save.setHeroUnlock(2, true);
        unlocked();
        return;
    }
    // The save has to change before checkHeroUnlock, which compares the browsed hero with the
    // saved one; in the other order the select button would stay visible.
    save.set_heroId(heroIdArr[i]);
    checkHeroUnlock();
    const std::string n = std::to_string(i + 1);
    carousel[i].hero->play("h" + n + "/win");
    carousel[i].weapon->play("w" + std::to_string(weaponNumber_) + "/win");
    glowTarget_ = i;
    upgradeEffect->visible = true;
    // The glow is put out while the upgrade effect plays, and the effect's completion handler
    // fades it back in. The effect was left paused when it was built or last finished, so it has
    // to be resumed before it can play.
    carousel[i].glow->setAlpha(0);
    upgradeEffect->pause(false);
    upgradeEffect->play("e", true);
    coinPanel->updateHero();
}

void HomeScene::showHeroPanel() {
    heroNameEffect->visible = true;
    heroNameEffect->play("e", true);
    focusEffect->visible = true;
    // hideHeroPanel clears just the visible flag of the glows. On the first opening they fade in
    // from alpha 0; later they return at the alpha they last had.
    for (Hero& h : carousel) h.glow->visible = true;
    script->stopAll();
    script->run(engine::parallel(
        engine::animateTo(*selectBtnContainer, selectBtnContainer->alpha, 1, 0.3, engine::ease::backOut),
        engine::animateTo(*selectBtnContainer, selectBtnContainer->scaleX, 1, 0.3, engine::ease::backOut),
        engine::animateTo(*selectBtnContainer, selectBtnContainer->scaleY, 1, 0.3, engine::ease::backOut),
        engine::animateTo(*carousel[0].glow, carousel[0].glow->alpha, 1, 0.3, engine::ease::backOut),
        engine::animateTo(*carousel[1].glow, carousel[1].glow->alpha, 1, 0.3, engine::ease::backOut),
        engine::animateTo(*carousel[2].glow, carousel[2].glow->alpha, 1, 0.3, engine::ease::backOut)));
}

void HomeScene::hideHeroPanel() {
    focusEffect->visible = false;
    heroNameEffect->visible = false;
    for (Hero& h : carousel) h.glow->visible = false;
    script->stopAll();
    script->run(engine::parallel(
        engine::animateTo(*selectBtnContainer, selectBtnContainer->alpha, 0, 0.3, engine::ease::backOut),
        engine::animateTo(*selectBtnContainer, selectBtnContainer->scaleX, 0.9, 0.3, engine::ease::backOut),
        engine::animateTo(*selectBtnContainer, selectBtnContainer->scaleY, 0.9, 0.3, engine::ease::backOut)));
    // Browsing without choosing is undone here. If the save holds h001 and the player leaves the
    // panel on hero 3, the index goes from 2 back to 0 and card, indicators and carousel follow.
    // If the browsed hero is the chosen one, there is nothing to restore.
    const int chosen = chosenIndex();
    if (curHeroIndex == chosen) return;
    curHeroIndex = chosen;
    infoPanel->changeHero(heroIdArr[chosen]);
    kbg2->setPrecedenceButton(*selectBtns[chosen]);
    showIndicators();
    slideCarousel();
}
