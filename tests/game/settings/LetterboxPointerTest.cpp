#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Pointer.h"
#include "game/scene/settingScene/SetupScene.h"
#include "tests/support/GameHarness.h"
#include "tests/support/ParamName.h"

// The naming step in a window taller than the stage: black bars of 120
// pixels above and below. The tutorial mask's lower part reaches past the
// stage's bottom edge, but a press in the bar below hits nothing.

namespace {

using gametest::GameHarness;

struct BarCase {
    const char* what;
    float x, y;  // window pixels
    int subStep;
};

class LetterboxPointer : public ::testing::TestWithParam<BarCase> {
protected:
    void SetUp() override {
        if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    }
};

TEST_P(LetterboxPointer, APressInABarDoesNothing) {
    const BarCase& c = GetParam();
    GameHarness game(GameHarness::Setup().withSize(1280, 960).withSave(
        {{"curTutStep", 8}, {"curMap", 1}, {"gateList", gametest::gatesUpTo(1)}}));
    ASSERT_TRUE(game.runUntilScreen("StartScene", 600));
    game.hold("Enter", 2);
    ASSERT_TRUE(game.runUntilScreen("SetupScene", 300));
    game.step(30);
    SetupScene* setup = game.topScene()->get<SetupScene>();
    ASSERT_NE(setup, nullptr);
    ASSERT_EQ(setup->tutSetupStep, 1);
    engine::App& app = game.driver().app();
    app.platformPointer(engine::PointerInput::Press, c.x, c.y);
    app.platformPointer(engine::PointerInput::Release, c.x, c.y);
    game.step(1);
    EXPECT_EQ(setup->tutSetupStep, c.subStep);
}

INSTANTIATE_TEST_SUITE_P(Table, LetterboxPointer,
                         ::testing::Values(BarCase{"the bar below the stage", 640, 900, 1},
                                           BarCase{"the bar above the stage", 640, 60, 1},
                                           BarCase{"the mask on the stage's last rows", 640, 835, 2},
                                           BarCase{"the mask at the stage's top", 640, 125, 2}),
                         [](const auto& info) { return gametest::paramName(info.param.what); });

}  // namespace
