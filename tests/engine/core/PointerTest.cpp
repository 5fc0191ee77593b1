/*
 * Sends pointer input through a scaled and letterboxed stage and checks which area is hit, which
 * events that area hears and what a recording keeps of it. Stage builds the scene, turns stage
 * points into window pixels and logs area events by name. The hit tests ask for the area at a
 * point directly, while the event tests feed moves, presses and releases to the app and compare
 * the log. Entities added later lie above earlier ones, so the order of the rect calls matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Driver.h"
#include "engine/core/KeyScript.h"
#include "engine/core/PointerArea.h"
#include "engine/core/Recording.h"
#include "engine/core/Sprite.h"
#include "tests/support/ParamName.h"
#include "tests/support/TestOutput.h"

using namespace engine;

namespace {

// A sprite of a given size that draws nothing.
class Box : public Sprite {
public:
    // Gives a sprite a size without any picture, which is all that hit testing needs.
    Box(float w, float h) : w_(w), h_(h) {}
    float naturalWidth() const override { return w_; }
    float naturalHeight() const override { return h_; }

private:
    float w_, h_;
};

// A 960x540 stage letterboxed into a 1280x900 window (scale 4/3, bars of 90
// pixels above and below), as the game draws it, with areas on it.
struct Stage {
    // The width decides the scale: 1280 / 960 = 4/3. The stage is then 540 * 4/3 = 720 pixels
    // high, and the 180 left over make two bars of 90.
    static constexpr float kScale = 4.0f / 3, kBar = 90;
    Stage() : driver(std::make_unique<NullBackend>(1280, 900)) {
        auto& s = driver.root().add<Box>(960, 540);
        s.scissor = Rect{0, 0, 960, 540};
        s.setScale(kScale);
        s.setXY(0, kBar);
        driver.app().setLogicalStage(960, 540);
    }
    // A named rectangle; with `takes` it has a pointer area that logs its events.
    Entity& rect(Entity& parent, const std::string& name, float x, float y, float w, float h,
                 bool takes = true) {
        Entity& e = parent.addChild(name);
        e.add<Box>(w, h).setXY(x, y);
        if (takes) {
            // Made without a rectangle, the area covers the entity's Box, so it follows the size
            // given above.
            auto& a = e.add<PointerArea>();
            // The name is captured by value, because the argument may be a temporary string that
            // is gone by the time an event fires.
            a.over.connect(e.scope(), [this, name] { events.push_back("over " + name); });
            a.out.connect(e.scope(), [this, name] { events.push_back("out " + name); });
            a.down.connect(e.scope(), [this, name] { events.push_back("down " + name); });
            a.up.connect(e.scope(), [this, name] { events.push_back("up " + name); });
            a.press.connect(e.scope(), [this, name] { events.push_back("press " + name); });
        }
        return e;
    }
    // A stage point as the window's pixels.
    static float wx(float x) { return x * kScale; }
    // The bar is added after scaling, as it is measured in window pixels: stage y 105 becomes 140
    // + 90 = 230.
    static float wy(float y) { return y * kScale + kBar; }
    std::string hitAt(float x, float y) {
        // Takes window pixels. No area under the point gives an empty name, which the table uses
        // for the bars.
        PointerArea* a = Pointer::hit(driver.root(), x, y);
        return a ? a->owner()->name : "";
    }
    Driver driver;
    std::vector<std::string> events;
};

struct HitCase {
    const char* what;
    float x, y;  // window pixels
    const char* hit;
};

class PointerHits : public ::testing::TestWithParam<HitCase> {};

// Each thing to be passed over lies exactly on a plain area added before it, so getting the lower
// one's name proves that the upper one was skipped for its own reason.
TEST_P(PointerHits, FindTheTopmostVisibleArea) {
    Stage s;
    Entity& root = s.driver.root();
    s.rect(root, "back", 0, 0, 960, 540);
    s.rect(root, "button", 100, 100, 100, 50);
    s.rect(root, "picture", 120, 110, 40, 20, false);  // over the button, takes no pointer
    s.rect(root, "under", 300, 100, 100, 50);
    s.rect(root, "hidden", 300, 100, 100, 50).sprite()->visible = false;
    s.rect(root, "beneath", 500, 100, 100, 50);
    s.rect(root, "clear", 500, 100, 100, 50).sprite()->setAlpha(0);
    s.rect(root, "below", 700, 100, 100, 50);
    s.rect(root, "off", 700, 100, 100, 50).get<PointerArea>()->enabled = false;
    // A parent that turns and scales its child: 40x20 at (10, 0) becomes 40 high, 80 wide.
    Entity& turned = root.addChild("turned");
    // Scaled, the child spans 20 to 100 along and 0 to 40 across; turned by 90 degrees it covers x
    // 260 to 300 and y 320 to 400 on the stage. Point (270, 330) is inside. Point (330, 330) is
    // outside, but would be inside if the turn were ignored.
    turned.add<Sprite>().setXY(300, 300).setRotation(90).setScale(2);
    s.rect(turned, "child", 10, 0, 40, 20);
    // A hidden parent hides its whole subtree.
    Entity& gone = root.addChild("gone");
    // Only the parent is hidden; the child's own sprite stays visible, so the test fails if
    // visibility is read from the child alone.
    gone.add<Sprite>().visible = false;
    s.rect(gone, "inGone", 0, 400, 100, 100);
    // A modal layer on top: a stage-wide area of its own over everything in its corner.
    Entity& modal = root.addChild("modal");
    modal.add<Sprite>().setXY(800, 400);
    // The rectangle is in the layer's own coordinates. From (800, 400) it reaches (960, 540), the
    // stage's lower right corner.
    modal.add<PointerArea>(Rect{0, 0, 160, 140});
    // A child lies above its parent's area, so this button at (820, 420) wins over the layer
    // around it.
    s.rect(modal, "dialogButton", 20, 20, 50, 30);

    const HitCase& c = GetParam();
    EXPECT_EQ(s.hitAt(c.x, c.y), c.hit);
}

// The last three rows are raw window pixels. The stage covers rows 90 to 810: 45 and 860 are in
// the bars, while 809 maps to (809 - 90) * 3/4 = 539.25, just inside 540.
INSTANTIATE_TEST_SUITE_P(
    Table, PointerHits,
    ::testing::Values(
        HitCase{"the button", Stage::wx(110), Stage::wy(105), "button"},
        HitCase{"a picture without an area lets it through", Stage::wx(130), Stage::wy(115), "button"},
        HitCase{"beside the button the back", Stage::wx(90), Stage::wy(105), "back"},
        HitCase{"a hidden sprite is passed", Stage::wx(310), Stage::wy(110), "under"},
        HitCase{"a transparent sprite is passed", Stage::wx(510), Stage::wy(110), "beneath"},
        HitCase{"a disabled area is passed", Stage::wx(710), Stage::wy(110), "below"},
        HitCase{"inside a turned and scaled child", Stage::wx(270), Stage::wy(330), "child"},
        HitCase{"outside it, the back", Stage::wx(330), Stage::wy(330), "back"},
        HitCase{"a hidden parent hides its children", Stage::wx(10), Stage::wy(410), "back"},
        HitCase{"the modal layer takes what is under it", Stage::wx(900), Stage::wy(500), "modal"},
        HitCase{"its own button is above it", Stage::wx(830), Stage::wy(430), "dialogButton"},
        HitCase{"the bar above the stage hits nothing", 640, 45, ""},
        HitCase{"the bar below the stage hits nothing", 640, 860, ""},
        HitCase{"the stage's last row still hits", 640, 809, "back"}),
    [](const auto& info) { return gametest::paramName(info.param.what); });

struct EventCase {
    const char* what;
    // Inputs in order, each with the stage point where it happens; the test scales them to window
    // pixels.
    std::vector<std::pair<PointerInput, std::pair<float, float>>> moves;  // stage points
    std::vector<std::string> events;
};

class PointerEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(PointerEvents, ArriveOnTheirAreas) {
    Stage s;
    s.rect(s.driver.root(), "a", 0, 0, 100, 100);
    // The gap between x = 100 and 200 has no area behind it, so a point at 150 is over nothing.
    s.rect(s.driver.root(), "b", 200, 0, 100, 100);
    for (const auto& [input, at] : GetParam().moves)
        s.driver.app().platformPointer(input, Stage::wx(at.first), Stage::wy(at.second));
    EXPECT_EQ(s.events, GetParam().events);
}

constexpr PointerInput M = PointerInput::Move, P = PointerInput::Press, R = PointerInput::Release;

// A press or release first updates what the pointer is over, so a finger that never moved still
// gives "over" before "down". The up goes to the area that was pressed, wherever the pointer is by
// then, and "press" follows only if it is still over that area.
INSTANTIATE_TEST_SUITE_P(
    Table, PointerEvents,
    ::testing::Values(EventCase{"moving on and off",
                                {{M, {50, 50}}, {M, {60, 50}}, {M, {250, 50}}, {M, {150, 50}}},
                                {"over a", "out a", "over b", "out b"}},
                      EventCase{"down and up on one area is a press",
                                {{P, {50, 50}}, {R, {55, 50}}},
                                {"over a", "down a", "up a", "press a"}},
                      EventCase{"a finger goes down where it never moved",
                                {{P, {250, 50}}, {R, {250, 50}}},
                                {"over b", "down b", "up b", "press b"}},
                      EventCase{"up elsewhere: the area pressed hears the up, no press",
                                {{P, {50, 50}}, {M, {250, 50}}, {R, {250, 50}}},
                                {"over a", "down a", "out a", "over b", "up a"}},
                      EventCase{"down on nothing, up on an area: nothing pressed",
                                {{P, {150, 50}}, {R, {50, 50}}},
                                {"over a"}}),
    [](const auto& info) { return gametest::paramName(info.param.what); });

TEST(Pointer, AnAreaDisposedByItsOwnDownHearsNothingMore) {
    Stage s;
    Entity& a = s.rect(s.driver.root(), "a", 0, 0, 100, 100);
    // Connected after the logging handler, so "down a" is noted before the entity goes. The
    // release and the move then find nothing there, and not even an "out" is heard.
    a.get<PointerArea>()->down.connect(a.scope(), [&a] { a.dispose(); });
    s.driver.app().platformPointer(P, Stage::wx(50), Stage::wy(50));
    s.driver.app().platformPointer(R, Stage::wx(50), Stage::wy(50));
    s.driver.app().platformPointer(M, Stage::wx(60), Stage::wy(50));
    EXPECT_EQ(s.events, (std::vector<std::string>{"over a", "down a"}));
}

TEST(Pointer, HidingTheAppLetsAPointerThatIsDownGoUpWithoutAPress) {
    Stage s;
    s.rect(s.driver.root(), "a", 0, 0, 100, 100);
    s.driver.app().platformPointer(P, Stage::wx(50), Stage::wy(50));
    // Hiding ends the hold: "up a" and "out a" come with no "press a". The later release finds the
    // pointer over the area again, which gives "over a", but no second up because nothing is held.
    s.driver.app().setHidden(true);
    s.driver.app().setHidden(false);
    s.driver.app().platformPointer(R, Stage::wx(50), Stage::wy(50));
    EXPECT_EQ(s.events, (std::vector<std::string>{"over a", "down a", "up a", "out a", "over a"}));
}

TEST(Pointer, ScriptLinesGoThroughTheLetterboxAndAreRecordedInDefaultWindowPixels) {
    const std::string path = gametest::testOutputDir() + "/pointer.rec";
    std::vector<std::string> events;
    {
        Stage s;
        s.rect(s.driver.root(), "a", 0, 0, 100, 100);
        s.driver.app().recordTo(path);
        // Script points are mapped to the stage first: (10, 10) becomes (7.5, 7.5), inside the
        // area. Taken as pixels of this taller window, it would lie in the upper bar and hit
        // nothing.
        std::istringstream in("2 move 10 10\n+1 press 133.5 120\n+1 release 1200 700\n");
        s.driver.app().setKeyScript(KeyScript::parse(in, "keys.txt"));
        s.driver.step(6);
        EXPECT_EQ(s.driver.app().finish(), 0);
        // (133.5, 120) of the default window is (100.1, 90) of the stage: just off a.
        EXPECT_EQ(s.events, (std::vector<std::string>{"over a", "out a"}));
        // Kept outside the block, since the stage and its log are gone when the replay is
        // compared.
        events = s.events;
    }
    const std::vector<std::string> lines = gametest::readLines(path);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "2 move 10 10");
    // The "+1" of the script is stored as an absolute frame, 2 + 1 = 3, while the point keeps the
    // script's numbers instead of the scaled ones.
    EXPECT_EQ(lines[2], "3 press 133.5 120");
    EXPECT_EQ(lines[3], "4 release 1200 700");
    // The recording replays the same pointer.
    Stage replay;
    // A recording holds input only, not the scene, so the same area has to be built again before
    // the replay.
    replay.rect(replay.driver.root(), "a", 0, 0, 100, 100);
    replay.driver.app().verifyAgainst(Recording::load(path));
    replay.driver.step(6);
    EXPECT_EQ(replay.events, events);
    std::filesystem::remove(path);
}

}  // namespace
