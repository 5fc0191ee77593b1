#include "SceneWorld.h"

#include "engine/render/FillSprite.h"
#include "game/scene/StartScene.h"

namespace {

class PreloadScreen : public SceneWorld {};

// From the bootstrap pack to the title: the loading layer on the first frame,
// the packs after 0.1 s, then the context and the title screen in its place.
TEST_F(PreloadScreen, LoadsTheMenuAndCommonPacksThenEntersTheTitle) {
    auto bootstrap = loadPack("bootstrap");
    auto e = std::make_unique<engine::Entity>("preload");
    e->add<engine::Sprite>().setScale(0.75);
    auto& preload = e->add<PreloadScene>(bootstrap, director, services());
    engine::Entity& screen = director->unwindToScene(std::move(e));
    engine::Handle<PreloadScene> alive = preload.handle<PreloadScene>();

    EXPECT_EQ(preload.loadingLayer(), nullptr);
    driver.step();
    engine::Entity* layer = preload.loadingLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->parent(), &screen);
    const std::vector<engine::Entity*> parts = layer->children();
    ASSERT_EQ(parts.size(), 4u);
    auto* black = parts[0]->get<engine::FillSprite>();
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->color, 0x000000u);
    EXPECT_DOUBLE_EQ(black->width.get(), 1280);
    struct Where {
        const char* name;
        double x, y;
    };
    const Where where[] = {{"preloadingLogo", 640, 360}, {"preloadingTxt", 641, 520}, {"glow", 641, 359}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(where[i].name);
        EXPECT_EQ(parts[i + 1]->name, where[i].name);
        engine::Sprite* s = parts[i + 1]->sprite();
        EXPECT_DOUBLE_EQ(s->x.get() - s->anchorX.get() + s->naturalWidth() / 2, where[i].x);
        EXPECT_DOUBLE_EQ(s->y.get() - s->anchorY.get() + s->naturalHeight() / 2, where[i].y);
    }
    EXPECT_LE(preload.glow()->sprite()->alpha.get(), 0);
    EXPECT_EQ(Main::context(), nullptr);

    for (int i = 0; i < 2000 && !Main::context(); ++i) driver.step();
    GameContext* built = Main::context();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->pack->name(), "menu");
    EXPECT_EQ(built->commonPack->name(), "common");
    EXPECT_EQ(built->director, director);
    ASSERT_TRUE(built->saveData);
    // A first start: the title screen with the opening, in place of the preload screen.
    ASSERT_NE(topScene(), nullptr);
    EXPECT_NE(topScene()->get<StartScene>(), nullptr);
    EXPECT_EQ(director->sceneCount(), 1u);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(bootstrap->released());
}

}  // namespace
