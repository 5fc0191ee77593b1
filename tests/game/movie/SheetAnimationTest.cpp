// The frame advance of a sheet sprite: timing, one-shots, frame scripts, onComplete.
#include <gtest/gtest.h>

#include "SheetTestKit.h"
#include "game/movie/MovieFactory.h"
#include "game/movie/SheetSprite.h"

namespace {

std::vector<std::string> numbered(const std::string& anim, int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(anim + "/" + std::to_string(i) + ".png");
    return v;
}

// idle: 6 frames (the loop), attack: 4, hit: 1, dance: 37.
std::unique_ptr<SheetSprite> makeSprite(const std::string& rootAttrs = "") {
    std::vector<std::string> paths = numbered("idle", 6);
    for (auto& p : numbered("attack", 4)) paths.push_back(p);
    paths.push_back("hit/0.png");
    for (auto& p : numbered("dance", 37)) paths.push_back(p);
    return MovieFactory(kit::pack("hero", kit::descriptor(paths, rootAttrs))).getMovie("hero");
}

}  // namespace

TEST(SheetAnimation, AtMostOneFrameAdvancePerUpdate) {
    // 25 fps with updates of exactly 1/60 s, in double precision.
    auto s = makeSprite();
    std::vector<int> advancedOn;
    int last = s->get_curFrame();
    for (int update = 1; update <= 15; ++update) {
        s->onUpdate(1.0 / 60);
        if (s->get_curFrame() != last) advancedOn.push_back(update);
        last = s->get_curFrame();
    }
    EXPECT_EQ(advancedOn, (std::vector<int>{3, 5, 8, 10, 13, 15}));

    auto slow = makeSprite();
    slow->onUpdate(0.5);
    EXPECT_EQ(slow->get_curFrame(), 1);
    EXPECT_NEAR(slow->totalTime, 0.02, 1e-12);

    // Exactly one frame time gathered is not yet enough.
    auto exact = makeSprite("frameRate=\"4\"");
    exact->onUpdate(0.25);
    EXPECT_EQ(exact->get_curFrame(), 0);
    exact->onUpdate(0.125);
    EXPECT_EQ(exact->get_curFrame(), 1);
    EXPECT_DOUBLE_EQ(exact->totalTime, 0.125);
}

TEST(SheetAnimation, OneShotHandsOverToTheLoopWithOneComplete) {
    // 8 fps and updates of 1/32 s: a frame time is exactly four updates.
    auto s = makeSprite("frameRate=\"8\"");
    int completes = 0;
    s->onComplete.connect([&] { ++completes; });
    for (int i = 0; i < 3; ++i) s->onUpdate(1.0 / 32);
    ASSERT_EQ(s->get_curFrame(), 0);
    s->play("attack");
    std::string shown;
    for (int i = 0; i < 18; ++i) {
        s->onUpdate(1.0 / 32);
        shown += s->get_curAnimName().substr(0, 1) + std::to_string(s->get_curFrame()) + " ";
    }
    // attack 0 shows less than a frame time: time had gathered towards idle's next frame.
    EXPECT_EQ(shown, "a0 a1 a1 a1 a1 a2 a2 a2 a2 a3 a3 a3 a3 i0 i0 i0 i0 i1 ");
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(s->movie, s->loopMovie);
}

TEST(SheetAnimation, CompleteAtEveryWrapAndEveryAdvanceOfASingleFrame) {
    auto s = makeSprite();
    int completes = 0;
    s->onComplete.connect([&] { ++completes; });
    for (int i = 0; i < 12; ++i) s->onUpdate(0.05);
    EXPECT_EQ(completes, 2);  // idle has 6 frames

    s->loop("hit");
    completes = 0;
    for (int i = 0; i < 3; ++i) s->onUpdate(0.05);
    EXPECT_EQ(completes, 3);
    EXPECT_EQ(s->get_curAnimName(), "hit");
}

TEST(SheetAnimation, FrameScripts) {
    auto s = makeSprite();
    std::vector<int> calls;
    s->loop("attack");
    s->addFrameScript("attack", 3, [&](int k) { calls.push_back(k); });
    for (int i = 0; i < 8; ++i) s->onUpdate(0.05);  // two passes of attack
    EXPECT_EQ(calls, (std::vector<int>{3, 3}));

    // Runs as frame 3 is left: the frame still showing when it is called is 3.
    calls.clear();
    int seen = -1;
    s->addFrameScript("attack", 3, [&](int) { seen = s->get_curFrame(); });
    for (int i = 0; i < 4; ++i) s->onUpdate(0.05);
    EXPECT_EQ(seen, 3);
    EXPECT_TRUE(calls.empty());  // the second registration replaced the first

    s->addFrameScript("attack", 3, nullptr);
    EXPECT_TRUE(s->funcMap.empty());
    seen = -1;
    for (int i = 0; i < 4; ++i) s->onUpdate(0.05);
    EXPECT_EQ(seen, -1);
}

// Scripts on the same frame of two animations each run in their own; one
// on an animation the sheet lacks is not kept.
TEST(SheetAnimation, FrameScriptsBelongToTheirAnimation) {
    auto s = makeSprite();
    std::vector<std::string> calls;
    s->addFrameScript("idle", 1, [&](int) { calls.push_back("idle"); });
    s->addFrameScript("attack", 1, [&](int) { calls.push_back("attack"); });
    s->addFrameScript("missing", 1, [&](int) { calls.push_back("missing"); });
    EXPECT_EQ(s->funcMap.size(), 2u);
    for (int i = 0; i < 6; ++i) s->onUpdate(0.05);  // idle once through
    s->play("attack");
    for (int i = 0; i < 4; ++i) s->onUpdate(0.05);  // attack once through
    EXPECT_EQ(calls, (std::vector<std::string>{"idle", "attack"}));
}

TEST(SheetAnimation, ScriptThatSwitchesAnimationSwitchesBeforeTheAdvance) {
    auto s = makeSprite();
    s->addFrameScript("idle", 0, [&](int) { s->play("attack"); });
    s->onUpdate(0.05);
    EXPECT_EQ(s->get_curAnimName(), "attack");
    EXPECT_EQ(s->get_curFrame(), 1);
}

TEST(SheetAnimation, PlayAndLoopRestartRules) {
    auto s = makeSprite();
    for (int i = 0; i < 2; ++i) s->onUpdate(0.05);
    ASSERT_EQ(s->get_curFrame(), 2);
    s->loop("idle");  // already showing: continues
    EXPECT_EQ(s->get_curFrame(), 2);
    s->play("idle", false);
    EXPECT_EQ(s->get_curFrame(), 2);
    s->play("idle");  // starts over
    EXPECT_EQ(s->get_curFrame(), 0);

    s->loop("attack");
    EXPECT_EQ(s->loopMovie->name, "attack");
    for (int i = 0; i < 2; ++i) s->onUpdate(0.05);
    s->loop("attack", true);
    EXPECT_EQ(s->get_curFrame(), 0);
}

TEST(SheetAnimation, GotoRateAndPause) {
    auto s = makeSprite();
    int completes = 0;
    s->onComplete.connect([&] { ++completes; });
    s->loop("dance");
    s->gotoFrame(40);
    EXPECT_EQ(s->get_curFrame(), 3);
    s->gotoFrame(36);
    EXPECT_EQ(s->get_curFrame(), 36);
    EXPECT_EQ(completes, 0);

    s->set_frameRate(0);
    for (int i = 0; i < 100; ++i) s->onUpdate(0.5);
    EXPECT_EQ(s->get_curFrame(), 36);
    EXPECT_DOUBLE_EQ(s->symbol->frameRate, 25);  // the sheet keeps its rate

    s->set_frameRate(25);
    s->totalTime = 0;
    s->x.animateTo(100, 1);
    s->pause();
    for (int i = 0; i < 10; ++i) s->onUpdate(0.1);
    EXPECT_EQ(s->get_curFrame(), 36);
    EXPECT_DOUBLE_EQ(s->x.get(), 100);  // the sprite still moves while paused
    s->pause(false);
    s->onUpdate(0.05);
    EXPECT_EQ(s->get_curFrame(), 0);
    EXPECT_EQ(completes, 1);
}

TEST(SheetAnimation, SpritesOfOneSheetPlayIndependently) {
    MovieFactory factory(kit::pack("hero", kit::descriptor(numbered("idle", 3))));
    auto a = factory.getMovie("hero");
    auto b = factory.getMovie("hero");
    a->onUpdate(0.05);
    EXPECT_EQ(a->get_curFrame(), 1);
    EXPECT_EQ(b->get_curFrame(), 0);
}

TEST(SheetAnimation, CompleteListenerMayRemoveTheSprite) {
    engine::Entity root("root");
    root.makeRoot();
    engine::Entity& e = root.addChild("unit");
    auto& s = static_cast<SheetSprite&>(
        e.add(MovieFactory(kit::pack("hero", kit::descriptor({"die/0.png"}))).getMovie("hero")));
    int completes = 0;
    s.onComplete.connect(s.scope(), [&] {
        ++completes;
        e.dispose();
    });
    root.update(0.05);
    root.update(0.05);
    engine::collectGarbage();
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(root.childCount(), 0u);
}
