// A crowded battle drawn with pictures joining earlier calls of their texture
// shows the same pixels as drawn call by call in the order given.
#include <gtest/gtest.h>

#include "engine/render/SdlBackend.h"
#include "engine/render/SdlGraphics.h"
#include "game/GameContext.h"
#include "tests/support/GameHarness.h"

namespace {

using gametest::GameHarness;

struct Drawn {
    engine::Bitmap pixels;
    long calls = 0;
};

Drawn draw(GameHarness& game, bool join) {
    auto& backend = static_cast<engine::SdlBackend&>(game.driver().app().backend());
    auto& g = static_cast<engine::SdlGraphics&>(backend.beginFrame());
    g.joinEarlierCalls(join);
    engine::Sprite::render(game.driver().root(), g);
    backend.endFrame();
    g.joinEarlierCalls(true);
    return {backend.readFrame(), backend.lastGeometryCalls()};
}

TEST(BattleDraw, JoinedCallsShowTheSamePixelsAsTheOrderGiven) {
    if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    GameHarness game(GameHarness::Setup()
                         .withSeed(3)
                         .withSave({{"curTutStep", 13}, {"gateList", gametest::gatesUpTo(13)}, {"curMap", 3}})
                         .withPictures());
    ASSERT_TRUE(game.runUntilScreen("StartScene", 900));
    ASSERT_TRUE(game.context()->enterBattleScene(13));
    ASSERT_TRUE(game.runUntilScreen("GameScene", 900));
    game.step(5 * 60);  // past the start banner
    long joined = 0, inOrder = 0;
    for (int sample = 0; sample < 6; ++sample) {
        game.press("Right");
        game.step(60);
        game.release("Right");
        game.step(120);
        const Drawn a = draw(game, true), b = draw(game, false);
        ASSERT_EQ(a.pixels.pixels, b.pixels.pixels) << "sample " << sample;
        joined += a.calls;
        inOrder += b.calls;
    }
    EXPECT_LT(joined, inOrder);
}

}  // namespace
