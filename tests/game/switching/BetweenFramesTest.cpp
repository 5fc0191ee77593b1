#include <stdexcept>

#include "World.h"
#include "game/SaveData.h"
#include "game/scene/mapScene/StartBattlePanel.h"
#include "tests/support/Handlers.h"

namespace {

using gametest::Handler;
using world::World;

constexpr int kOver = 13;  // END2: the tutorial is over

class BetweenFrames : public World {
protected:
    void SetUp() override {
        World::SetUp();
        if (IsSkipped()) return;
        start(kOver);
        ASSERT_TRUE(ctx->enterMapScene(false));
    }
    int shown(const std::string& name) const {
        int n = 0;
        for (const std::string& l : gametest::logLines()) n += l.find("screen " + name) != std::string::npos;
        return n;
    }
    // A screen whose build counts itself and, broken, throws as one with a missing picture.
    void countBuilds(const char* name, int& builds, bool broken = false) {
        ctx->screenMakers[name] = [&builds, broken](GameContext& c) -> std::unique_ptr<engine::Component> {
            ++builds;
            if (broken) throw std::runtime_error("no picture \"menu2/ui/missing\"");
            return std::make_unique<world::StandIn>(c, false);
        };
    }
};

struct Asked {
    Handler handler;
    // What a second handler of the same kind in that turn sees: keys, timers
    // and tasks come one by one, the frame's update is one handler.
    const char* secondSees;
};

class AskedIn : public BetweenFrames, public ::testing::WithParamInterface<Asked> {};

TEST_P(AskedIn, AHandlerSeesItsOwnScreenAndTheChangeLandsAsItReturns) {
    const Asked& a = GetParam();
    std::string inside, second;
    bool waiting = false;
    int thens = 0;
    gametest::twoHandlers(
        driver, a.handler,
        [&] {
            ctx->enterHomeScene(false, [&] { ++thens; });
            inside = topName();
            waiting = ctx->screens.changeWaiting();
        },
        [&] { second = topName(); });
    driver.step();
    EXPECT_EQ(inside, Screens::kMapSceneTV);
    EXPECT_TRUE(waiting);
    EXPECT_EQ(second, a.secondSees);
    EXPECT_EQ(topName(), Screens::kHomeScene);
    EXPECT_FALSE(ctx->screens.changeWaiting());
    EXPECT_EQ(shown(Screens::kHomeScene), 1);
    EXPECT_EQ(thens, 1);
    // The home screen's Back binding is the one bound.
    EXPECT_TRUE(ctx->backButtonEnabled && !ctx->backHome && !ctx->backIgnore);
    EXPECT_TRUE(ctx->backBound());
}

INSTANTIATE_TEST_SUITE_P(Switching, AskedIn,
                         ::testing::Values(Asked{Handler::Key, Screens::kHomeScene},
                                           Asked{Handler::Timer, Screens::kHomeScene},
                                           Asked{Handler::PostedTask, Screens::kHomeScene},
                                           Asked{Handler::FrameUpdate, Screens::kMapSceneTV}),
                         [](const auto& info) {
                             return std::string(gametest::handlerName(info.param.handler));
                         });

// Of two changes asked in one handler the last is applied; the first is never built.
TEST_F(BetweenFrames, OfTwoAsksTheLastWins) {
    int shopBuilds = 0, shopThens = 0, homeThens = 0;
    countBuilds(Screens::kShopScene, shopBuilds);
    gametest::twoHandlers(
        driver, Handler::Key,
        [&] {
            EXPECT_TRUE(ctx->screens.enterMenu(Screens::kShopScene, false, [&] { ++shopThens; }));
            EXPECT_TRUE(ctx->enterHomeScene(true, [&] { ++homeThens; }));
        },
        [] {});
    driver.step();
    EXPECT_EQ(topName(), Screens::kHomeScene);
    EXPECT_EQ(shopBuilds, 0);
    EXPECT_EQ(shown(Screens::kShopScene), 0);
    EXPECT_EQ(shown(Screens::kHomeScene), 1);
    EXPECT_EQ(shopThens, 0);
    EXPECT_EQ(homeThens, 1);
    EXPECT_TRUE(director->transitioning()) << "the last ask's fade";
}

// The start panel's stamina goes once the battle's loading screen is shown:
// never while the change waits, never when that screen cannot be built.
struct Paid {
    const char* name;
    bool loadingBroken;
    const char* topAfter;
    double charged;
};

class PaidBattle : public BetweenFrames, public ::testing::WithParamInterface<Paid> {};

TEST_P(PaidBattle, StaminaGoesOnceTheBattleIsEntered) {
    const Paid& p = GetParam();
    int loadingBuilds = 0;
    if (p.loadingBroken) countBuilds(Screens::kLoadingScene, loadingBuilds, true);
    SaveData& save = *ctx->saveData;
    const double before = save.power.get();
    double duringAsk = -1;
    bool asked = false;
    gametest::twoHandlers(
        driver, Handler::Key,
        [&] {
            asked = StartBattlePanel::enterPaidBattle(*ctx, 1);
            duringAsk = save.power.get();
        },
        [] {});
    driver.step();
    EXPECT_TRUE(asked) << "the change is asked; it is applied as the key's handler returns";
    EXPECT_EQ(duringAsk, before);
    EXPECT_EQ(topName(), p.topAfter);
    EXPECT_EQ(before - save.power.get(), p.charged);
    driver.step(5);
    EXPECT_EQ(before - save.power.get(), p.charged) << "charged once";
    if (!p.loadingBroken) return;
    EXPECT_EQ(loadingBuilds, 1);
    EXPECT_TRUE(logged("screen LoadingScene could not be built"));
    // The map keeps its Back binding: home.
    EXPECT_TRUE(ctx->backButtonEnabled && ctx->backHome && !ctx->backIgnore);
    EXPECT_TRUE(ctx->backBound());
    EXPECT_FALSE(ctx->pack->released()) << "the menu's pack stays with the map";
}

INSTANTIATE_TEST_SUITE_P(Switching, PaidBattle,
                         ::testing::Values(Paid{"Entered", false, Screens::kLoadingScene,
                                                StartBattlePanel::kPowerCost},
                                           Paid{"LoadingScreenBroken", true, Screens::kMapSceneTV, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A change asked while a screen is built takes that screen's place: it is
// never shown, and its continuation does not run.
TEST_F(BetweenFrames, AChangeAskedDuringABuildTakesItsPlace) {
    int shopThens = 0;
    ctx->screenMakers[Screens::kShopScene] = [](GameContext& c) -> std::unique_ptr<engine::Component> {
        c.enterHomeScene(false);
        return std::make_unique<world::StandIn>(c, false);
    };
    gametest::twoHandlers(
        driver, Handler::Key,
        [&] { ctx->screens.enterMenu(Screens::kShopScene, false, [&] { ++shopThens; }); }, [] {});
    driver.step();
    EXPECT_EQ(topName(), Screens::kHomeScene);
    EXPECT_EQ(shown(Screens::kShopScene), 0);
    EXPECT_EQ(shopThens, 0);
    EXPECT_EQ(director->sceneCount(), 1u);
}

// A context let go inside the handler takes its waiting change with it.
TEST_F(BetweenFrames, AContextLetGoTakesItsWaitingChange) {
    gametest::twoHandlers(
        driver, Handler::Key,
        [&] {
            ctx->enterHomeScene(false);
            ctx.reset();
        },
        [] {});
    driver.step();
    EXPECT_EQ(topName(), Screens::kMapSceneTV);
    EXPECT_EQ(shown(Screens::kHomeScene), 0);
}

}  // namespace
