#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/render/TextSprite.h"
#include "game/GameContext.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/scene/Prompt.h"
#include "game/scene/rankScene/RankSceneTV.h"
#include "tests/support/GameHarness.h"

namespace {

using gametest::GameHarness;

std::string toastText() {
    // The last child is taken as the current toast; no layer, no toast or no label gives "".
    engine::Entity* layer = Prompt::toastLayer();
    if (!layer || layer->childCount() == 0) return "";
    engine::Entity* label = layer->lastChild()->find("text");
    return label ? label->get<engine::TextSprite>()->text() : "";
}

// The whole game with no game server answering: the ranking says so at 2 s
// and the game plays on.
TEST(RankOffline, NoServerShowsTheNetworkTipAtTwoSeconds) {
    if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    GameHarness game(GameHarness::Setup().withSave({{"curTutStep", 13}}));
    ASSERT_TRUE(game.runUntilScreen("StartScene", 600));
    GameContext& ctx = *game.context();
    ASSERT_TRUE(ctx.enterRankScene(false));
    const long opened = game.frame();
    const std::string tip = ctx.getPublicTipById("011");
    ASSERT_TRUE(game.runUntil([&] { return toastText() == tip; }, 4 * 60, "tip 011"));
    EXPECT_GE(game.frame() - opened, 2 * 60 - 1);
    EXPECT_LE(game.frame() - opened, 2 * 60 + 2);
    game.step(120);
    EXPECT_EQ(game.topScreen(), "RankSceneTV");
    auto* rank = game.topScene()->get<RankSceneTV>();
    ASSERT_NE(rank, nullptr);
    EXPECT_TRUE(rank->isTimeout);
    EXPECT_EQ(rank->pageNum, -1);
    // Still answering keys, with the focus kept where it is seen: Down finds no
    // rows, Left walks the top bar.
    auto* focused = rank->kbg1->get_currentButton();
    game.hold("Down");
    game.step();
    EXPECT_TRUE(rank->kbg1->isActive());
    EXPECT_FALSE(rank->kbg2->isActive());
    game.hold("Left");
    game.step();
    EXPECT_NE(rank->kbg1->get_currentButton(), focused);
    EXPECT_NE(game.topScene()->find("noList"), nullptr);
}

}  // namespace
