/*
 * Checks how the game starts: the stage's scale for a window size, the root entity and analytics
 * right after start-up, and the way through the preload screen to the title. The resize test calls
 * Main::OnResize alone, over a table of sizes. The main start-up test runs the whole game in a
 * harness, and its checks follow the order of events, so they cannot be reordered freely. The last
 * test calls Main::main directly with an asset list whose bootstrap pack cannot load. Main keeps
 * its state in statics, which is why the tests without the harness clear it themselves.
 */
#include <gtest/gtest.h>

#include "tests/support/GameHarness.h"

#include <filesystem>

#include "engine/core/Director.h"
#include "engine/core/Driver.h"
#include "engine/core/Log.h"
#include "engine/render/FillSprite.h"
#include "engine/services/AssetList.h"
#include "engine/services/Audio.h"
#include "engine/services/FakeTransport.h"
#include "engine/services/Http.h"
#include "engine/services/MemoryStore.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/RecordingAudio.h"
#include "game/HttpSystem.h"
#include "game/Main.h"
#include "game/Screens.h"
#include "game/SoundManager.h"
#include "game/display/Label.h"
#include "game/scene/PreloadScene.h"
#include "game/scene/Prompt.h"
#include "game/util/NativeUtils.h"
#include "game/util/Stats.h"
#include "game/util/Utils.h"

namespace {

using gametest::kAssets;

TEST(OnResize, ScalesToTwoDecimalsAndCentres) {
    // The scale is the smaller of w / 960 and h / 540, rounded to two decimals; x and y are half
    // of what is left over. For 1280x720 it is 1.333, so 1.33: 960 * 1.33 = 1276.8 leaves 3.2, so
    // x is 1.6, and 540 * 1.33 = 718.2 leaves 1.8, so y is 0.9. Where rounding goes up, the stage
    // is wider than the window and x turns negative, as for 1024x768: 960 * 1.07 = 1027.2, so x is
    // -1.6.
    const struct {
        int w, h;
        double scale, x, y;
    } rows[] = {
        {960, 540, 1, 0, 0},
        {1920, 1080, 2, 0, 0},
        {1280, 720, 1.33, 1.6, 0.9},
        {1366, 768, 1.42, 1.4, 0.6},
        {800, 600, 0.83, 1.6, 75.9},
        {1024, 768, 1.07, -1.6, 95.1},
        // 1224 / 960 is 1.275 exactly: the half goes up.
        {1224, 1080, 1.28, -2.4, 194.4},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
        engine::Driver driver(std::make_unique<engine::NullBackend>(r.w, r.h));
        // The sprite and the info lines are made first because OnResize scales the root's sprite
        // and adds its "stage" line to info.
        driver.root().add<engine::Sprite>();
        Main::info = std::make_unique<Stats>();
        Main::OnResize();
        const engine::Sprite& root = *driver.root().sprite();
        EXPECT_DOUBLE_EQ(root.scaleX.get(), r.scale);
        EXPECT_DOUBLE_EQ(root.scaleY.get(), r.scale);
        EXPECT_NEAR(root.x.get(), r.x, 1e-9);
        EXPECT_NEAR(root.y.get(), r.y, 1e-9);
        ASSERT_FALSE(Main::info->lines().empty());
        EXPECT_EQ(Main::info->lines().back(), "stage " + std::to_string(r.w) + "x" + std::to_string(r.h));
        // The row's driver ends with this iteration, so Main's static state is cleared while the
        // driver still exists.
        Main::reset();
    }
}

// Skips rather than fails where the packs have not been generated.
class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << kAssets;
    }
};

TEST_F(StartUp, BuildsTheStageThenLoadsTheBootstrapPack) {
    gametest::GameHarness::Setup setup;
    // Each native call answers with its own name, so the identifiers checked below show which call
    // supplied which one.
    setup.nativeCall = [](const std::string& name) -> std::optional<std::string> { return "id:" + name; };
    gametest::GameHarness game(setup);
    engine::Entity& root = game.driver().root();
    const engine::RecordingAnalytics& analytics = game.analytics();

    // The stage keeps its own 960x540 size and is clipped to it; only the scale follows the
    // window. 1.33 is the value of the 1280x720 row above.
    auto* stage = dynamic_cast<engine::FillSprite*>(root.sprite());
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->color, 0x000000u);
    EXPECT_DOUBLE_EQ(stage->width.get(), 960);
    EXPECT_DOUBLE_EQ(stage->height.get(), 540);
    ASSERT_TRUE(stage->scissor);
    EXPECT_EQ(stage->scissor->w, 960);
    EXPECT_DOUBLE_EQ(stage->scaleX.get(), 1.33);

    // The order of the children is the drawing order: the scenes' container comes after the
    // placeholder label and so covers it.
    const std::vector<engine::Entity*> children = root.children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0], Main::placeholder);
    auto* label = children[0]->get<Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "loading...");
    EXPECT_EQ(label->textColor, 0xFFFFFFu);
    EXPECT_EQ(label->size, 18);
    ASSERT_NE(Main::director, nullptr);
    EXPECT_EQ(children[1], &Main::director->container());
    EXPECT_EQ(Main::info->lines().size(), 1u);

    // Analytics: configured, started with the native identifiers, then the first report is a resume.
    ASSERT_EQ(analytics.names(), (std::vector<std::string>{"configure", "start", "resume"}));
    EXPECT_EQ(analytics.events[0]["uploadInterval"], 90);
    EXPECT_EQ(analytics.events[0]["debug"], true);
    EXPECT_EQ(analytics.events[0]["version"], "0.9.2");
    EXPECT_EQ(analytics.events[1]["appId"], "id:getAppID");
    EXPECT_EQ(analytics.events[1]["channelId"], "id:getChannelID");
    EXPECT_EQ(game.nativeCalls(), (std::vector<std::string>{"getAppID", "getChannelID"}));

    // Hiding the app reports a pause and showing it again a resume, each once.
    game.driver().app().setHidden(true);
    game.driver().app().setHidden(false);
    EXPECT_EQ(analytics.names(),
              (std::vector<std::string>{"configure", "start", "resume", "pause", "resume"}));

    // Nothing shows before the pack is in; then the preload screen, then the title.
    EXPECT_EQ(Main::director->sceneCount(), 0u);
    ASSERT_TRUE(game.runUntil([] { return Main::bootstrap != nullptr; }, 1000, "the bootstrap pack"));
    ASSERT_NE(Main::director->topScene(), nullptr);
    EXPECT_EQ(Main::director->topScene()->name, "PreloadScene");
    EXPECT_NE(Main::director->topScene()->get<PreloadScene>(), nullptr);
    // Menu screens are laid out at 1280x720 and drawn at 0.75 to fill the stage: 1280 * 0.75 =
    // 960, 720 * 0.75 = 540.
    EXPECT_DOUBLE_EQ(Main::director->topScene()->sprite()->scaleX.get(), 0.75);
    ASSERT_TRUE(game.runUntil([&] { return game.context() != nullptr; }, 5000, "the game's context"));
    EXPECT_EQ(Main::director->topScene()->name, "StartScene");
    // The toast layer came last, above the scenes.
    EXPECT_EQ(root.lastChild()->name, "prompt");
    EXPECT_TRUE(Main::context()->_keyboradEnabled);
    // Start-up registered the same screens that the registry gives any context.
    const auto bare = GameContext::tablesOnly(std::string(SG_SOURCE_ROOT) + "/assets/common/cfg");
    Screens::registerScreens(*bare);
    // Only the names are compared, as the makers are callables without an equality of their own.
    std::vector<std::string> registered, expected;
    for (const auto& [name, make] : Main::context()->screenMakers) registered.push_back(name);
    for (const auto& [name, make] : bare->screenMakers) expected.push_back(name);
    EXPECT_EQ(registered, expected);
}

// Without services, straight through Main::main.
class BareStartUp : public StartUp {
protected:
    void SetUp() override {
        StartUp::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before anything is started.
        if (!IsSkipped()) gametest::startHeadless();
    }
    // The driver is a member and is destroyed after TearDown, so the game's statics let go while
    // it is still alive. This also runs for a skipped test.
    void TearDown() override { gametest::resetGame(); }

    engine::Driver driver{std::make_unique<engine::NullBackend>(1280, 720)};
    engine::RecordingAnalytics analytics;
};

TEST_F(BareStartUp, ABootstrapThatFailsIsLoggedWithTheFile) {
    // An asset list whose bootstrap pack names a file that is not there.
    const std::string folder = std::string(SG_FIXTURE_DIR) + "/switching/missing-bootstrap";
    Utils::useAssetList(engine::AssetList::load(folder));
    // Static, so that the hook can fill it without a capture; it outlives the test body, hence the
    // clear before use.
    static std::vector<std::string> lines;
    lines.clear();
    engine::setLogHook([](engine::LogLevel, const std::string& l) { lines.push_back(l); });
    Main::main();
    driver.step(10);
    // Unhooked before the checks, so that nothing logged later lands in the list.
    engine::setLogHook(nullptr);
    EXPECT_EQ(Main::director->sceneCount(), 0u);
    EXPECT_FALSE(Main::bootstrap);
    bool named = false;
    for (const auto& l : lines) named |= l.find("preloading.png") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_TRUE(analytics.events.empty());  // no services were given
}

}  // namespace
