#include "SceneWorld.h"

#include "game/display/Label.h"
#include "game/gui/KeyboardButton.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/movie/ItemSymbol.h"
#include "game/movie/TextureImage.h"
#include "game/scene/LoadingScene.h"
#include "game/scene/StartScene.h"

namespace {

class TitleScreen : public SceneWorld {
protected:
    // Starts a run over the save as it stands and enters the title screen.
    GameContext& enterTitle(bool withScreens = true) {
        GameContext& c = startRun(withScreens);
        if (!bootstrap) bootstrap = loadPack("bootstrap");
        timersBefore = engine::App::instance().timers().size();
        c.enterStartScene(bootstrap);
        return c;
    }
    StartScene* title() const { return topScene() ? topScene()->get<StartScene>() : nullptr; }
    LoadingScene* loading() const { return topScene() ? topScene()->get<LoadingScene>() : nullptr; }
    std::string step() const { return ctx->_tsc->getCurrentStepDesc(); }
    int savedStep() const { return ctx->saveData->get_curTutStep(); }
    void advanceTo(double msSinceBuild) { driver.advanceMs(msSinceBuild - (driver.clock().nowMs() - builtAt)); }

    std::shared_ptr<engine::AssetPack> bootstrap;
    std::size_t timersBefore = 0;
    double builtAt = 0;
};

// The path taken by the build, by the saved step and whether gate 2 is open.
TEST_F(TitleScreen, PathByTheSavedStepAndTheGateList) {
    enum Path { Title, Opening, Battle };
    struct Case {
        const char* what;
        int savedStep;
        bool gate2Open;
        const char* stepAfter;
        Path path;
    };
    const Case cases[] = {
        {"left during the comments", 1, true, "DONGHANMONIAN", Opening},
        {"left before gate 1 was won", 3, false, "DONGHANMONIAN", Opening},
        {"left in the first battle after the rage hint", 5, false, "DONGHANMONIAN", Opening},
        {"saved GAOJI with gate 2 open", 3, true, "GAOJI", Battle},
        {"home tutorial under way", 8, true, "YINGMING2", Title},
        {"tutorial over, gate 2 open", 13, true, "END2", Title},
        {"tutorial over, whatever the gate list says", 13, false, "END2", Title},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        saveLeftAt(c.savedStep, c.gate2Open);
        enterTitle();
        EXPECT_EQ(step(), c.stepAfter);
        switch (c.path) {
            case Title: {
                StartScene* s = title();
                ASSERT_NE(s, nullptr);
                EXPECT_FALSE(s->donghanmonianIfShow);
                EXPECT_EQ(s->allTutEntity, nullptr);
                EXPECT_TRUE(s->kbg->isActive());
                EXPECT_EQ(s->kbg->get_currentButton(), s->startButton);
                EXPECT_EQ(s->startButton->sprite->info->name, "startBtn2");  // the focused look
                EXPECT_EQ(ctx->getFocusKeyboardButtonGroup(), s->kbg);
                break;
            }
            case Opening: {
                StartScene* s = title();
                ASSERT_NE(s, nullptr);
                EXPECT_TRUE(s->donghanmonianIfShow);
                EXPECT_TRUE(s->donghanbg);
                EXPECT_FALSE(s->kbg->isActive());  // Enter does not reach the start button
                break;
            }
            case Battle:
                // The loading screen of gate 1 replaces the preload screen directly.
                ASSERT_NE(loading(), nullptr);
                EXPECT_EQ(loading()->target(), "GameScene");
                EXPECT_EQ(director->sceneCount(), 1u);
                break;
        }
        ctx.reset();
        director->unwindToScene(std::make_unique<engine::Entity>("blank"));
        driver.step();
    }
}

TEST_F(TitleScreen, AFirstStartPlaysTheOpeningAndEntersGateOneAfterTwentySeconds) {
    enterTitle();
    builtAt = driver.clock().nowMs();
    StartScene* s = title();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(step(), "DONGHANMONIAN");
    engine::Sprite* card = s->donghanbg->sprite();
    engine::Sprite* caption = s->donghantext->sprite();
    EXPECT_DOUBLE_EQ(caption->y.get(), 360);
    EXPECT_DOUBLE_EQ(caption->alpha.get(), 0);
    EXPECT_DOUBLE_EQ(card->y.get(), 28.8);
    EXPECT_NEAR(card->scaleX.get() * card->naturalWidth(), 1280, 1e-6);
    ASSERT_NE(s->jixu, nullptr);
    EXPECT_NEAR(s->jixu->sprite()->x.get() + s->jixu->sprite()->naturalWidth(), 1280, 1e-6);
    EXPECT_NEAR(s->jixu->sprite()->y.get() + s->jixu->sprite()->naturalHeight(), 720, 1e-6);

    advanceTo(1500);  // halfway through the rise
    EXPECT_NEAR(caption->y.get(), 345, 0.6);
    EXPECT_NEAR(caption->alpha.get(), 0.5, 0.02);
    advanceTo(4900);
    EXPECT_DOUBLE_EQ(caption->y.get(), 330);
    EXPECT_DOUBLE_EQ(card->alpha.get(), 1);

    advanceTo(6000);  // card and caption halfway out, the caption 50 units higher
    EXPECT_NEAR(card->alpha.get(), 0.5, 0.02);
    EXPECT_NEAR(caption->y.get(), 280, 1.2);
    EXPECT_EQ(step(), "DONGHANMONIAN");

    advanceTo(7000 + 10);  // the comments
    EXPECT_EQ(step(), "DANMU");
    EXPECT_EQ(savedStep(), 1);
    EXPECT_FALSE(s->donghanbg);
    EXPECT_FALSE(s->donghantext);
    ASSERT_TRUE(s->commentLayer);
    std::vector<Label*> comments;
    for (engine::Entity* e : s->commentLayer->children())
        if (auto* l = e->get<Label>()) comments.push_back(l);
    ASSERT_EQ(comments.size(), 6u);
    const std::uint32_t colours[] = {0xFFFFFF, 0x00FFFF, 0xFF0000, 0xFFFFFF, 0xFFFFFF, 0x00FF00};
    for (std::size_t i = 0; i < comments.size(); ++i) {
        EXPECT_EQ(comments[i]->textColor, colours[i]);
        EXPECT_GE(comments[i]->size, 24);
        EXPECT_LE(comments[i]->size, 59);
        EXPECT_LT(comments[i]->y.get(), 500);
    }
    advanceTo(7000 + 3000 + 4000 + 100);  // the longest wait and the slowest crossing are over
    for (Label* l : comments) EXPECT_DOUBLE_EQ(l->x.get(), -static_cast<double>(l->get_width()));
    EXPECT_EQ(step(), "DANMU");
    EXPECT_TRUE(title() != nullptr);

    advanceTo(20000 + 10);
    EXPECT_EQ(step(), "GAOJI");
    EXPECT_EQ(savedStep(), 3);
    ASSERT_NE(loading(), nullptr);
    EXPECT_EQ(loading()->target(), "GameScene");
}

// The first key starts the comments, the second the battle; the title's
// timers die with it, so nothing fires at 7 s or 20 s.
TEST_F(TitleScreen, TwoQuickKeysEnterTheBattleAndLeaveNoTimerBehind) {
    enterTitle();
    builtAt = driver.clock().nowMs();
    StartScene* s = title();
    ASSERT_NE(s, nullptr);
    std::weak_ptr<void> titleLife = s->scope().token();

    driver.tap("Enter");
    EXPECT_EQ(step(), "DANMU");
    ASSERT_TRUE(s->commentLayer);
    EXPECT_FALSE(s->donghanbg);
    driver.step();
    driver.tap("Down");
    EXPECT_EQ(step(), "GAOJI");
    EXPECT_EQ(savedStep(), 3);
    engine::Entity* battleLoading = topScene();
    ASSERT_NE(loading(), nullptr);
    EXPECT_TRUE(titleLife.expired());

    EXPECT_LE(engine::App::instance().timers().size(), timersBefore + 1);  // the loading screen's wait
    while (topScene() == battleLoading) driver.step();  // the battle pack loads
    EXPECT_EQ(battleBuilt, 1);
    advanceTo(20000 + 200);
    EXPECT_EQ(step(), "GAOJI");  // the 7 s and 20 s timers found nothing to do
    EXPECT_EQ(battleBuilt, 1);
    EXPECT_LE(engine::App::instance().timers().size(), timersBefore);
}

TEST_F(TitleScreen, BackIsSwallowedAndNeverAdvancesTheOpening) {
    enterTitle();
    StartScene* s = title();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(engine::App::instance().keyboard().emitBack());
    driver.press("Back");
    driver.release("Back");
    EXPECT_EQ(step(), "DONGHANMONIAN");
    EXPECT_FALSE(engine::App::instance().quitting());
    EXPECT_EQ(title(), s);
}

// Enter goes home with a cut and lets the bootstrap pack go; with no home
// screen to go to the title and its pictures stay.
TEST_F(TitleScreen, EnterOnTheStartButtonGoesHomeAndReleasesTheBootstrapPack) {
    for (bool homeBuilt_ : {true, false}) {
        SCOPED_TRACE(homeBuilt_ ? "home screen built" : "no home screen yet");
        saveLeftAt(13, true);
        bootstrap.reset();
        enterTitle(homeBuilt_);
        StartScene* s = title();
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(engine::App::instance().keyboard().emitBack());  // the device's Back leaves the game
        driver.step();
        driver.tap("Enter");
        EXPECT_EQ(bootstrap->released(), homeBuilt_);
        EXPECT_EQ(title() == nullptr, homeBuilt_);
        EXPECT_FALSE(director->transitioning());  // a cut, no fade
        EXPECT_EQ(director->sceneCount(), 1u);
        ctx.reset();
        director->unwindToScene(std::make_unique<engine::Entity>("blank"));
        driver.step();
    }
}

// A first run with no battle screen yet: the opening plays, then the title
// stays with its start button instead of a dead screen.
TEST_F(TitleScreen, WithNoBattleScreenTheOpeningEndsOnTheTitle) {
    enterTitle(false);
    StartScene* s = title();
    ASSERT_NE(s, nullptr);
    driver.tap("Enter");
    driver.step();
    driver.tap("Enter");
    EXPECT_EQ(step(), "GAOJI");
    EXPECT_EQ(title(), s);
    EXPECT_FALSE(s->handedOver());
    EXPECT_EQ(s->allTutEntity, nullptr);
    EXPECT_TRUE(s->kbg->isActive());
}

}  // namespace
