#include "World.h"
#include "game/movie/SheetSprite.h"

namespace {

using world::World;

class Fade : public World {};

// The new screen fades in over 0.3 s (quadratic ease-out); the old one goes when it ends.
TEST_F(Fade, OldSceneLivesUntilTheFadeEnds) {
    start(13);
    ctx->enterHomeScene(false);
    engine::Handle<engine::Entity> home = top()->handle();
    ctx->enterSoldierScene(true);
    engine::Entity* soldier = top();
    EXPECT_EQ(soldier->name, "SoldierScene");
    EXPECT_DOUBLE_EQ(soldier->sprite()->alpha.get(), 0);
    EXPECT_DOUBLE_EQ(soldier->sprite()->scaleX.get(), 0.75);

    const struct {
        int frames;  // since the change
        double alpha;
        bool oldAlive;
    } timeline[] = {
        {9, 0.75, true},   // half the time, three quarters of the way
        {17, 1 - (1.0 / 18) * (1.0 / 18), true},
        {19, 1, false},
    };
    int at = 0;
    for (const auto& t : timeline) {
        driver.step(t.frames - at);
        at = t.frames;
        SCOPED_TRACE(t.frames);
        EXPECT_NEAR(soldier->sprite()->alpha.get(), t.alpha, 0.02);
        EXPECT_EQ(static_cast<bool>(home), t.oldAlive);
    }
    EXPECT_EQ(director->sceneCount(), 1u);
}

TEST_F(Fade, ASecondChangeFinishesTheFirstFadeAtOnce) {
    start(13);
    ctx->enterHomeScene(false);
    engine::Handle<engine::Entity> home = top()->handle();
    ctx->enterSoldierScene(true);
    engine::Handle<engine::Entity> soldier = top()->handle();
    driver.step(5);
    ctx->enterSkillScene(true);
    EXPECT_FALSE(home);  // the first fade's old scene went at once
    ASSERT_TRUE(soldier);
    EXPECT_DOUBLE_EQ(soldier->sprite()->alpha.get(), 1);
    EXPECT_EQ(director->sceneCount(), 2u);  // only one old scene is fading
    driver.step(19);
    EXPECT_FALSE(soldier);
    EXPECT_EQ(topName(), "SkillScene");
}

TEST_F(Fade, WithoutAnimationTheOldSceneGoesAtOnce) {
    start(13);
    ctx->enterHomeScene(false);
    engine::Handle<engine::Entity> home = top()->handle();
    ctx->enterShopScene(false);
    EXPECT_FALSE(home);
    EXPECT_DOUBLE_EQ(top()->sprite()->alpha.get(), 1);
}

// Into a battle and back: the loading screens, the packs they replace and the music.
TEST_F(Fade, BattleAndBackThroughTheLoadingScreens) {
    start(13);
    ctx->enterHomeScene(false);
    ctx->playBackgroundMusic("sound/homeBg");
    const std::shared_ptr<engine::AssetPack> menu = ctx->pack;
    const std::weak_ptr<engine::Texture> menuSheet = menu->findTexture("menu2");
    ASSERT_FALSE(menuSheet.expired());

    ASSERT_TRUE(ctx->enterBattleScene(1));
    EXPECT_EQ(topName(), "LoadingScene");
    EXPECT_TRUE(menu->released());
    EXPECT_FALSE(ctx->backgroundMusic());
    EXPECT_TRUE(ctx->backButtonEnabled && ctx->backIgnore && !ctx->backHome);
    ASSERT_TRUE(ctx->curMapVo);
    ASSERT_TRUE(stepUntilTop("GameScene"));
    // No picture of the menu is held through the battle.
    EXPECT_TRUE(menuSheet.expired());
    EXPECT_EQ(top()->sprite(), nullptr);  // the battle brings its own sprite at scale 1
    const std::shared_ptr<engine::AssetPack> battle = ctx->pack;
    EXPECT_NE(battle, menu);
    EXPECT_EQ(SoundManager::pack, battle);

    ASSERT_TRUE(ctx->backToHomeScene());
    EXPECT_EQ(topName(), "LoadingScene");
    EXPECT_TRUE(battle->released());
    engine::Handle<engine::Entity> loading = top()->handle();
    ASSERT_TRUE(stepUntilTop("HomeScene"));
    // The home screen fades in over the loading screen.
    EXPECT_TRUE(loading);
    EXPECT_LT(top()->sprite()->alpha.get(), 1);
    driver.step(20);
    EXPECT_FALSE(loading);
    EXPECT_FALSE(ctx->pack->released());
    EXPECT_EQ(ctx->packAsset->pack, ctx->pack);
    EXPECT_TRUE(ctx->backgroundMusic().playing());
    EXPECT_FALSE(ctx->backIgnore);
}

}  // namespace
