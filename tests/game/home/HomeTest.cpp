/*
 * Seeds a save store, opens the home screen over it and drives it with keys, then checks focus,
 * carousel, hero card, stored values and analytics. Up and Down pass the focus between three
 * groups: kbg3 is the bottom menu, kbg2 the hero selection above it and kbg1 the top bar. Store
 * values must be set before open(), because the screen shows what was stored when the game
 * started. The HomeValues tests need no screen and call static helpers directly.
 */
#include <filesystem>
#include <fstream>

#include "engine/render/TextSprite.h"
#include "game/PowerCounter.h"
#include "game/gui/KeyboardButton.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/gui/ScaleKeyboardButton.h"
#include "game/movie/ItemSymbol.h"
#include "game/movie/SheetSprite.h"
#include "game/movie/TextureImage.h"
#include "game/scene/CoinPanel.h"
#include "game/scene/homeScene/InfoPanel.h"
#include "game/vo/ObjectVo.h"
#include "tests/support/MenuWorld.h"

namespace {

class Home : public menuworld::MenuWorld {
protected:
    HomeScene& open() {
        start();
        EXPECT_TRUE(ctx->enterHomeScene(false));
        HomeScene* h = screen<HomeScene>();
        // Throws instead of asserting: the fatal gtest macros return without a value, which a
        // function returning a reference cannot do.
        if (!h) throw std::runtime_error("no home screen on top: " + topName());
        return *h;
    }
    // Looked up on each call, so it follows a reopened screen. The pointer is not checked, so the
    // home screen must be on top.
    HomeScene& home() { return *screen<HomeScene>(); }
    homeScene::InfoPanel& card() { return *home().infoPanel; }
    // Gives an empty string when no dialog layer or message exists, so a comparison fails with
    // readable output instead of reading through null.
    std::string dialogText() {
        engine::Entity* m = Prompt::dialogLayer() ? Prompt::dialogLayer()->find("message") : nullptr;
        return m ? m->get<engine::TextSprite>()->text() : "";
    }
    bool visible(const KeyboardButton* b) { return b->sprite->visible; }
};

TEST_F(Home, OpensOnTheBattleButtonWithTheChosenHero) {
    store.set("heroId", "h013");
    store.set("heroUnlock", nlohmann::json::array({true, false, true}));
    HomeScene& h = open();
    EXPECT_EQ(h.curHeroIndex, 2);
    EXPECT_EQ(h.hero2Cost, 15);
    EXPECT_EQ(ctx->getFocusKeyboardButtonGroup(), h.kbg3);
    EXPECT_EQ(h.kbg3->get_currentButton(), h.battleBtn);
    EXPECT_EQ(h.kbg3->size(), 4u);
    // The chosen hero's dot is the precedence button, so opening the selection focuses that dot
    // whatever was browsed before.
    EXPECT_EQ(h.kbg2->get_precedenceButton(), h.selectBtns[2]);
    EXPECT_FALSE(h.kbg1->isActive() || h.kbg2->isActive());
    EXPECT_EQ(h.kbg1->get_currentButton(), h.coinPanel->setupBtn);
    EXPECT_FALSE(visible(h.coinPanel->backBtn));
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(h.carousel[k].container->sprite()->alpha.get(), k == 2 ? 1 : 0);
        // The shown hero stands at 330 and the others 150 apart: with index 2 chosen, the three
        // stand at 30, 180 and 330.
        EXPECT_DOUBLE_EQ(h.carousel[k].container->sprite()->x.get(), 330 + (k - 2) * 150.0);
    }
    EXPECT_EQ(h.carousel[0].weapon->get_curAnimName(), "w1/idle");
    EXPECT_EQ(h.coinPanel->heroIcon->info->name, "heroIcon2");
}

// A name as long as a save keeps still sits on its plate, read at a size
// the sofa can read, cut where it must be.
TEST_F(Home, TheNameStaysOnItsPlate) {
    std::string longest;
    for (int k = 0; k < 16; ++k) longest += "赵云";
    const struct {
        std::string stored, shownStart;
        bool cut;
    } cases[] = {{"赵云", "赵云", false}, {longest, "赵云赵云", true}};
    for (const auto& c : cases) {
        // The second case needs a new game, since the stored name has to be in place before the
        // screen opens. On the first pass there is no context to close.
        if (ctx) closeGame();
        store.set("roleName", c.stored);
        const CoinPanel& bar = *open().coinPanel;
        const engine::TextSprite& name = *bar.headNameTxt;
        // rfind with position 0 can only match at the start, so this is a prefix test.
        EXPECT_EQ(name.text().rfind(c.shownStart, 0), 0u) << name.text();
        EXPECT_EQ(name.text() == c.stored, !c.cut) << name.text();
        // The drawn width is the natural width times the scale. Together with the lower bound on
        // the scale this means a long name cannot be fitted by shrinking alone, so the longest one
        // has to lose characters.
        EXPECT_LE(name.naturalWidth() * name.scaleX.get(), bar.nameRoom) << name.text();
        EXPECT_GE(name.scaleX.get(), 0.55) << name.text();
    }
}

TEST_F(Home, UpOpensTheHeroSelectionAndUpAgainReachesTheBar) {
    HomeScene& h = open();
    key("Up");
    EXPECT_TRUE(h.kbg2->isActive());
    EXPECT_EQ(h.kbg2->get_currentButton(), h.selectBtns[0]);
    // The container fades over several updates, so its alpha is read only after the steps have
    // run.
    driver.step(20);
    EXPECT_DOUBLE_EQ(h.selectBtnContainer->alpha.get(), 1);
    key("Up");
    EXPECT_TRUE(h.kbg1->isActive());
    EXPECT_EQ(h.kbg1->get_currentButton(), h.coinPanel->setupBtn);
    EXPECT_EQ(ctx->getFocusKeyboardButtonGroup(), h.kbg1);
    // Nothing lies above the bar, so Up from another of its buttons must leave the bar active.
    key("Left");
    key("Up");
    EXPECT_TRUE(h.kbg1->isActive());
    key("Down");
    EXPECT_TRUE(h.kbg2->isActive());
    key("Down");
    EXPECT_TRUE(h.kbg3->isActive());
    EXPECT_EQ(h.kbg3->get_currentButton(), h.battleBtn);
    driver.step(20);
    EXPECT_DOUBLE_EQ(h.selectBtnContainer->alpha.get(), 0);
    // Down at the bottom menu goes nowhere.
    key("Down");
    EXPECT_TRUE(h.kbg3->isActive());
}

TEST_F(Home, BrowsingAndLeavingReturnsToTheChosenHeroWithoutASave) {
    HomeScene& h = open();
    // Counted after opening, so that only writes caused by browsing would show up as a difference.
    const int flushes = store.flushes;
    key("Up");
    // Moving to a dot previews its hero on the card and carousel, while the stored hero id stays
    // as it was.
    key("Right");
    EXPECT_EQ(h.curHeroIndex, 1);
    EXPECT_EQ(card().value1->text(), "2860");
    EXPECT_EQ(h.heroNameIcon->info->name, "home/heroNameIcon1");
    EXPECT_TRUE(visible(h.unlockHeroBtn));
    EXPECT_TRUE(h.costText->visible);
    EXPECT_EQ(h.costText->text(), "-15");
    driver.step(40);
    EXPECT_DOUBLE_EQ(h.carousel[1].container->sprite()->x.get(), 330);
    key("Down");
    // Index and card go back at once on leaving the selection; the carousel needs the updates
    // below to slide back.
    EXPECT_EQ(h.curHeroIndex, 0);
    EXPECT_EQ(card().value1->text(), "2200");
    EXPECT_FALSE(visible(h.unlockHeroBtn));
    driver.step(40);
    EXPECT_DOUBLE_EQ(h.carousel[0].container->sprite()->x.get(), 330);
    EXPECT_DOUBLE_EQ(h.carousel[1].container->sprite()->alpha.get(), 0);
    // Reopened, the chosen hero's dot has the focus; Enter on it does nothing.
    key("Up");
    EXPECT_EQ(h.kbg2->get_currentButton(), h.selectBtns[0]);
    key("Enter");
    EXPECT_FALSE(h.upgradeEffect->visible);
    EXPECT_FALSE(Prompt::isPanelOpen);
    EXPECT_EQ(store.flushes, flushes);
    EXPECT_EQ(ctx->saveData->get_heroId(), "h001");
}

struct UnlockRow {
    const char* name;
    int jade;
    // Zero-based hero index, and also the number of Right presses that reach it from the first
    // hero's dot.
    int dot;
    bool confirm;    // OK in the price dialog (hero 2 only)
    bool unlocked;   // after the first Enter (and its dialog)
    int jadeAfter;
    // Whether the dialog about too little jade follows; its OK leads to the shop.
    bool shopDialog;
};

class HomeUnlock : public Home, public ::testing::WithParamInterface<UnlockRow> {};

// Traced for hero2ExactJade: Up and Right reach the second dot, Enter asks the price, a second
// Enter pays 15 of 15 jade and unlocks. The stored hero is still h001 until one more Enter chooses
// h012.
TEST_P(HomeUnlock, UnlocksWithoutChoosingThenChooses) {
    const UnlockRow& row = GetParam();
    store.set("goldIngot", row.jade);
    HomeScene& h = open();
    key("Up");
    for (int i = 0; i < row.dot; ++i) key("Right");
    // Remembers how many events came before the unlock, so the counts below see only what the key
    // presses reported.
    const std::size_t reports = analytics.names().size();
    key("Enter");
    // Only the second hero asks for a price. The third unlocks on the first Enter and leaves the 3
    // jade untouched.
    if (row.dot == 1) {
        ASSERT_TRUE(Prompt::isPanelOpen);
        EXPECT_EQ(dialogText(), "花费15玉璧解锁吗？");
        // The dialog opens with the focus on OK, so cancelling takes a step to the right first.
        if (!row.confirm) key("Right");
        key("Enter");
    }
    // With 14 jade, confirming closes the price dialog but opens another, so a panel is still open
    // here.
    EXPECT_EQ(Prompt::isPanelOpen, row.shopDialog);
    if (row.shopDialog) {
        EXPECT_EQ(dialogText(), ctx->getPublicTipById("006"));
    }
    EXPECT_EQ(ctx->saveData->getHeroUnlock(row.dot), row.unlocked);
    // Unchanged keys may never have been written.
    EXPECT_EQ(store.get("heroUnlock", nlohmann::json::array({true, false, false}))[row.dot], row.unlocked);
    EXPECT_EQ(store.get("goldIngot", row.jade), row.jadeAfter);
    EXPECT_EQ(h.coinPanel->goldIngotLabel->text(), std::to_string(row.jadeAfter));
    EXPECT_EQ(store.get("heroId", "h001"), "h001");
    // Only the paid unlock reports the purchase, through the save's operation.
    const std::vector<std::string> names = analytics.names();
    const std::vector<std::string> reported(names.begin() + static_cast<long>(reports), names.end());
    const bool paid = row.dot == 1 && row.unlocked;
    EXPECT_EQ(std::count(reported.begin(), reported.end(), "itemBought"), paid ? 1 : 0);
    EXPECT_EQ(std::count(reported.begin(), reported.end(), "currencySpent"), paid ? 1 : 0);
    EXPECT_EQ(visible(h.selectHeroBtn), row.unlocked);
    EXPECT_EQ(visible(h.unlockHeroBtn), !row.unlocked);
    EXPECT_EQ(h.lockIcon->visible, !row.unlocked);

    if (row.shopDialog) {
        key("Enter");
        driver.step(30);
        EXPECT_EQ(topName(), "ShopScene");
        return;
    }
    // After a cancelled purchase the hero is still locked and there is nothing to choose.
    if (!row.unlocked) return;
    key("Enter");
    const std::string id = HomeScene::heroIdArr[row.dot];
    EXPECT_EQ(store.get("heroId"), id);
    EXPECT_EQ(ctx->heroVo->id, id);
    EXPECT_FALSE(visible(h.selectHeroBtn));
    // Icons count heroes from 0 and animations from 1: dot 1 shows "heroIcon1" but plays "h2/win".
    EXPECT_EQ(h.coinPanel->heroIcon->info->name, row.dot == 1 ? "heroIcon1" : "heroIcon2");
    EXPECT_TRUE(h.upgradeEffect->visible);
    EXPECT_EQ(h.carousel[row.dot].hero->get_curAnimName(), "h" + std::to_string(row.dot + 1) + "/win");
    // The effect ends once: hidden, and the chosen hero's glow fades in.
    driver.step(120);
    EXPECT_FALSE(h.upgradeEffect->visible);
    EXPECT_DOUBLE_EQ(h.carousel[row.dot].glow->alpha.get(), 1);
    // Closing the selection now stays on the new hero.
    key("Down");
    EXPECT_EQ(h.curHeroIndex, row.dot);
}

INSTANTIATE_TEST_SUITE_P(
    Heroes, HomeUnlock,
    ::testing::Values(UnlockRow{"hero2ExactJade", 15, 1, true, true, 0, false},
                      UnlockRow{"hero2OneJadeShort", 14, 1, true, false, 14, true},
                      UnlockRow{"hero2Cancelled", 15, 1, false, false, 15, false},
                      UnlockRow{"hero3Free", 3, 2, true, true, 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct CardRow {
    const char* weapon;
    const char* hero;
    const char* hp;
    const char* attack;
    const char* attackPlus;  // "" when there is none
    // The percent sign stands once, after the last part: "5%" alone, but "5" when "+14%" follows.
    const char* critical;
    const char* criticalPlus;
    const char* splash;
};

TEST_F(Home, HeroCardShowsTheHeroWithTheWeaponsBonus) {
    const CardRow rows[] = {
        {"w001", "h001", "2200", "50", "+60", "5%", "", "0%"},
        {"w001", "h012", "2860", "75", "+60", "10%", "", "0%"},
        {"w003", "h001", "2200", "50", "+180", "5", "+14%", "35%"},
        {"w002", "h001", "2200", "50", "+120", "5%", "", "10%"},
    };
    for (const CardRow& row : rows) {
        SCOPED_TRACE(std::string(row.weapon) + " " + row.hero);
        // The carried weapon is read when the game starts, so each row closes the last game before
        // seeding the store.
        closeGame();
        store.set("equipment1ID", row.weapon);
        store.set("equipmentList", nlohmann::json::array({nlohmann::json::array({row.weapon, 1, 1})}));
        open();
        // Changes the card directly, so the row's hero need not be unlocked or chosen.
        card().changeHero(row.hero);
        homeScene::InfoPanel& c = card();
        EXPECT_EQ(c.value1->text(), row.hp);
        EXPECT_EQ(c.value2->text(), "200");
        EXPECT_EQ(c.value3->text(), row.attack);
        // An empty expected text starts with the terminating zero, and then the bonus label must
        // not exist at all rather than be blank.
        ASSERT_EQ(c.value3plus != nullptr, *row.attackPlus != 0);
        if (c.value3plus) {
            EXPECT_EQ(c.value3plus->text(), row.attackPlus);
            // The bonus follows the end of the base value with a gap of 2, so its place depends on
            // how wide that value is.
            EXPECT_DOUBLE_EQ(c.value3plus->x.get(), c.value3->x.get() + c.value3->naturalWidth() + 2);
        }
        EXPECT_EQ(c.value5->text(), row.critical);
        ASSERT_EQ(c.value5plus != nullptr, *row.criticalPlus != 0);
        if (c.value5plus) {
            EXPECT_EQ(c.value5plus->text(), row.criticalPlus);
        }
        EXPECT_EQ(c.value6->text(), row.splash);
        // Takes the last digit of the id, "w003" giving "w3/idle". This holds only for ids whose
        // number has one digit.
        EXPECT_EQ(home().carousel[1].weapon->get_curAnimName(), std::string("w") + row.weapon[3] + "/idle");
    }
}

TEST_F(Home, HeroCardKeepsItsTextsForAnUnknownHero) {
    open();
    card().changeHero("h012");
    // An unknown id is logged and otherwise ignored, so both the texts and heroVo stay with the
    // hero shown before.
    card().changeHero("h999");
    EXPECT_EQ(card().value1->text(), "2860");
    EXPECT_EQ(card().heroVo->id, "h012");
    EXPECT_TRUE(logged("no hero \"h999\""));
}

TEST_F(Home, EmptyCarriedSlotsShowIconZero) {
    store.set("skill1ID", "-1");
    store.set("skill2ID", "-1");
    store.set("soldier1ID", "-1");
    store.set("soldier2ID", "-1");
    open();
    engine::Entity& c = *card().content;
    int skill0 = 0, soldier0 = 0;
    // The icons are told apart by entity name. Each comparison adds 0 or 1, and both slots of a
    // kind must show the empty icon.
    for (engine::Entity* e : c.children()) {
        skill0 += e->name == "skillIcon/skillIcon0";
        soldier0 += e->name == "soldier/soldierIcon0";
    }
    EXPECT_EQ(skill0, 2);
    EXPECT_EQ(soldier0, 2);
}

TEST(HomeValues, PercentsTruncate) {
    struct Row {
        double fraction;
        int percent;
    };
    // In a double, 0.29 times 100 comes out just below 29, so truncating gives 28 where rounding
    // would give 29.
    for (const Row row : {Row{0.29, 28}, Row{0.1, 10}, Row{0.14, 14}, Row{0.35, 35}, Row{0, 0}})
        EXPECT_EQ(homeScene::InfoPanel::percent(row.fraction), row.percent) << row.fraction;
}

TEST(HomeValues, StoredIdsOutsideTheirListsShowTheFirst) {
    gametest::captureLog();
    EXPECT_EQ(HomeScene::heroIndexOf("h012"), 1);
    EXPECT_EQ(HomeScene::heroIndexOf("h999"), 0);
    EXPECT_EQ(HomeScene::weaponNumberOf("w005"), 5);
    EXPECT_EQ(HomeScene::weaponNumberOf("w042"), 1);
    EXPECT_EQ(HomeScene::weaponNumberOf(""), 1);
    std::size_t warned = 0;
    for (const std::string& l : gametest::logLines()) warned += l.find("is shown") != std::string::npos;
    // One warning for each fallback: "h999", "w042" and the empty id. The two ids that are found
    // log nothing.
    EXPECT_EQ(warned, 3u);
    // The log hook is global and no fixture restores it, so it is cleared here before other tests
    // log.
    engine::setLogHook(nullptr);
}

TEST(HomeValues, SettingEightWithoutItsPriceIsABrokenTable) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("home-cfg-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "-" + std::to_string(reinterpret_cast<std::uintptr_t>(&dir)));
    std::filesystem::create_directories(dir);
    // Works on a copy, so the edit below leaves the source tree's tables alone.
    for (const auto& f : std::filesystem::directory_iterator(std::string(SG_SOURCE_ROOT) + "/assets/common/cfg"))
        std::filesystem::copy_file(f.path(), dir / f.path().filename());
    std::ifstream in(dir / "setting.xml");
    std::string xml((std::istreambuf_iterator<char>(in)), {});
    in.close();
    const std::size_t at = xml.find("\"2,15\"");
    // Stops if the table no longer holds this text, as replacing at npos would throw.
    ASSERT_NE(at, std::string::npos);
    // The 6 characters include both quotes, so the value shrinks from "2,15" to "2" and the
    // attribute stays well formed.
    xml.replace(at, 6, "\"2\"");
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the tables are read.
    std::ofstream(dir / "setting.xml") << xml;
    const auto tables = GameContext::tablesOnly(dir.string());
    try {
        HomeScene::readHero2Cost(*tables);
        ADD_FAILURE() << "no error";
    } catch (const GameContext::MissingRowError& e) {
        EXPECT_NE(std::string(e.what()).find("setting 008"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(dir);
}

struct ExitRow {
    const char* name;
    int updatesBeforeSecond;
    bool viaMap;  // the player visits the map between the two presses
    bool quits;
    // The increase caused by the second press, not the total on the layer.
    std::size_t toastsAfterSecond;
};

class HomeExit : public Home, public ::testing::WithParamInterface<ExitRow> {};

// With 40 updates in between, the second Back quits and reports the exit; with 90 it counts as a
// new first press and shows one more toast. After a map visit it does neither.
TEST_P(HomeExit, SecondBackWithinTheWindowQuits) {
    const ExitRow& row = GetParam();
    HomeScene& h = open();
    (void)h;
    EXPECT_TRUE(back());
    EXPECT_TRUE(GameContext::isExitGamePanelOpen);
    EXPECT_EQ(Prompt::toastLayer()->childCount(), 1u);
    if (row.viaMap) {
        // The battle button has the focus when the screen opens, so Enter leads to the map.
        key("Enter");
        driver.step(40);
        ASSERT_EQ(topName(), "MapSceneTV");
        back();
        driver.step(1);
        ASSERT_EQ(topName(), "HomeScene");
    }
    driver.step(row.updatesBeforeSecond);
    // Collects disposed toasts first, so that they are not counted in the number the second press
    // is measured against.
    engine::collectGarbage();
    // Toasts of the first press have gone by now, or are counted as they stand.
    const std::size_t toastsBefore = Prompt::toastLayer()->childCount();
    EXPECT_TRUE(back());
    EXPECT_EQ(exits, row.quits ? 1 : 0);
    EXPECT_EQ(analyticsCount("exit"), row.quits ? 1 : 0);
    // Both counts are unsigned, so a drop would wrap to a huge number and fail the check.
    EXPECT_EQ(Prompt::toastLayer()->childCount() - toastsBefore, row.toastsAfterSecond);
}

INSTANTIATE_TEST_SUITE_P(Window, HomeExit,
                         ::testing::Values(ExitRow{"withinTheWindow", 40, false, true, 0},
                                           ExitRow{"afterTheWindow", 90, false, false, 1},
                                           ExitRow{"mapVisitDoesNotCount", 30, true, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Home, RoundTripsLeaveNoListenersBehind) {
    open();
    SaveData& s = *ctx->saveData;
    engine::Keyboard& keys = driver.app().keyboard();
    auto counts = [&] {
        return std::vector<std::size_t>{s.coin.changed.listenerCount(),    s.goldIngot.changed.listenerCount(),
                                        s.power.changed.listenerCount(),   s.starNum.changed.listenerCount(),
                                        ctx->powerCounter->needTime.changed.listenerCount(),
                                        keys.down.listenerCount()};
    };
    driver.step(2);
    engine::collectGarbage();
    // Taken after a collection, so listeners of disposed entities do not raise the baseline.
    const std::vector<std::size_t> atHome = counts();
    // Each trip opens home twice, so one listener left behind per visit would show as 40 extra at
    // the end.
    for (int trip = 0; trip < 20; ++trip) {
        ASSERT_TRUE(ctx->enterMapScene(false));
        driver.step(2);
        ASSERT_TRUE(ctx->enterHomeScene(false));
        driver.step(2);
        ASSERT_TRUE(ctx->enterSetupScene(false));
        driver.step(2);
        ASSERT_TRUE(ctx->enterHomeScene(false));
        driver.step(2);
        engine::collectGarbage();
    }
    EXPECT_EQ(counts(), atHome);
}

}  // namespace
