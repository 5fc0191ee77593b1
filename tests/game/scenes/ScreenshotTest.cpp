/*
 * Draws the preload, opening, title and failed loading screens through a headless SDL backend and
 * writes each as a PNG. Apart from checking that the context gets built and the files get written,
 * the tests judge nothing. The environment variable decides both whether a backend is made and
 * whether SetUp skips, and it names the output folder.
 */
#include "SceneWorld.h"

#include <cstdlib>

#include "engine/render/SdlBackend.h"
#include "game/scene/LoadingScene.h"
#include "game/scene/StartScene.h"

namespace {

// Headless pictures of the screens for a look by eye: run with
// SG_SCENE_SHOTS=<folder> to write them; skipped otherwise.
class ScreenShots : public SceneWorld {
protected:
    // The constructor runs before SetUp can skip, so makeBackend checks the variable too and
    // otherwise passes the same null that SceneWorld defaults to.
    ScreenShots() : SceneWorld(makeBackend(), headless()) {}
    static engine::Options headless() {
        engine::Options o;
        o.headless = true;
        return o;
    }
    static std::unique_ptr<engine::Backend> makeBackend() {
        if (!std::getenv("SG_SCENE_SHOTS")) return nullptr;
        // The screens are laid out on 1280 by 720 and scaled by 0.75, which fills 960 by 540
        // exactly.
        return std::make_unique<engine::SdlBackend>(headless(), 960, 540);
    }
    void SetUp() override {
        if (!std::getenv("SG_SCENE_SHOTS")) GTEST_SKIP() << "set SG_SCENE_SHOTS to a folder to write screenshots";
        SceneWorld::SetUp();
    }
    void shot(const std::string& name) {
        // One more frame, so that the picture includes changes made since the last step.
        driver.step();
        std::string error;
        const std::string path = std::string(std::getenv("SG_SCENE_SHOTS")) + "/" + name + ".png";
        EXPECT_TRUE(driver.app().backend().screenshot(path, error)) << error;
    }
};

TEST_F(ScreenShots, PreloadTitleAndOpening) {
    auto bootstrap = loadPack("bootstrap");
    {
        auto e = std::make_unique<engine::Entity>("preload");
        e->add<engine::Sprite>().setScale(0.75);
        auto& preload = e->add<PreloadScene>(bootstrap, director, services());
        director->unwindToScene(std::move(e));
        driver.step();
        preload.glow()->sprite()->setAlpha(0.8);  // the brightest moment of the pulse
        shot("preload");
    }
    for (int i = 0; i < 2000 && !Main::context(); ++i) driver.step();
    ASSERT_NE(Main::context(), nullptr);
    driver.advanceMs(3000);
    shot("opening-card");
    // Counted on from the previous shot, so about 9 s after the context appeared.
    driver.advanceMs(6000);
    shot("opening-comments");

    Main::context()->saveData->set_curTutStep(13);
    // This context is held by Main, while startRun fills the fixture's own ctx, so the first is
    // let go before the second is built.
    Main::releaseContext();
    GameContext& c = startRun();
    c.enterStartScene(bootstrap);
    driver.step();
    shot("title");
}

// The loading screen stopped by a file that is not there.
TEST_F(ScreenShots, LoadingScreenWithAFailedFile) {
    startRun();
    Utils::useAssetList(engine::AssetList::parse("{}", "scenes fixture", std::string(SG_FIXTURE_DIR) + "/scenes"));
    engine::Manifest manifest("menu");
    // The fixture folder has no such image, so the load fails and the screen stays up for the
    // shot.
    manifest.add({"soldier/castle2", "soldier/castle2.png?v=0", 100, engine::AssetKind::Png});
    auto e = std::make_unique<engine::Entity>("loading");
    e->add<engine::Sprite>().setScale(0.75);
    e->add<LoadingScene>(*ctx, manifest, "HomeScene");
    director->unwindToScene(std::move(e));
    driver.advanceMs(1000);
    shot("loading-failed");
}

}  // namespace
