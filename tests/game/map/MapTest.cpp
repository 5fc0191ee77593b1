/*
 * Checks the map screen, its towers, chapter scrolling and battle start panel by running the game
 * and reading the screen's state. Fixture method open() writes a save into the store, starts the
 * game and returns the map; a test then sends keys or taps, steps frames where something moves,
 * and compares. The focus passes between three keyboard groups: kbg1 on the top bar, kbg2 on the
 * towers and kbg3 on the start panel. Gates count from 0 with five to a chapter, so gate 7 is
 * btnsArray[1][2]. Only the taskScale test needs no running game.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/TextSprite.h"
#include "game/TutorialStepsController.h"
#include "game/gui/KeyboardButton.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/movie/ItemSymbol.h"
#include "game/movie/TextureImage.h"
#include "game/scene/CoinPanel.h"
#include "game/scene/mapScene/StartBattlePanel.h"
#include "game/scene/mapScene/TowerBtnTV.h"
#include "tests/support/MenuWorld.h"
#include "tests/support/ParamName.h"

namespace {

// A gate list with the first `open` gates open and the given stars.
nlohmann::json gates(int open, const std::vector<int>& stars = {}) {
    // The list has 20 entries whatever the arguments. An open gate without a star entry gets 0, a
    // closed one gets -1, and stars given for closed gates are dropped: gates(4, {3, 1, 0}) yields
    // 3, 1, 0, 0 and then sixteen times -1.
    nlohmann::json list = nlohmann::json::array();
    for (int g = 0; g < 20; ++g) list.push_back(g < open ? (g < static_cast<int>(stars.size()) ? stars[g] : 0) : -1);
    return list;
}

class Map : public menuworld::MenuWorld {
protected:
    // A returning player at gate curMap + 1, on the map.
    MapSceneTV& open(int curMap, int step = 13, const std::vector<int>& stars = {}) {
        // The save has to be in the store before start(), and ctx is used only after it. The clamp
        // keeps at least one and at most 20 gates open: curMap -1 opens 1 gate, 5 opens 6, and
        // both 19 and 20 open all 20.
        store.set("curTutStep", step);
        store.set("curMap", curMap);
        store.set("gateList", gates(std::clamp(curMap, 0, 19) + 1, stars));
        start();
        // Winning the last gate moves the current gate past it.
        if (curMap > 19) ctx->saveData->set_curMap(curMap);
        EXPECT_TRUE(ctx->enterMapScene(false));
        MapSceneTV* m = screen<MapSceneTV>();
        // Throws because gtest's ASSERT macros work only in functions returning void, and this one
        // must return a reference.
        if (!m) throw std::runtime_error("no map on top: " + topName());
        return *m;
    }
    // Needs the map to be the screen on top, as the result is dereferenced unchecked; the same
    // holds for focusedGate() and panel().
    MapSceneTV& map() { return *screen<MapSceneTV>(); }
    // The gate index of the focused tower of the tower group, -1 for none.
    int focusedGate() {
        // Reads the button the tower group remembers, even while another group has the focus.
        // Tests that care who receives the keys therefore check isActive() or
        // getFocusKeyboardButtonGroup() as well.
        KeyboardButton* b = map().kbg2->get_currentButton();
        for (auto& chapter : map().btnsArray)
            for (TowerBtnTV* t : chapter)
                if (t->btn == b) return t->_index;
        return -1;
    }
    StartBattlePanel& panel() { return *map().startBattlePanel; }
    double power() { return ctx->saveData->power.get(); }
};

TEST_F(Map, OpensOnTheCurrentGatesChapter) {
    struct Row {
        int curMap;
        int chapter, focused;
        std::size_t towers, roads;
        bool prev, next;
    };
    // With five gates to a chapter, curMap 5 means chapter 1, six open towers and five roads, one
    // fewer than the towers. The last two rows lie outside 0 to 19: -1 must look like gate 0, and
    // 20 like gate 19.
    const Row rows[] = {
        {0, 0, 0, 1, 0, false, true},  {5, 1, 5, 6, 5, true, true},    {19, 3, 19, 20, 19, true, false},
        {-1, 0, 0, 1, 0, false, true}, {20, 3, 19, 20, 19, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.curMap);
        // Each row needs its own game, since open() starts one from the store.
        closeGame();
        MapSceneTV& m = open(row.curMap);
        EXPECT_EQ(m.mapId, row.chapter);
        // A chapter is 1280 wide, so chapter 3 puts the background at -3840.
        EXPECT_DOUBLE_EQ(m.bgContent->sprite()->x.get(), -1280.0 * row.chapter);
        EXPECT_EQ(focusedGate(), row.focused);
        EXPECT_TRUE(m.kbg2->isActive());
        EXPECT_EQ(ctx->getFocusKeyboardButtonGroup(), m.kbg2);
        EXPECT_EQ(m.kbg2->size(), row.towers);
        EXPECT_EQ(m.roadPointArray.size(), row.roads);
        EXPECT_EQ(m.prevMapBtn->sprite->visible, row.prev);
        EXPECT_EQ(m.nextMapBtn->sprite->visible, row.next);
        // Only the current gate carries the arrow.
        int arrows = 0;
        for (auto& chapter : m.btnsArray)
            for (TowerBtnTV* t : chapter) arrows += t->owner()->find("map/arrow") != nullptr;
        EXPECT_EQ(arrows, 1);
    }
    // Belongs to the row with curMap 20, whose out-of-range gate is shown as 19 and reported.
    EXPECT_TRUE(logged("stored current gate 20"));
}

TEST_F(Map, TowersShowTheStarsOfTheGateList) {
    // Gates 0 to 3 are open and gate 4 is the first locked one. Gate 3 has no star entry, so it
    // stands for an open gate with 0 stars.
    MapSceneTV& m = open(3, 13, {3, 1, 0});
    auto filled = [&](int g) {
        int n = 0;
        // The null test matters for locked towers, whose star slots are empty. A star not earned
        // is still an image, but named map/star2.
        for (TextureImage* s : m.btnsArray[g / 5][g % 5]->stars) n += s && s->info->name == "map/star1";
        return n;
    };
    EXPECT_EQ(filled(0), 3);
    EXPECT_EQ(filled(1), 1);
    EXPECT_EQ(filled(2), 0);
    EXPECT_EQ(m.btnsArray[0][3]->stars[0]->info->name, "map/star2");
    TowerBtnTV& locked = *m.btnsArray[0][4];
    EXPECT_TRUE(locked.locked);
    EXPECT_EQ(locked.stars[0], nullptr);
    EXPECT_NE(locked.owner()->find("lock2"), nullptr);
}

TEST_F(Map, LeftAcrossAChapterScrollsTheMap) {
    MapSceneTV& m = open(5);
    key("Left");
    EXPECT_EQ(focusedGate(), 4);
    // The chapter number and the arrow change with the key press itself; the background and the
    // stage dot are compared only after 45 frames, when the scroll has ended.
    EXPECT_EQ(m.mapId, 0);
    EXPECT_FALSE(m.prevMapBtn->sprite->visible);
    driver.step(45);
    EXPECT_DOUBLE_EQ(m.bgContent->sprite()->x.get(), 0);
    EXPECT_DOUBLE_EQ(m.stageDot->x.get(), 580);
    // Gate 5 is the last open one, so two presses from gate 4 must end there and not beyond.
    key("Right");
    key("Right");
    EXPECT_EQ(focusedGate(), 5);
    EXPECT_EQ(m.mapId, 1);
}

TEST_F(Map, UpReachesTheTopBarAndDownComesBack) {
    MapSceneTV& m = open(5);
    key("Left");
    key("Up");
    EXPECT_TRUE(m.kbg1->isActive());
    EXPECT_FALSE(m.kbg2->isActive());
    EXPECT_EQ(m.kbg1->get_currentButton(), m.coinPanel->backBtn);
    key("Left");
    key("Down");
    EXPECT_EQ(focusedGate(), 4);
    EXPECT_EQ(ctx->getFocusKeyboardButtonGroup(), m.kbg2);
    // The bar was left on the rank button, so coming up again must find that one and not the back
    // button of the first visit.
    key("Up");
    EXPECT_EQ(m.kbg1->get_currentButton(), m.coinPanel->rankBtn);
    // Up at the bar and Down at the towers go nowhere.
    key("Up");
    EXPECT_TRUE(m.kbg1->isActive());
    // The first Down returns to the towers, the second has nowhere to go and must leave them
    // active.
    key("Down");
    key("Down");
    EXPECT_TRUE(m.kbg2->isActive());
}

TEST_F(Map, BackGoesHomeEvenWithThePanelOpen) {
    open(2);
    key("Enter");
    ASSERT_TRUE(panel().visible);
    // One back() leaves the map altogether; it does not merely close the panel.
    EXPECT_TRUE(back());
    driver.step(30);
    EXPECT_EQ(topName(), "HomeScene");
}

TEST_F(Map, TheNewestRoadGrowsDotByDot) {
    MapSceneTV& m = open(5);
    // All 17 dots exist from the start and are only hidden, so progress is measured by counting
    // visible ones.
    ASSERT_EQ(m.roadAnimArray.size(), 17u);
    auto shown = [&] {
        std::size_t n = 0;
        for (TextureImage* d : m.roadAnimArray) n += d->visible;
        return n;
    };
    EXPECT_EQ(shown(), 0u);
    // Calls onUpdate directly so that the test picks the length of each frame.
    m.onUpdate(1.0 / 60);
    EXPECT_EQ(shown(), 1u);
    // A long frame shows every dot up to 3.5 places on at once, never past the last.
    m.onUpdate(1.0);
    EXPECT_EQ(shown(), 4u);
    m.onUpdate(30);
    EXPECT_EQ(shown(), 17u);
    // Older roads are drawn whole.
    for (TextureImage* d : m.roadPointArray[0]) EXPECT_TRUE(d->visible);
}

TEST(StartBattlePanelText, TaskScaleByCharacters) {
    struct Row {
        const char* task;
        double scale;
    };
    // The scale depends on characters, not bytes: the second task has 4 characters but 12 bytes in
    // UTF-8 and gets 0.95, while the fourth has 12 characters and gets 0.8. Tasks of 7 and 11
    // characters both get 0.85, whichever script they use.
    const Row rows[] = {{"击退20个枪兵", 0.85}, {"打败许褚", 0.95}, {"保护我方大本营不被击破", 0.85},
                        {"120秒内击退50个弓兵", 0.8}, {"", 0.95}, {"abcdefg", 0.85}};
    for (const Row& row : rows) EXPECT_DOUBLE_EQ(StartBattlePanel::taskScale(row.task), row.scale) << row.task;
}

TEST_F(Map, PanelStarsAndMarkerFollowTheGateList) {
    // Gate g has g stars for gates 0 to 3, gate 4 is open with 0, and gate 5 is locked.
    open(4, 13, {0, 1, 2, 3});
    struct Row {
        int gate;
        const char* bg[3];
        const char* caption[3];
        double arrowX, curX;
    };
    // The marker moves 120 to the right per star and stops at the third place: 522, 642, 762, then
    // 762 again for three stars. The row order matters, because the locked gate is expected to
    // show what gate 3 left behind.
    const Row rows[] = {
        {0, {"map/starbg2", "map/starbg2", "map/starbg2"}, {"map/star1_2", "map/star2_2", "map/star3_2"}, 522, 521},
        {1, {"map/starbg1", "map/starbg2", "map/starbg2"}, {"map/star1_1", "map/star2_2", "map/star3_2"}, 642, 641},
        {2, {"map/starbg1", "map/starbg1", "map/starbg2"}, {"map/star1_1", "map/star2_1", "map/star3_2"}, 762, 761},
        {3, {"map/starbg1", "map/starbg1", "map/starbg1"}, {"map/star1_1", "map/star2_1", "map/star3_1"}, 762, 761},
        // A locked gate's -1 leaves the panel as it was.
        {5, {"map/starbg1", "map/starbg1", "map/starbg1"}, {"map/star1_1", "map/star2_1", "map/star3_1"}, 762, 761},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.gate);
        panel().updateBattle(row.gate);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(panel().stars[k]->info->name, row.bg[k]);
            EXPECT_EQ(panel().starTxts[k]->info->name, row.caption[k]);
        }
        EXPECT_DOUBLE_EQ(panel().starCurArr->x.get(), row.arrowX);
        EXPECT_DOUBLE_EQ(panel().starCur->x.get(), row.curX);
        // The task text follows the gate even in the locked row, where stars and marker stay.
        EXPECT_EQ(panel().taskLabel->text(), ctx->getTollgateDescribe(row.gate));
        // Each updateBattle() makes the panel transparent again; it fades in over the frames
        // stepped after the loop.
        EXPECT_DOUBLE_EQ(panel().alpha.get(), 0);
    }
    driver.step(20);
    EXPECT_DOUBLE_EQ(panel().alpha.get(), 1);
}

TEST_F(Map, PanelOpensOnStartAndClosesBackToItsTower) {
    MapSceneTV& m = open(5);
    key("Left");
    key("Enter");
    // Asserted, because the keys that follow would otherwise act on the towers.
    ASSERT_TRUE(panel().visible);
    EXPECT_EQ(panel().level, 4);
    EXPECT_EQ(ctx->getFocusKeyboardButtonGroup(), m.kbg3);
    EXPECT_EQ(m.kbg3->get_currentButton(), panel().startBtn);
    EXPECT_FALSE(m.kbg2->isActive());
    // Up and Down stay in the panel.
    key("Up");
    key("Down");
    EXPECT_TRUE(m.kbg3->isActive());
    key("Right");
    EXPECT_EQ(m.kbg3->get_currentButton(), panel().backBtn);
    key("Enter");
    EXPECT_FALSE(panel().visible);
    EXPECT_EQ(focusedGate(), 4);
    EXPECT_EQ(ctx->getFocusKeyboardButtonGroup(), m.kbg2);
    // Every opening focuses Start again.
    key("Enter");
    EXPECT_EQ(m.kbg3->get_currentButton(), panel().startBtn);
}

struct StartRow {
    const char* name;
    double power;
    // False removes the maker of GameScene, so the change to the battle is refused.
    bool battleMaker;
    double powerAfter;
    const char* topAfter;
    bool dialog;
};

class MapStart : public Map, public ::testing::WithParamInterface<StartRow> {};

TEST_P(MapStart, PaysOnlyForABattleThatStarts) {
    const StartRow& row = GetParam();
    // Set before open(), which starts the game from the store; the maker below can be erased only
    // afterwards, once ctx exists.
    store.set("power", row.power);
    open(1);
    if (!row.battleMaker) ctx->screenMakers.erase("GameScene");
    key("Enter");
    ASSERT_TRUE(panel().visible);
    // Stops as soon as the screen changes or a dialog opens. In the refusedChange row neither
    // happens, so Start is tried three times and the power must still be 80.
    for (int press = 0; press < 3 && topName() == "MapSceneTV" && !Prompt::isPanelOpen; ++press) key("Enter");
    // A battle costs 6: 80 becomes 74, 6 is just enough and leaves 0, and 5 stays 5. The live
    // value and the stored one must agree.
    EXPECT_EQ(power(), row.powerAfter);
    EXPECT_EQ(store.get("power"), row.powerAfter);
    EXPECT_EQ(topName(), row.topAfter);
    EXPECT_EQ(Prompt::isPanelOpen, row.dialog);
    if (!row.dialog) return;
    // Cancel leaves the panel open with Start focused.
    key("Right");
    key("Enter");
    EXPECT_FALSE(Prompt::isPanelOpen);
    EXPECT_TRUE(panel().visible);
    EXPECT_EQ(map().kbg3->get_currentButton(), panel().startBtn);
    EXPECT_EQ(power(), row.powerAfter);
    // OK leads to the shop.
    key("Enter");
    ASSERT_TRUE(Prompt::isPanelOpen);
    key("Enter");
    driver.step(30);
    EXPECT_EQ(topName(), "ShopScene");
}

INSTANTIATE_TEST_SUITE_P(Stamina, MapStart,
                         ::testing::Values(StartRow{"exactly6", 6, true, 0, "LoadingScene", false},
                                           StartRow{"full", 80, true, 74, "LoadingScene", false},
                                           StartRow{"short", 5, true, 5, "MapSceneTV", true},
                                           StartRow{"refusedChange", 80, false, 80, "MapSceneTV", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Map, TheTutorialKeepsTheFocusOnTheSecondGate) {
    struct Row {
        int curMap;
        int focused;
    };
    // A chapter's first tower is out of the group: from gate 6 the focus goes to gate 5.
    for (const Row row : {Row{1, 1}, Row{5, 4}}) {
        SCOPED_TRACE(row.curMap);
        closeGame();
        // Step 10 puts the game inside the tutorial, where a mask lies over the map; the other
        // tests use step 13.
        MapSceneTV& m = open(row.curMap, 10);
        EXPECT_EQ(focusedGate(), row.focused);
        EXPECT_NE(ctx->_tsc->maskEntity(), nullptr);
        // Up would reach the top bar outside the tutorial; here the towers must keep the focus.
        key("Up");
        EXPECT_TRUE(m.kbg2->isActive());
        EXPECT_FALSE(m.kbg1->isActive());
        key("Left");
        // From gate 4 Left moves to 3, but from gate 1 it stays, as gate 0 is not in the group.
        // The Right that follows ends on the starting gate in both rows.
        EXPECT_EQ(focusedGate(), row.focused == 4 ? 3 : 1);
        key("Right");
        key("Enter");
        ASSERT_TRUE(panel().visible);
        // Outside the tutorial this group holds both Start and Back.
        EXPECT_EQ(m.kbg3->size(), 1u);
        EXPECT_EQ(ctx->_tsc->fatherOfMaskEntity(), m.owner());
    }
}

// What a pointer press does on the map: the pointer reaches towers and
// arrows that no focus group holds.
struct MapPress {
    const char* what;
    int curMap, step;
    // A tower's gate index to press, or -1 for the point below.
    int tower;
    // Read only when tower is -1.
    double x, y;
    int chapter;     // shown afterwards
    bool tip;        // tip 009 toasted
    int panelGate;   // the panel opened for this gate index, -1: still hidden
};

class MapPointer : public Map, public ::testing::WithParamInterface<MapPress> {
protected:
    // Searches the entity and everything below it, depth first, for a text sprite with exactly
    // this text. An entity with no sprite or another kind fails the cast and the search goes on to
    // its children.
    static bool shows(engine::Entity& e, const std::string& text) {
        if (auto* t = dynamic_cast<engine::TextSprite*>(e.sprite()); t && t->text() == text) return true;
        for (engine::Entity* c : e.children())
            if (shows(*c, text)) return true;
        return false;
    }
    bool toasted(const std::string& text) { return shows(*Prompt::toastLayer(), text); }
};

TEST_P(MapPointer, PressesDoWhatTheirButtonsSay) {
    const MapPress& c = GetParam();
    MapSceneTV& m = open(c.curMap, c.step);
    if (c.tower >= 0)
        tapOn(*m.btnsArray[c.tower / 5][c.tower % 5]->btn->getSprite()->owner());
    else
        tapAt(c.x, c.y);
    // Gives a scroll time to finish, as the background position is compared exactly.
    driver.step(45);
    EXPECT_EQ(m.mapId, c.chapter);
    EXPECT_DOUBLE_EQ(m.bgContent->sprite()->x.get(), -1280.0 * c.chapter);
    EXPECT_EQ(m.prevMapBtn->sprite->visible, c.chapter > 0);
    EXPECT_EQ(m.nextMapBtn->sprite->visible, c.chapter < 3);
    EXPECT_EQ(toasted("请先通过上一关！"), c.tip);
    EXPECT_EQ(panel().visible, c.panelGate >= 0);
    if (c.panelGate >= 0) {
        EXPECT_EQ(m.kbg3, ctx->getFocusKeyboardButtonGroup());
        EXPECT_EQ(panel().level, c.panelGate);
    } else {
        // The tower group keeps its own tower for the remote.
        EXPECT_EQ(focusedGate(), std::clamp(c.curMap, 0, 19));
    }
}

TEST_F(MapPointer, TheOpenPanelKeepsThePointerOffTheMapBeneath) {
    MapSceneTV& m = open(2, 13);
    tapOn(*m.btnsArray[0][2]->btn->getSprite()->owner());
    driver.step(45);
    ASSERT_TRUE(panel().visible);
    ASSERT_EQ(panel().level, 2);
    // An open tower and the chapter arrow, both under the panel's veil.
    tapOn(*m.btnsArray[0][1]->btn->getSprite()->owner());
    // Frames pass after each tap so that a scroll or a reopened panel would have shown by the time
    // of the checks.
    driver.step(45);
    // The point of the next-chapter arrow, the same one the table below presses.
    tapAt(1180, 370);
    driver.step(45);
    EXPECT_TRUE(panel().visible);
    EXPECT_EQ(panel().level, 2) << "a tower beneath the panel opened it for its own gate";
    EXPECT_EQ(m.mapId, 0);
    EXPECT_EQ(m.kbg3, ctx->getFocusKeyboardButtonGroup());
}

INSTANTIATE_TEST_SUITE_P(
    Table, MapPointer,
    ::testing::Values(MapPress{"a locked tower toasts tip 009", 0, 13, 1, 0, 0, 0, true, -1},
                      MapPress{"an open tower opens its panel", 2, 13, 1, 0, 0, 0, false, 1},
                      MapPress{"the next-chapter arrow scrolls on", 0, 13, -1, 1180, 370, 1, false, -1},
                      MapPress{"the previous-chapter arrow scrolls back", 5, 13, -1, 100, 370, 0, false, -1},
                      MapPress{"a hidden arrow is not there to press", 0, 13, -1, 100, 370, 0, false, -1},
                      MapPress{"the last chapter hides its next arrow", 19, 13, -1, 1180, 370, 3, false, -1},
                      MapPress{"in the tutorial the mask covers the first gate", 1, 10, 0, 0, 0, 0, false, -1},
                      MapPress{"in the tutorial the second gate shows through", 1, 10, 1, 0, 0, 0, false, 1}),
    [](const auto& info) { return gametest::paramName(info.param.what); });

}  // namespace
