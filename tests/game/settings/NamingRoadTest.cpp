/*
 * Plays the game through GameHarness from a save at tutorial step 8, with Enter as the only key,
 * until the settings screen has stored a name and a portrait. The helper drives that road and
 * returns what the store holds at its end; the test runs it twice with one seed and compares the
 * two results.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/GameContext.h"
#include "game/SaveData.h"
#include "tests/support/GameHarness.h"

namespace {

using gametest::GameHarness;

struct Named {
    std::string name;
    int portrait = 0;
};

// A player back from the first battle: title, home, and the settings screen
// that home opens by itself; three presses of Enter name the player.
Named nameThePlayer(std::uint64_t seed) {
    GameHarness game(GameHarness::Setup().withSeed(seed).withSave(
        {{"curTutStep", 8}, {"gateList", {3, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}}}));
    EXPECT_TRUE(game.runUntilScreen("StartScene", 600));
    game.step(30);
    game.hold("Enter", 2);
    EXPECT_TRUE(game.runUntilScreen("HomeScene", 600));
    EXPECT_TRUE(game.runUntilScreen("SetupScene", 200));
    game.step(30);
    for (int i = 0; i < 3; ++i) {
        game.hold("Enter", 2);
        game.step(10);
    }
    EXPECT_TRUE(game.runUntilScreen("HomeScene", 200));
    game.step(60);
    EXPECT_EQ(game.store().get("curTutStep"), 9);
    const GameContext& ctx = *game.context();
    Named named{game.store().get("roleName").get<std::string>(), game.store().get("userPortraitId").get<int>()};
    EXPECT_EQ(game.save().get_roleName(), named.name);
    bool fromLists = false;
    // Searching with rfind at position 0 is a prefix test, so the name must begin with a family
    // name and the rest must equal a given name. A prefix whose rest fits no given name does not
    // end the search, since another family name may still fit.
    for (const std::string& last : ctx.lastNameArray)
        if (named.name.rfind(last, 0) == 0 &&
            std::count(ctx.firstNameArray.begin(), ctx.firstNameArray.end(), named.name.substr(last.size())))
            fromLists = true;
    EXPECT_TRUE(fromLists) << named.name;
    EXPECT_GE(named.portrait, 1);
    EXPECT_LE(named.portrait, 29);
    return named;
}

TEST(NamingRoad, FromTheTitleThreeEntersNameThePlayerTheSameForTheSameSeed) {
    // GTEST_SKIP returns from the function it stands in, so the check belongs here, before the
    // helper builds a game.
    if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    const Named first = nameThePlayer(11);
    const Named again = nameThePlayer(11);
    EXPECT_EQ(first.name, again.name);
    EXPECT_EQ(first.portrait, again.portrait);
}

}  // namespace
