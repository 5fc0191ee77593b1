/*
 * Steps LoadingScene frame by frame on the simulated clock and checks its progress bar, its wait
 * for a manifest, its failure line, its tip and its glow. The fixture first builds a full context
 * from the real packs, then points the asset list at a small fixture folder, so what show() puts
 * on the director loads from there. Tests tell that a load has finished by ctx->pack no longer
 * being the menu pack.
 */
#include "SceneWorld.h"

#include "engine/core/Script.h"
#include "engine/render/TextSprite.h"
#include "game/display/Label.h"
#include "game/scene/LoadingScene.h"

namespace {

const std::string kFixtures = std::string(SG_FIXTURE_DIR) + "/scenes";

// Four small files listed at one loader turn each, so every turn reports.
engine::Manifest barManifest(bool withMissingFile = false) {
    engine::Manifest m("bar");
    const char* files[] = {"one", "two", "three", "four"};
    for (const char* f : files) {
        const std::string name = std::string(f) + ".txt";
        m.add({"bar/" + name, "bar/" + name + "?v=0", engine::Loader::kWorkPerTurn, engine::AssetKind::Data});
    }
    // Listed after the four good files, so those are loaded before the failure comes.
    if (withMissingFile)
        m.add({"bar/gone.txt", "bar/gone.txt?v=0", engine::Loader::kWorkPerTurn, engine::AssetKind::Data});
    return m;
}

class LoadingScreen : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked again
        // before the context is used.
        if (IsSkipped()) return;
        // Must come before the asset list is swapped, because startRun loads the real packs.
        startRun();
        // From here on the loader reads the fixture folder.
        Utils::useAssetList(engine::AssetList::parse("{}", "scenes fixture", kFixtures));
    }
    // Puts a fresh loading screen in place of whatever the director shows. The director owns the
    // entity after the move, so the returned reference is good only until the next call replaces
    // it.
    LoadingScene& show(std::optional<engine::Manifest> manifest, const std::string& target = "Nowhere") {
        auto e = std::make_unique<engine::Entity>("loading");
        e->add<engine::Sprite>().setScale(0.75);
        auto& screen = e->add<LoadingScene>(*ctx, std::move(manifest), target);
        director->unwindToScene(std::move(e));
        return screen;
    }
};

TEST_F(LoadingScreen, TheBarFollowsTheBytesLoaded) {
    LoadingScene& screen = show(barManifest());
    ASSERT_GT(screen.loadingWidth, 30);
    const double full = screen.loadingWidth;
    std::vector<double> widths;
    for (int i = 0; i < 30 && ctx->pack == menu; ++i) {
        driver.step();
        // Only changes are recorded, so frames without progress add nothing, and reading after the
        // step still catches the width of the frame that ends the load.
        if (widths.empty() || widths.back() != screen.visibleWidth()) widths.push_back(screen.visibleWidth());
    }
    // The four files weigh the same, so each adds a quarter: a full width of 400 would give 30,
    // 100, 200, 300, 400.
    const std::vector<double> expected = {30, full / 4, full / 2, full * 3 / 4, full};
    ASSERT_EQ(widths.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(widths[i], expected[i], 1e-3) << i;
    ASSERT_NE(ctx->pack, menu);
    EXPECT_EQ(ctx->pack->name(), "bar");
    EXPECT_EQ(ctx->pack->getFile("bar/three.txt"), "three\n");
    EXPECT_EQ(SoundManager::pack, ctx->pack);
}

// On the way into a battle the screen has no manifest of its own: the bar
// stands at 30 units until 100 ms after loadManifest.
TEST_F(LoadingScreen, WithoutAManifestTheBarWaitsAHundredMillisecondsForOne) {
    LoadingScene& screen = show(std::nullopt, "GameScene");
    // Half a second without a manifest shows that the 100 ms count from loadManifest and not from
    // the screen's start.
    driver.advanceMs(500);
    EXPECT_FALSE(screen.loading());
    EXPECT_DOUBLE_EQ(screen.visibleWidth(), 30);
    const double asked = driver.clock().nowMs();
    screen.loadManifest(barManifest());
    driver.advanceMs(90);
    EXPECT_FALSE(screen.loading());
    EXPECT_DOUBLE_EQ(screen.visibleWidth(), 30);
    // Frames do not land exactly on 100 ms, so this steps until the load begins and then checks
    // only the lower bound.
    for (int i = 0; i < 60 && !screen.loading(); ++i) driver.step();
    ASSERT_TRUE(screen.loading()) << "no load a second after the manifest came";
    EXPECT_GE(driver.clock().nowMs() - asked, 100);
    driver.step();
    EXPECT_GT(screen.visibleWidth(), 30);
}

// A file that cannot be read stops the bar and names the file, in the log
// and in one line on the screen; the screen stays.
TEST_F(LoadingScreen, AFailedFileIsNamedAndTheScreenStays) {
    engine::Manifest manifest = barManifest(true);
    // A second missing file: the screen must still name the first one, gone.txt, and add a single
    // line.
    manifest.add({"bar/lost.txt", "bar/lost.txt?v=0", engine::Loader::kWorkPerTurn, engine::AssetKind::Data});
    LoadingScene& screen = show(manifest);
    engine::Entity* shown = topScene();
    EXPECT_EQ(shown->find("failed"), nullptr);
    driver.advanceMs(1000);
    EXPECT_EQ(screen.failedAsset(), "bar/gone.txt");
    ASSERT_NE(screen.failedLine, nullptr);
    auto* line = screen.failedLine->get<Label>();
    ASSERT_NE(line, nullptr);
    EXPECT_NE(line->text.find("bar/gone.txt"), std::string::npos) << line->text;
    EXPECT_GT(line->get_width(), 0);
    int lines = 0;
    // The comparison adds 1 for each child named "failed" and 0 for the others.
    for (const engine::Entity* child : shown->children()) lines += child->name == "failed";
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(ctx->pack, menu);
    EXPECT_EQ(topScene(), shown);
    EXPECT_NEAR(screen.visibleWidth(), screen.loadingWidth, 1e-3);  // every listed byte was tried
    bool named = false;
    for (const std::string& line : scenes::logLines())
        if (line.find("gone.txt") != std::string::npos && line.find("loading screen") != std::string::npos) named = true;
    EXPECT_TRUE(named);
}

TEST_F(LoadingScreen, ShowsOneOfTheEightTipsInItsFont) {
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        LoadingScene& screen = show(std::nullopt);
        const int id = std::stoi(screen.tipId());
        EXPECT_GE(id, 101);
        EXPECT_LE(id, 108);
        seen.insert(screen.tipId());
        engine::Entity* tip = topScene()->find("tip");
        ASSERT_NE(tip, nullptr);
        auto* text = tip->get<engine::TextSprite>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), ctx->getPublicTipById(screen.tipId()));
        EXPECT_EQ(text->font(), ctx->chinese1);
        EXPECT_DOUBLE_EQ(text->scaleX.get(), 0.8);
        driver.step();
    }
    // If the eight ids are equally likely, 40 draws that stay within some set of four have odds
    // below 70 / 2^40, so a random failure is not a concern.
    EXPECT_GT(seen.size(), 4u);
}

// The pulse both screens share: hidden for the first 1.282 s of every 4 s,
// brightest (0.8) at 2 s, hidden again from 2.718 s.
TEST_F(LoadingScreen, TheGlowPulses) {
    LoadingScene& screen = show(std::nullopt);
    engine::Sprite& glow = *screen.glow()->sprite();
    struct Point {
        double ms;
        bool visible;
    };
    // Each point a few frames clear of an edge.
    const Point points[] = {{0, false},   {1220, false}, {1350, true},  {2000, true},  {2650, true},
                            {2780, false}, {4000, false}, {5220, false}, {5350, true}, {6000, true}};
    double at = 0;
    for (const Point& p : points) {
        // Points are absolute times and advanceMs takes a difference: from 1220 to 1350 it moves
        // 130 ms.
        driver.advanceMs(p.ms - at);
        at = p.ms;
        EXPECT_EQ(glow.alpha.get() > 0, p.visible) << "at " << p.ms << " ms alpha " << glow.alpha.get();
    }
    // 8000 ms ends the second cycle, where alpha is at its lowest. Hidden means zero or below,
    // which is why the loop tests for alpha above 0. Another 2000 ms reaches the third peak.
    driver.advanceMs(8000 - at);
    EXPECT_NEAR(glow.alpha.get(), -2, 0.01);
    driver.advanceMs(2000);
    EXPECT_NEAR(glow.alpha.get(), 0.8, 0.01);
}

}  // namespace
