// A crowded battle drawn with pictures joining earlier calls of their texture
// shows the same pixels as drawn call by call in the order given, and drawn
// from what its unchanged subtrees kept the same as walked afresh.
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
    long quads = 0, resent = 0;
};

Drawn draw(GameHarness& game, bool join, bool keep = true) {
    auto& backend = static_cast<engine::SdlBackend&>(game.driver().app().backend());
    auto& g = static_cast<engine::SdlGraphics&>(backend.beginFrame());
    g.joinEarlierCalls(join);
    g.keepDrawing(keep);
    engine::Sprite::render(game.driver().root(), g);
    backend.endFrame();
    g.joinEarlierCalls(true);
    g.keepDrawing(true);
    return {backend.readFrame(), backend.lastGeometryCalls(), g.quads(), g.resentQuads()};
}

// Gate 13's battle past its start banner, with pictures.
GameHarness::Setup crowdedGate() {
    return GameHarness::Setup()
        .withSeed(3)
        .withSave({{"curTutStep", 13}, {"gateList", gametest::gatesUpTo(13)}, {"curMap", 3}})
        .withPictures();
}

bool intoBattle(GameHarness& game) {
    if (!game.runUntilScreen("StartScene", 900) || !game.context()->enterBattleScene(13) ||
        !game.runUntilScreen("GameScene", 900))
        return false;
    game.step(5 * 60);
    return true;
}

TEST(BattleDraw, JoinedCallsShowTheSamePixelsAsTheOrderGiven) {
    if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    GameHarness game(crowdedGate());
    ASSERT_TRUE(intoBattle(game));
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

TEST(BattleDraw, KeptDrawingShowsTheSamePixelsAsTheTreeWalked) {
    if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    GameHarness game(crowdedGate());
    ASSERT_TRUE(intoBattle(game));
    long quads = 0, resent = 0;
    for (int sample = 0; sample < 6; ++sample) {
        // Drawn every frame as the game goes on, walking right and fighting.
        game.press("Right");
        for (int f = 0; f < 90; ++f) {
            game.step(1);
            const Drawn d = draw(game, true);
            quads += d.quads;
            resent += d.resent;
            if (f == 30) game.release("Right");
        }
        const Drawn kept = draw(game, true), walked = draw(game, true, false);
        ASSERT_EQ(kept.pixels.pixels, walked.pixels.pixels) << "sample " << sample;
        EXPECT_EQ(kept.calls, walked.calls);
    }
    EXPECT_GT(resent, 0) << "of " << quads << " quads, none from the unchanged subtrees";
}

}  // namespace
