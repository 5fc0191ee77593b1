#include "World.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/scene/StartScene.h"

namespace {

using world::World;

class Title : public World {
protected:
    // A save at the step, with gate 2 open or not.
    void startAt(int step, bool gate2Open) {
        std::vector<int> gates(20, -1);
        gates[0] = 1;
        if (gate2Open) gates[1] = 0;
        store.set("gateList", gates);
        start(step);
        bootstrap = loadPack("bootstrap");
        ASSERT_TRUE(bootstrap);
    }
    std::shared_ptr<engine::AssetPack> bootstrap;
};

TEST_F(Title, OutsideTheTutorialBackGoesToTheDevice) {
    startAt(13, true);
    EXPECT_TRUE(ctx->enterStartScene(bootstrap));
    EXPECT_EQ(topName(), "StartScene");
    EXPECT_FALSE(ctx->backButtonEnabled);
    EXPECT_FALSE(ctx->backBound());
    EXPECT_TRUE(ctx->backgroundMusic().playing());
    EXPECT_FALSE(back());
    driver.tap("B");  // with no Back listener B does nothing
    EXPECT_EQ(topName(), "StartScene");
    EXPECT_FALSE(driver.app().quitting());
    driver.tap("Back");  // while the device's own Back leaves
    EXPECT_TRUE(driver.app().quitting());
}

TEST_F(Title, InTheTutorialBackIsSwallowed) {
    startAt(0, false);
    EXPECT_TRUE(ctx->enterStartScene(bootstrap));
    EXPECT_TRUE(ctx->backBound());
    EXPECT_TRUE(back());
    EXPECT_EQ(topName(), "StartScene");
}

// At "GAOJI" the title's own build enters the first battle: the title is
// never shown, its music does not start and the battle's Back binding stands.
TEST_F(Title, BuildThatEntersTheFirstBattleEndsTheTitleChange) {
    startAt(3, true);
    const std::shared_ptr<engine::AssetPack> menu = ctx->pack;
    EXPECT_FALSE(ctx->enterStartScene(bootstrap));
    EXPECT_EQ(topName(), "LoadingScene");
    EXPECT_EQ(director->sceneCount(), 1u);
    EXPECT_TRUE(menu->released());
    EXPECT_FALSE(ctx->backgroundMusic());
    EXPECT_TRUE(ctx->backButtonEnabled && ctx->backIgnore && !ctx->backHome);
    EXPECT_EQ(ctx->getFocusKeyboardButtonGroup(), nullptr);
    EXPECT_TRUE(back());
    driver.step(5);
    for (const std::string& a : audioActions()) EXPECT_EQ(a.find("homeBg"), std::string::npos) << a;
    EXPECT_TRUE(stepUntilTop("GameScene"));
}

// The opening's last key enters the first battle as its handler returns;
// the title's group, live until then, goes with the title.
TEST_F(Title, TheOpeningsLastKeyEntersTheBattleAndTheTitlesGroupGoes) {
    startAt(0, false);
    ASSERT_TRUE(ctx->enterStartScene(bootstrap));
    auto* title = top()->get<StartScene>();
    ASSERT_NE(title, nullptr);
    const std::shared_ptr<KeyboardButtonGroup> group = title->kbg;
    driver.tap("Enter");
    driver.step();
    driver.tap("Enter");
    EXPECT_EQ(topName(), "LoadingScene");
    EXPECT_TRUE(group->isDisposed());
    EXPECT_EQ(ctx->getFocusKeyboardButtonGroup(), nullptr);
    EXPECT_TRUE(stepUntilTop("GameScene"));
}

}  // namespace
