/*
 * Puts a bare screen on MenuShell and checks its backdrop, its coin bar, the hand-over of focus
 * between its groups and the bar's link to the save. Shell::open() registers that screen in the
 * ranking screen's place and enters it, so it needs the context that start() makes, while stored
 * values go in before start(). Later writes go straight to the save's fields, and the bar's texts
 * are expected to follow without a frame step. The CoinPanelText tests call static functions and
 * need no world.
 */
#include <cmath>

#include "engine/render/TextSprite.h"
#include "game/PowerCounter.h"
#include "game/display/MyPatternSprite.h"
#include "game/display/ScaleImage.h"
#include "game/gui/KeyboardButton.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/movie/ItemSymbol.h"
#include "game/movie/TextureImage.h"
#include "game/scene/CoinPanel.h"
#include "game/scene/MenuShell.h"
#include "tests/support/MenuWorld.h"

namespace {

// The least a screen on the shell does: backdrop, bar, top group and one
// main group below it.
class Screen : public MenuShell {
public:
    Screen(GameContext& ctx, bool settings, bool menuBg) : MenuShell(ctx), settings_(settings), menuBg_(menuBg) {}
    void onAdded() override {
        // Built before the bar because the children's order is the drawing order, bottom to top.
        buildBackdrop(menuBg_);
        CoinPanel& bar = addCoinPanel();
        if (settings_) {
            // The top group takes in the visible buttons, so which of the two shows is settled
            // before topGroup() is called.
            bar.setupBtn->setVisible(true);
            bar.backBtn->setVisible(false);
        }
        top = topGroup();
        main = group();
    }
    using MenuShell::handOver;
    // Public so that tests can hand the focus from one to the other; a copied pointer keeps a
    // group readable after its screen has gone.
    std::shared_ptr<KeyboardButtonGroup> top, main;

private:
    bool settings_, menuBg_;
};

class Shell : public menuworld::MenuWorld {
protected:
    // The screen as the ranking screen, shown at once.
    Screen& open(bool settings = false, bool menuBg = true) {
        // Captured by value: the maker stays registered after open() returns and runs again when a
        // bar button leads to the ranking screen.
        ctx->screenMakers["RankSceneTV"] = [settings, menuBg](GameContext& c) {
            return std::make_unique<Screen>(c, settings, menuBg);
        };
        // EXPECT, because ASSERT cannot be used in a function that returns a value. The reference
        // returned is good until another screen takes over.
        EXPECT_TRUE(ctx->enterRankScene(false));
        return *screen<Screen>();
    }
    CoinPanel& bar() { return *screen<Screen>()->coinPanel; }
    SaveData& save() { return *ctx->saveData; }
};

std::vector<std::string> childNames(engine::Entity& e) {
    std::vector<std::string> out;
    for (engine::Entity* c : e.children()) out.push_back(c->name);
    return out;
}

TEST_F(Shell, BackdropBottomToTopWithTheMapVariant) {
    start();
    for (bool menuBg : {true, false}) {
        SCOPED_TRACE(menuBg ? "menu backdrop" : "own backdrop");
        Screen& s = open(false, menuBg);
        std::vector<std::string> expected = {"shadowMask", "hint", "coinPanel"};
        // The menu picture goes in front of the list since it must lie under the mask; without it
        // the other three keep their order.
        if (menuBg) expected.insert(expected.begin(), "menuBg");
        EXPECT_EQ(childNames(*s.owner()), expected);
        auto* mask = s.owner()->find("shadowMask")->get<ScaleImage>();
        EXPECT_DOUBLE_EQ(mask->alpha.get(), 0.6);
        EXPECT_EQ(mask->naturalWidth(), 1280);
        EXPECT_EQ(mask->naturalHeight(), 720);
        engine::Sprite* hint = s.owner()->find("hint")->sprite();
        EXPECT_DOUBLE_EQ(hint->x.get(), 640);
        EXPECT_DOUBLE_EQ(hint->y.get(), 690);
        // Anchored at half its own width, the hint is centred on 640, the middle of the 1280 wide
        // stage, however wide it is.
        EXPECT_DOUBLE_EQ(hint->anchorX.get(), hint->naturalWidth() / 2);
    }
}

TEST_F(Shell, TopGroupIsTheBarsVisibleButtonsFocusedOnTheirRightmost) {
    start();
    struct Row {
        bool settings;
        const char* focused;
    };
    for (const Row row : {Row{false, "backBtn"}, Row{true, "setupBtn"}}) {
        SCOPED_TRACE(row.focused);
        Screen& s = open(row.settings);
        CoinPanel& b = bar();
        KeyboardButton* right = row.settings ? b.setupBtn : b.backBtn;
        KeyboardButton* hidden = row.settings ? b.backBtn : b.setupBtn;
        EXPECT_FALSE(hidden->sprite->visible);
        // Shop, ranking and one of back or settings. The hidden button is left out, or the focus
        // could stop on something that is not drawn.
        EXPECT_EQ(s.top->size(), 3u);
        EXPECT_FALSE(s.top->isActive());
        // The current button is chosen before the group is live, so the hand-over below finds the
        // focus already on the rightmost.
        EXPECT_EQ(s.top->get_currentButton(), right);
        // Entered by a hand-over from the main group; Left walks home -> ranking -> shop.
        s.handOver(s.main, s.top);
        EXPECT_TRUE(s.top->isActive());
        EXPECT_EQ(ctx->getFocusKeyboardButtonGroup(), s.top);
        key("Left");
        EXPECT_EQ(s.top->get_currentButton(), b.rankBtn);
        key("Left");
        EXPECT_EQ(s.top->get_currentButton(), b.shopBtn);
        // Shop is the leftmost button, and a further Left neither wraps round nor leaves the
        // group.
        key("Left");
        EXPECT_EQ(s.top->get_currentButton(), b.shopBtn);
        s.handOver(s.top, s.main);
        EXPECT_FALSE(s.top->isActive());
        EXPECT_EQ(ctx->getFocusKeyboardButtonGroup(), s.main);
    }
}

TEST_F(Shell, BarButtonsLeadToTheirScreens) {
    start();
    struct Row {
        // A pointer to member, because each row opens a new screen and has to pick the button from
        // that screen's own bar.
        KeyboardButton* CoinPanel::*button;
        bool settings;
        const char* screen;
    };
    const Row rows[] = {{&CoinPanel::shopBtn, false, "ShopScene"},
                        {&CoinPanel::rankBtn, false, "RankSceneTV"},
                        {&CoinPanel::backBtn, false, "HomeScene"},
                        {&CoinPanel::setupBtn, true, "SetupScene"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.screen);
        Screen& s = open(row.settings);
        engine::Entity* old = s.owner();
        KeyboardButton* target = bar().*row.button;
        s.handOver(s.main, s.top);
        s.top->setFocus(*target);
        key("Enter");
        driver.step(30);
        EXPECT_EQ(topName(), row.screen);
        // The ranking button leads from RankSceneTV to RankSceneTV, so the name alone would not
        // show that a new screen was made.
        EXPECT_NE(top(), old);
    }
}

TEST_F(Shell, StaminaTextAndCountdownFollowTheSave) {
    start();
    open();
    CoinPanel& b = bar();
    EXPECT_EQ(b.powerLabel->text(), "80/80");
    EXPECT_FALSE(b.powerCounterBg->visible);
    // The right edge stays put as the text grows to the left.
    EXPECT_DOUBLE_EQ(b.powerLabel->anchorX.get(), b.powerLabel->naturalWidth());

    // Paid half-way between two ticks of the counter's one-second timer.
    driver.advanceMs(500);
    ASSERT_TRUE(save().costPower(6));
    EXPECT_EQ(b.powerLabel->text(), "74/80");
    EXPECT_TRUE(b.powerCounterBg->visible && b.timeNum->visible);
    EXPECT_EQ(b.timeNum->text(), "");
    driver.advanceMs(1000);
    // 03:20 is the full interval of 200 seconds, shown whole at the first tick after paying. Ten
    // more ticks leave 190, or 03:10, and another 190 end the interval and turn 74 into 75.
    // Starting between two ticks keeps each check half a second away from the next one.
    EXPECT_EQ(b.timeNum->text(), "03:20");
    driver.advanceMs(10000);
    EXPECT_EQ(b.timeNum->text(), "03:10");

    // One point back after the interval: text and store agree.
    driver.advanceMs(190000);
    EXPECT_EQ(b.powerLabel->text(), "75/80");
    EXPECT_EQ(store.get("power"), 75);

    struct Row {
        double power;
        const char* text;
        bool countdown;
    };
    // Above the cap leaves the countdown as it was.
    const Row rows[] = {{80, "80/80", false}, {85, "85/80", false}, {74, "74/80", true}, {85, "85/80", true}};
    // The order of the rows matters: 85 comes once after 80, with the countdown hidden, and once
    // after 74, with it shown, and has to keep what it finds.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        save().power.set(row.power);
        EXPECT_EQ(b.powerLabel->text(), row.text);
        EXPECT_EQ(b.powerCounterBg->visible, row.countdown);
        EXPECT_EQ(b.timeNum->visible, row.countdown);
    }
}

TEST_F(Shell, ABarBuiltWhileRegeneratingShowsAnEmptyCountdownUntilTheTick) {
    start();
    ASSERT_TRUE(save().costPower(6));
    driver.advanceMs(3000);
    open();
    EXPECT_TRUE(bar().powerCounterBg->visible);
    EXPECT_EQ(bar().timeNum->text(), "");
    driver.advanceMs(1000);
    EXPECT_EQ(bar().timeNum->text(), CoinPanel::countdownText(ctx->powerCounter->needTime.get()));
    // Below the full 200, so the countdown has been running since the payment and was not started
    // afresh by building the bar.
    EXPECT_LT(ctx->powerCounter->needTime.get(), 200);
}

// Each amount stands right after its currency's sign, whatever its width,
// and the hero level is not drawn where the portrait and its frame cover it.
TEST_F(Shell, EveryAmountFollowsItsSignAndTheLevelIsInSight) {
    start();
    open();
    CoinPanel& b = bar();
    engine::Entity& panel = *b.owner();
    struct Box {
        double left, right;
    };
    auto picture = [&](const char* key) {
        auto* img = panel.find(key)->get<TextureImage>();
        return Box{img->x.get() - img->anchorX.get(), img->x.get() - img->anchorX.get() + img->naturalWidth()};
    };
    // Anchor and width are in unscaled units, so both are multiplied by scaleX. For example x 100,
    // anchor 40, width 60 and scale 0.5 give a box from 80 to 110.
    auto text = [](const engine::TextSprite& t) {
        return Box{t.x.get() - t.anchorX.get() * t.scaleX.get(),
                   t.x.get() + (t.naturalWidth() - t.anchorX.get()) * t.scaleX.get()};
    };
    // Long and short texts in turn: 80/80 with 80000 coins, then 5/80 with 5000.
    for (double power : {80.0, 5.0}) {
        save().power.set(power);
        save().coin.set(power * 1000);
        const std::pair<Box, Box> pairs[] = {{picture("powerIcon"), text(*b.powerLabel)},
                                             {picture("coin1Icon"), text(*b.coinLabel)},
                                             {picture("coin2Icon"), text(*b.goldIngotLabel)}};
        for (const auto& [icon, label] : pairs) {
            SCOPED_TRACE(power);
            // The label may overlap its sign by one unit at most, and the gap has to stay below
            // 20.
            EXPECT_LE(icon.right, label.left + 1);
            EXPECT_LT(label.left - icon.right, 20);
        }
        // The stamina sign stays clear of the coin's.
        EXPECT_LT(text(*b.powerLabel).right, picture("coin1Icon").left);
    }
    const auto* level = panel.find("heroLevel")->get<engine::TextSprite>();
    const Box frame = picture("ui/playerIconBg");
    EXPECT_GE(text(*level).left, frame.right);
    EXPECT_FALSE(level->text().empty());
}

TEST(CoinPanelText, CountdownNeverNegative) {
    struct Row {
        double seconds;
        const char* text;
    };
    // Fractions are cut, not rounded, so 59.9 reads 00:59. There is no hour part, so 6000 seconds
    // read 100:00, and negative or NAN input reads as zero.
    const Row rows[] = {{200, "03:20"}, {59.9, "00:59"}, {0, "00:00"}, {-1, "00:00"},
                        {-61, "00:00"}, {6000, "100:00"}, {NAN, "00:00"}};
    for (const Row& row : rows) EXPECT_EQ(CoinPanel::countdownText(row.seconds), row.text) << row.seconds;
}

TEST(CoinPanelText, ExperienceFillStaysOnItsTrack) {
    struct Row {
        double exp, need, width;
    };
    // Half the needed experience fills half of the 125 wide track, 62.5. Too much stops at 125, a
    // negative amount at 0, and a need of 0 counts as full instead of being divided by.
    const Row rows[] = {{0, 10, 0}, {5, 10, 62.5}, {10, 10, 125}, {900, 10, 125}, {3, 0, 125}, {-4, 10, 0}};
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(CoinPanel::expFillWidth(row.exp, row.need), row.width) << row.exp << "/" << row.need;
}

TEST_F(Shell, ExperienceAtTheTopLevelIsClamped) {
    store.set("heroLevel", 20);
    store.set("exp", 999999);
    start();
    open();
    EXPECT_DOUBLE_EQ(bar().expFill->width.get(), CoinPanel::kExpTrackWidth);
}

TEST_F(Shell, CurrencyAndStarsUpdateInPlace) {
    store.set("coin", 120);
    store.set("goldIngot", 15);
    start();
    open();
    CoinPanel& b = bar();
    EXPECT_EQ(b.coinLabel->text(), "120");
    EXPECT_EQ(b.goldIngotLabel->text(), "15");
    save().coin.set(90);
    // An amount of zero is still written out as 0, not left blank.
    save().goldIngot.set(0);
    save().starNum.set(7);
    EXPECT_EQ(b.coinLabel->text(), "90");
    EXPECT_EQ(b.goldIngotLabel->text(), "0");
    EXPECT_EQ(b.starLabel->text(), "7");
}

TEST_F(Shell, HeroIconFollowsTheChosenHero) {
    store.set("heroUnlock", nlohmann::json::array({true, true, true}));
    start();
    open();
    EXPECT_EQ(bar().heroIcon->info->name, "heroIcon0");
    // h001 comes last so that heroIcon0 has to be set again and is not merely left over from the
    // start.
    for (auto [id, icon] : {std::pair{"h013", "heroIcon2"}, std::pair{"h012", "heroIcon1"},
                            std::pair{"h001", "heroIcon0"}}) {
        save().set_heroId(id);
        // The icon is refreshed by this call after the choice, whereas the amounts follow a plain
        // write to the save.
        bar().updateHero();
        EXPECT_EQ(bar().heroIcon->info->name, icon) << id;
    }
}

TEST_F(Shell, PortraitOutsideItsRangeShowsTheFirst) {
    struct Row {
        int id;
        const char* name;
    };
    for (const Row row : {Row{1, "userIcon/1"}, Row{29, "userIcon/29"}, Row{0, "userIcon/1"}, Row{30, "userIcon/1"},
                          Row{-5, "userIcon/1"}}) {
        EXPECT_EQ(Utils::portraitName(row.id), row.name) << row.id;
    }
    store.set("userPortraitId", 77);
    start();
    open();
    EXPECT_NE(top()->find("userIcon/1"), nullptr);
    // The picture alone would not show this, because portraitName() also turns an id above 29 into
    // the first portrait.
    EXPECT_EQ(save().get_userPortraitId(), 1) << "the load brings a stored portrait into range";
}

TEST_F(Shell, LeavingTheScreenCutsTheWatchesAndSilencesItsGroups) {
    start();
    SaveData& s = save();
    auto counts = [&] {
        return std::vector<std::size_t>{s.coin.changed.listenerCount(), s.goldIngot.changed.listenerCount(),
                                        s.power.changed.listenerCount(), s.starNum.changed.listenerCount(),
                                        ctx->powerCounter->needTime.changed.listenerCount()};
    };
    // Taken before the bar exists, so listeners that belong to others are part of the baseline.
    const std::vector<std::size_t> before = counts();
    Screen& first = open();
    // Without this the final comparison would also pass for a bar that never listened to anything.
    EXPECT_NE(counts(), before);
    std::shared_ptr<KeyboardButtonGroup> top = first.top;
    // Makes the top group live before the screen is left; otherwise finding it inactive afterwards
    // would prove nothing.
    first.handOver(first.main, top);
    // Left for a screen without a bar.
    ctx->screenMakers["SoldierScene"] = [](GameContext&) { return std::make_unique<menuworld::StandIn>(); };
    ASSERT_TRUE(ctx->enterSoldierScene(false));
    driver.step();
    engine::collectGarbage();
    // The new screen has no bar of its own, so a listener above the baseline would come from the
    // old one.
    EXPECT_EQ(counts(), before);
    EXPECT_FALSE(top->isActive());
    // A key now reaches no button of the old bar.
    key("Enter");
    driver.step(30);
    // The old group's current button was the bar's back button, so an Enter that still reached it
    // would have led to HomeScene.
    EXPECT_EQ(topName(), "SoldierScene");
}

}  // namespace
