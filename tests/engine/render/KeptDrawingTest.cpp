// A tree drawn from what its subtrees kept shows, after any change, the same
// pixels as the tree walked afresh; unchanged subtrees are sent again.
#include <functional>
#include <string>

#include "engine/render/FillSprite.h"
#include "engine/render/ImageSprite.h"
#include "engine/render/SdlGraphics.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

using engine::Entity;
using engine::ImageSprite;
using engine::Sprite;

// The scene the cases change: two overlapping groups, a clipped group and a
// deep chain, every picture a texture (the software renderer's own fills
// and turns are never kept).
struct Scene {
    // The textures are shared with the sprites, while the raw pointers point into the tree that
    // the fixture's root owns. A change that disposes an entity makes its pointers useless, so no
    // case uses them afterwards.
    std::shared_ptr<engine::Texture> red, green, blue, white;
    Entity* groupA = nullptr;
    ImageSprite *a1 = nullptr, *a2 = nullptr, *a3 = nullptr;
    Sprite* clip = nullptr;
    ImageSprite* clipped = nullptr;
    Sprite* chain = nullptr;
    ImageSprite* deep = nullptr;
    Entity* root = nullptr;
};

// One edit to the scene, run once between two draws. It must alter at least one pixel, because the
// test also checks that the picture differs from the one before.
struct Change {
    std::string name;
    std::function<void(Scene&)> apply;
};

// Lets a failing case print its name; without it googletest would dump the parameter's raw bytes.
std::ostream& operator<<(std::ostream& os, const Change& c) { return os << c.name; }

class KeptDrawing : public HeadlessFrame, public ::testing::WithParamInterface<Change> {
public:
    // The base SetUp comes first because the backend and root used here are its work. In window
    // pixels a1 covers 4..16 both ways, a2 10..22, and a3 16..28 by 6..18, so neighbours overlap
    // and a wrong order shows.
    void SetUp() override {
        HeadlessFrame::SetUp();
        s.red = backend->createTexture(solid(12, 12, 0xFF0000));
        s.green = backend->createTexture(solid(12, 12, 0x00FF00));
        s.blue = backend->createTexture(solid(12, 12, 0x0000FF));
        s.white = backend->createTexture(solid(8, 8, 0xFFFFFF));
        s.root = root.get();
        root->add<Sprite>();
        Entity& a = root->addChild("a");
        a.add<Sprite>().setXY(4, 4);
        s.groupA = &a;
        s.a1 = &a.addChild("a1").add<ImageSprite>(s.red);
        s.a2 = &a.addChild("a2").add<ImageSprite>(s.green);
        s.a2->setXY(6, 6);
        s.a3 = &a.addChild("a3").add<ImageSprite>(s.blue);
        s.a3->setXY(12, 2);
        Entity& c = root->addChild("clip");
        s.clip = &c.add<Sprite>();
        s.clip->setXY(30, 30);
        // The clip shows window pixels 30..40, while the blue picture spans 32..44. Part of it is
        // cut off, so widening or dropping the scissor changes the picture.
        s.clip->scissor = engine::Rect{0, 0, 10, 10};
        s.clipped = &c.addChild("clipped").add<ImageSprite>(s.blue);
        s.clipped->setXY(2, 2);
        Entity& chain = root->addChild("chain");
        s.chain = &chain.add<Sprite>();
        s.chain->setXY(40, 4);
        Entity& mid = chain.addChild("mid");
        mid.add<Sprite>().setXY(2, 2);
        s.deep = &mid.addChild("deep").add<ImageSprite>(s.white);
    }

    // Draws the tree, kept or walked afresh, and keeps the pixels.
    long draw(bool keep) {
        // The cast is needed because keepDrawing and resentQuads belong to the SDL type. It holds
        // as long as the fixture's backend is the SDL one.
        auto& g = static_cast<engine::SdlGraphics&>(backend->beginFrame());
        g.keepDrawing(keep);
        Sprite::render(*root, g);
        backend->endFrame();
        // Returns how many quads were sent again from kept drawing instead of being drawn by a
        // walk. Keeping is switched on again afterwards, so a fresh walk affects just its own
        // frame.
        const long resent = g.resentQuads();
        g.keepDrawing(true);
        frame = backend->readFrame();
        return resent;
    }

    Scene s;
};

TEST_P(KeptDrawing, AChangeShowsAsInATreeWalkedAfresh) {
    // The fresh walk gives the reference picture and keeps nothing, which is why the first keeping
    // draw must resend 0 quads and the second more than 0.
    draw(false);
    const engine::Bitmap before = frame;
    EXPECT_EQ(draw(true), 0) << "nothing kept yet";
    EXPECT_EQ(frame.pixels, before.pixels);
    EXPECT_GT(draw(true), 0) << "the unchanged tree is sent again";
    EXPECT_EQ(frame.pixels, before.pixels);

    GetParam().apply(s);
    draw(true);
    const engine::Bitmap kept = frame;
    draw(true);  // from what the changed subtree kept this time
    const engine::Bitmap keptAgain = frame;
    draw(false);
    // Guards the two comparisons below: if the change did nothing, a stale kept picture would pass
    // them too.
    EXPECT_NE(frame.pixels, before.pixels) << "the change shows";
    EXPECT_EQ(kept.pixels, frame.pixels);
    EXPECT_EQ(keptAgain.pixels, frame.pixels);
}

// Names become part of the test names, so they must be unique and use just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, KeptDrawing,
    ::testing::Values(
        Change{"move_a_leaf", [](Scene& s) { s.a2->x.set(20); }},
        Change{"move_a_group", [](Scene& s) { s.groupA->sprite()->y.set(20); }},
        Change{"animate_deep_in_a_chain", [](Scene& s) { s.deep->scaleX.animateTo(2, 0); }},
        Change{"turn_a_leaf", [](Scene& s) { s.a3->setRotation(90); }},
        Change{"hide_a_leaf", [](Scene& s) { s.a2->visible = false; }},
        Change{"hide_a_group", [](Scene& s) { s.groupA->sprite()->visible = false; }},
        Change{"alpha", [](Scene& s) { s.a2->setAlpha(0.5); }},
        Change{"blend", [](Scene& s) { s.a2->blendMode = engine::BlendMode::Add; }},
        Change{"reorder",
               [](Scene& s) {
                   // Descending names give a3, a2, a1, so red ends up above green where the two
                   // overlap.
                   s.groupA->sortChildren([](const Entity& a, const Entity& b) { return a.name > b.name; });
               }},
        Change{"widen_the_scissor", [](Scene& s) { s.clip->scissor = engine::Rect{0, 0, 20, 20}; }},
        Change{"drop_the_scissor", [](Scene& s) { s.clip->scissor.reset(); }},
        Change{"remove_a_leaf", [](Scene& s) { s.a1->owner()->dispose(); }},
        Change{"remove_a_group", [](Scene& s) { s.groupA->dispose(); }},
        Change{"add_a_leaf",
               [](Scene& s) { s.deep->owner()->addChild().add<ImageSprite>(s.red).setXY(8, 8); }},
        Change{"move_a_subtree_elsewhere",
               [](Scene& s) { s.chain->owner()->addChild(s.groupA->parent()->removeChild(*s.groupA)); }},
        Change{"change_a_texture", [](Scene& s) { s.deep->setTexture(s.green); }},
        Change{"replace_a_sprite", [](Scene& s) { s.a1->owner()->add<ImageSprite>(s.white); }},
        Change{"hidden_show_again",
               [](Scene& s) {
                   // Changed while hidden, then shown.
                   s.chain->visible = false;
                   // No frame is drawn between hiding and showing, so the move has to be noticed
                   // even though the chain looks as visible as it did in the last frame.
                   s.deep->x.set(10);
                   s.chain->visible = true;
               }}),
    [](const ::testing::TestParamInfo<Change>& info) { return info.param.name; });

// Being a TEST_F it has no parameter, so it must not call GetParam, which aborts without one.
TEST_F(KeptDrawing, ASubtreeChangingEveryFrameIsWalkedThenKeptAgainOnceItStops) {
    draw(true);
    // The second draw resends the entire unchanged tree; its count is the yardstick for the frames
    // below.
    const long whole = draw(true);
    for (int f = 0; f < 6; ++f) {
        // x runs from 7 to 12, so group a changes in each frame. The deep texture changes on odd
        // frames only: red, white, red. Fewer quads than the whole can then be resent.
        s.a2->x.set(7 + f);
        if (f % 2) s.deep->setTexture(f % 4 == 1 ? s.red : s.white);
        EXPECT_LT(draw(true), whole) << "frame " << f;
        const engine::Bitmap kept = frame;
        draw(false);
        EXPECT_EQ(kept.pixels, frame.pixels) << "frame " << f;
    }
    draw(false);
    const engine::Bitmap settled = frame;
    // The tree has stopped changing, but this draw may still have to walk and keep the last
    // changed parts. The next one must resend everything.
    draw(true);
    EXPECT_EQ(frame.pixels, settled.pixels);
    EXPECT_EQ(draw(true), whole) << "all of it sent again";
    EXPECT_EQ(frame.pixels, settled.pixels);
}

TEST_F(KeptDrawing, ChangesWhileHiddenShowWhenShownAgain) {
    draw(true);
    // The second draw makes sure the chain is shown from kept drawing before it is hidden.
    draw(true);
    const engine::Bitmap before = frame;
    s.chain->visible = false;
    draw(true);
    // Unlike the hide-and-show case above, a frame is drawn before the chain returns, so the
    // change must be remembered across a frame that skipped it.
    s.deep->setTexture(s.red);  // below a hidden sprite: not drawn now
    draw(true);
    s.chain->visible = true;
    draw(true);
    const engine::Bitmap kept = frame;
    draw(false);
    EXPECT_NE(frame.pixels, before.pixels);
    EXPECT_EQ(kept.pixels, frame.pixels);
}

// A kind that says nothing when its picture changes.
class Swatch : public Sprite {
public:
    // The texture is a plain public field, so assigning it gives the tree no signal; what draw
    // sent last time cannot be reused.
    explicit Swatch(std::shared_ptr<engine::Texture> t) : texture(std::move(t)) {}
    void draw(engine::Graphics& g) override {
        if (texture) g.drawTexture(*texture, 0, 0);
    }
    std::shared_ptr<engine::Texture> texture;
};

TEST_F(KeptDrawing, AKindThatDoesNotKeepIsDrawnLiveAndItsNeighboursAreSentAgain) {
    // Sits beside the deep picture, three levels below root, so its ancestors hold both kept and
    // live parts.
    auto& swatch = s.deep->owner()->addChild("swatch").add<Swatch>(s.red);
    draw(true);
    const long resent = draw(true);
    EXPECT_GT(resent, 0) << "its ancestors stay kept";
    swatch.texture = s.green;  // no word to the tree
    // The count stays the same because the swatch is not part of it, while the neighbours are
    // still resent.
    EXPECT_EQ(draw(true), resent);
    const engine::Bitmap kept = frame;
    draw(false);
    EXPECT_EQ(kept.pixels, frame.pixels);
    // A frame in which the swatch draws nothing must not be kept as an empty picture, or the blue
    // one would never appear.
    swatch.texture = nullptr;  // draws nothing now, and something again later
    draw(true);
    swatch.texture = s.blue;
    draw(true);
    const engine::Bitmap keptAgain = frame;
    draw(false);
    EXPECT_EQ(keptAgain.pixels, frame.pixels);
}

TEST_F(KeptDrawing, FillsTellOfTheirChanges) {
    // Fills on the software renderer are drawn at once, never kept, and
    // still take their place in the order.
    auto& fill = s.groupA->addChild("fill").add<engine::FillSprite>(0x808080, 6, 6);
    // Lands at (6, 6) in the window, above the red a1. Pixel (7, 7) is therefore cyan only if the
    // fill keeps its place after the pictures resent before it.
    fill.setXY(2, 2);
    draw(true);
    draw(true);
    fill.color = 0x00FFFF;
    fill.width.set(10);
    draw(true);
    const engine::Bitmap kept = frame;
    draw(false);
    EXPECT_EQ(kept.pixels, frame.pixels);
    EXPECT_EQ(px(7, 7), 0x00FFFFu);
}

}  // namespace
