/*
 * Opens the shop over a store prepared by each test and takes goods by keys, then checks the live
 * save, the store and the shop's own frames. Goods g1 to g6 stand in two rows of three, and g1 can
 * be taken only once, after which the shop is rebuilt without its button. The last two tests skip
 * the game and hand XML directly to the goods parser.
 */
#include <gtest/gtest.h>

#include "engine/render/TextSprite.h"
#include "game/SaveData.h"
#include "game/gui/KeyboardButton.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/scene/CoinPanel.h"
#include "game/scene/shopScene/GoodItemNew.h"
#include "game/scene/shopScene/ShopScene.h"
#include "tests/support/MenuWorld.h"

namespace {

class Shop : public menuworld::MenuWorld {
protected:
    // The game starts here, so anything a test wants loaded from the store must be written before
    // this call.
    void open() {
        start();
        ctx->screenMakers["ShopScene"] = [](GameContext& c) { return std::make_unique<ShopScene>(c); };
        ASSERT_TRUE(ctx->enterShopScene(false));
        driver.step();
    }
    ShopScene& shop() { return *screen<ShopScene>(); }
    SaveData& save() { return *ctx->saveData; }
    // The id of the good whose frame has the focus.
    std::string focused() {
        KeyboardButton* b = shop().kbg2->get_currentButton();
        // The focused button is matched against the goods' frames first, so a button that is not a
        // good gives "(none)". The frame's name carries six characters before the id, which are
        // cut off.
        for (std::size_t i = 0; i < shop().btnArray.size(); ++i)
            if (shop().btnArray[i] == b) return b->owner()->name.substr(6);
        return "(none)";
    }
    // Steps through the fade until the rebuilt shop is on top.
    void waitRebuilt(const ShopScene* old) {
        // A rebuild makes a new scene object, so a changed pointer marks its end; the old pointer
        // is only compared and never followed. The limit of 200 steps ends the wait if no rebuild
        // comes.
        for (int i = 0; i < 200 && screen<ShopScene>() == old; ++i) driver.step();
        ASSERT_NE(screen<ShopScene>(), old);
    }
};

TEST_F(Shop, NovicePackOnceThenFocusOnTheSecondGood) {
    open();
    EXPECT_EQ(shop().btnArray.size(), 6u);
    EXPECT_EQ(focused(), "g1");
    const double coin = save().coin.get(), jade = save().goldIngot.get();
    ShopScene* first = &shop();
    key("Enter");
    EXPECT_EQ(save().coin.get(), coin + 8000);
    EXPECT_EQ(save().goldIngot.get(), jade + 8);
    EXPECT_TRUE(save().novicePackTaken);
    // Stored before the shop was rebuilt.
    EXPECT_EQ(stored("novicePackTaken"), true);
    EXPECT_EQ(stored("coin"), coin + 8000);
    waitRebuilt(first);

    EXPECT_EQ(shop().btnArray.size(), 5u);
    EXPECT_EQ(focused(), "g2");
    // The taken good keeps its place at index 0 but has no face, so the indexes of the other goods
    // do not shift.
    EXPECT_EQ(shop().goodsArray[0]->face, nullptr);
    EXPECT_NE(shop().goodsArray[1]->face, nullptr);
    // Its frame is in no group: pressing it is impossible, and a direct take grants nothing.
    shop().takeGood(0);
    EXPECT_EQ(save().coin.get(), coin + 8000);
}

struct StaminaCase {
    double before, after;
};

class ShopStamina : public Shop, public ::testing::WithParamInterface<StaminaCase> {};

TEST_P(ShopStamina, HeldAtTheCap) {
    store.set("power", GetParam().before);
    open();
    // Set once more after opening, so that the purchase starts from exactly the value of the case.
    save().power = GetParam().before;
    key("Right");
    EXPECT_EQ(focused(), "g2");
    key("Enter");
    EXPECT_EQ(save().power.get(), GetParam().after);
    EXPECT_EQ(stored("power"), GetParam().after);
}

// The good adds 30 points up to the cap of 80: 20 becomes 50, 60 would become 90 and is held at
// 80, and 80 stays.
INSTANTIATE_TEST_SUITE_P(Values, ShopStamina,
                         ::testing::Values(StaminaCase{20, 50}, StaminaCase{60, 80}, StaminaCase{80, 80}));

TEST_F(Shop, OtherGoodsWithoutLimit) {
    store.set("novicePackTaken", true);
    open();
    const double coin = save().coin.get(), jade = save().goldIngot.get();
    EXPECT_EQ(focused(), "g2");
    // With g1 gone, g4 is reached from g2 by way of g5. Two steps to the right from there end on
    // g6.
    key("Down");
    key("Left");
    EXPECT_EQ(focused(), "g4");
    key("Enter");
    EXPECT_EQ(save().goldIngot.get(), jade + 50);
    key("Right");
    key("Right");
    EXPECT_EQ(focused(), "g6");
    // The shop is not rebuilt for this good, so the focus stays on it and each Enter grants 50000
    // coins, 150000 in all.
    for (int i = 0; i < 3; ++i) key("Enter");
    EXPECT_EQ(save().coin.get(), coin + 150000);
    EXPECT_EQ(stored("coin"), coin + 150000);
    // The top bar follows at once.
    EXPECT_EQ(shop().coinPanel->coinLabel->text(), Utils::numberText(coin + 150000));
}

TEST_F(Shop, GridAndTopBarWalk) {
    store.set("novicePackTaken", true);
    open();
    // Left from the second good: the only frame of the first column.
    key("Left");
    EXPECT_EQ(focused(), "g4");
    key("Up");
    EXPECT_EQ(focused(), "g2");
    key("Right");
    key("Down");
    EXPECT_EQ(focused(), "g6");
    key("Right");
    EXPECT_EQ(focused(), "g6");
    key("Down");
    EXPECT_TRUE(shop().kbg2->isActive());
    // The first Up goes from g6 to g3 and only the second leaves the grid. The grid remembers g3
    // for the way back, unlike the top bar, which starts over on its back button.
    key("Up");
    key("Up");
    EXPECT_TRUE(shop().kbg1->isActive());
    EXPECT_FALSE(shop().kbg2->isActive());
    EXPECT_EQ(shop().kbg1->get_currentButton(), shop().coinPanel->backBtn);
    key("Left");
    key("Up");
    EXPECT_TRUE(shop().kbg1->isActive());
    key("Down");
    EXPECT_TRUE(shop().kbg2->isActive());
    EXPECT_EQ(focused(), "g3");
    key("Up");
    // Every entry to the top bar starts on back-home.
    EXPECT_EQ(shop().kbg1->get_currentButton(), shop().coinPanel->backBtn);
}

// A grant that is not a positive number is dropped with a warning naming the good.
TEST(ShopGoods, UnusableGrantsAreDropped) {
    gametest::captureLog();
    std::string xml = "<goods>";
    for (const char* id : {"g1", "g2", "g3", "g4", "g5", "g6"})
        xml += std::string("<good id=\"") + id + "\" type1=\"100\" type2=\"-1\" type3=\"5\"/>";
    xml += "</goods>";
    // The replaced piece is exactly 19 characters long, and 30 in the next statement, so the
    // attributes behind it stay whole. The value 1e999 is too large for a double, and -7 is a
    // negative other than -1.
    xml.replace(xml.find("id=\"g3\" type1=\"100\""), 19, "id=\"g3\" type1=\"1e999\"");
    xml.replace(xml.find("id=\"g5\" type1=\"100\" type2=\"-1\""), 30, "id=\"g5\" type1=\"100\" type2=\"-7\"");
    const std::vector<GoodVo> goods = ShopScene::parseGoods(xml);
    ASSERT_EQ(goods.size(), 6u);
    EXPECT_EQ(goods[0].type1, 100);
    EXPECT_EQ(goods[2].type1, -1);
    EXPECT_EQ(goods[4].type2, -1);
    EXPECT_EQ(goods[4].type1, 100);
    int warnings = 0;
    for (const std::string& line : gametest::logLines()) {
        warnings += line.find("\"g3\"") != std::string::npos || line.find("\"g5\"") != std::string::npos;
    }
    // All six rows carry a type2 of -1 at first, yet just the two altered rows may warn: -1 is
    // accepted silently as no grant, and a dropped value is turned into it.
    EXPECT_EQ(warnings, 2);
    engine::setLogHook(nullptr);
}

TEST(ShopGoods, MissingRowStopsNamingIt) {
    try {
        // Rows g1 and g2 are present, so g3 is the first one missing and the error has to name it.
        ShopScene::parseGoods(R"(<goods><good id="g1"/><good id="g2"/></goods>)");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"g3\""), std::string::npos) << e.what();
    }
}

}  // namespace
