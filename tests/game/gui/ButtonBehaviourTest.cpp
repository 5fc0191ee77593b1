// The focused-button spring, the HUD's two-skin button and its cool-down cover.
#include <cmath>
#include <limits>

#include "GuiKit.h"
#include "game/component/ButtonChangeScale.h"
#include "game/gui/CDButton.h"
#include "game/gui/SmallButton.h"

namespace {

TEST_F(GuiWorld, FocusedButtonsSpringToTheirFocusedScale) {
    struct Case {
        double origin;
        bool focusPicture;
        double focused, rest;
    };
    // The focused scale is 1.1 times the origin, so 0.8 grows to 0.88, and losing the focus leads
    // back to the origin.
    for (const Case& c : {Case{1, true, 1.1, 1}, Case{0.8, true, 0.88, 0.8}, Case{1, false, 1.1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.origin << (c.focusPicture ? " with" : " without") << " focus picture");
        KeyboardButton& b = button(100, 100, c.focusPicture);
        auto& spring = b.owner()->add<ButtonChangeScale>(c.origin);
        ASSERT_EQ(spring.target, b.getSprite());
        // The spring turns pixel snapping off on the sprite it has found. The next test relies on
        // this: there snapping stays on because no sprite was found.
        EXPECT_FALSE(b.getSprite()->pixelSnapping);
        engine::Sprite& picture = *b.getSprite();
        b.onSelected();
        if (!c.focusPicture) {
            EXPECT_EQ(picture.scaleX.get(), 1.2);  // jumps first, then springs back
        }
        // Thirty frames are half a second. The exact comparison below needs the spring to have
        // landed on its end value, not merely to be close to it.
        driver.step(30);  // 0.5 s
        EXPECT_DOUBLE_EQ(picture.scaleX.get(), c.focused);
        EXPECT_DOUBLE_EQ(picture.scaleY.get(), c.focused);
        b.onNotSelected();
        driver.step(12);
        // Without a focus picture the button itself drops to 1 at once.
        if (c.focusPicture) {
            EXPECT_NE(picture.scaleX.get(), c.rest);  // still easing
        }
        // Twelve frames are 0.2 s: the way back is still under way after the first twelve and
        // finished after these.
        driver.step(12);
        EXPECT_DOUBLE_EQ(picture.scaleX.get(), c.rest);
        EXPECT_DOUBLE_EQ(picture.scaleY.get(), c.rest);
    }
}

TEST_F(GuiWorld, TheSpringNeedsTheButtonFirst) {
    engine::Entity& bare = stage->addChild("bare");
    auto& lonely = bare.add<ButtonChangeScale>();
    EXPECT_EQ(lonely.target, nullptr);

    engine::Entity& late = stage->addChild("late");
    // The target is looked up when the component is added. A button that arrives later is not
    // picked up, so no focus signal is connected and the scale stays at 1.
    late.add<ButtonChangeScale>();
    auto& b = late.add<KeyboardButton>(sheet->getImage("plain"), "", sheet->getImage("plain_on"));
    EXPECT_FALSE(b.hasKeyIn());
    b.onSelected();
    driver.step(30);
    EXPECT_EQ(b.getSprite()->scaleX.get(), 1);
    EXPECT_TRUE(b.getSprite()->pixelSnapping);
}

// The two pictures differ in size, 40 wide against 130 x 56, so the natural size tells which skin
// is showing.
TEST_F(GuiWorld, SmallButtonsShowTheDownSkinUnderThePointer) {
    auto& small = stage->addChild("pause").add<SmallButton>(sheet->getImage("plain"), sheet->getImage("ui/btn2_1"));
    EXPECT_EQ(small.naturalWidth(), 40);
    small.onPointerOver();
    EXPECT_EQ(small.naturalWidth(), 130);
    EXPECT_EQ(small.naturalHeight(), 56);
    small.onPointerOut();
    EXPECT_EQ(small.naturalWidth(), 40);
}

// A cover of 37 numbered frames and a button on stage.
class CoolDown : public GuiWorld {
protected:
    void SetUp() override {
        // Must come first: the code below uses the stage and the button sheet that the base
        // creates.
        GuiWorld::SetUp();
        std::string xml = "<TextureAtlas imagePath=\"cd.png\">\n";
        // Counting from 1000 gives every name four digits, so text order and frame order agree.
        for (int i = 0; i < 37; ++i)
            xml += "<sprite n=\"cd/" + std::to_string(1000 + i) + ".png\" x=\"0\" y=\"0\" w=\"100\" h=\"100\"/>\n";
        xml += "</TextureAtlas>\n";
        auto battle = std::make_shared<engine::AssetPack>("battle");
        battle->addFile("cd.xml", xml);
        battle->addTexture("cd", std::make_shared<engine::NullTexture>(100, 100));
        MovieFactory cdFactory(battle);
        entity = &stage->addChild("skill");
        cd = &entity->add<CDButton>(cdFactory.getMovie("cd"), sheet->getImage("plain"), sheet->getImage("plain_on"),
                                    sheet->getImage("plain_off"));
    }
    // The cover's frame, or "clear" while hidden.
    std::string cover() const {
        return cd->cdMc->visible ? std::to_string(cd->cdMc->get_curFrame()) : "clear";
    }
    // Fixed steps of an exactly representable length.
    std::vector<std::string> run(int steps, double dt) {
        std::vector<std::string> seen;
        for (int i = 0; i < steps; ++i) {
            // Updates the entity directly and not through the driver, so the button sees exactly
            // the step length given.
            entity->update(dt);
            seen.push_back(cover());
        }
        return seen;
    }

    engine::Entity* entity = nullptr;
    CDButton* cd = nullptr;
};

TEST_F(CoolDown, StartsClearWithItsLayersOverTheSkin) {
    EXPECT_EQ(cover(), "clear");
    EXPECT_TRUE(cd->get_enable());
    EXPECT_TRUE(cd->cdMc->paused);
    // The cover rests on its last frame, 36, while hidden.
    EXPECT_EQ(cd->cdMc->get_curFrame(), 36);
    ASSERT_EQ(entity->childCount(), 1u);
    std::vector<std::string> layers;
    for (auto* e : entity->firstChild()->children()) layers.push_back(e->name);
    EXPECT_EQ(layers, (std::vector<std::string>{"icon", "cd", "overlay"}));

    cd->setIcon(sheet->getImage("plain"), 50, 3, 4);
    // 0.78125 is 50 / 64, while the cover below gets 0.5, which is 50 / 100. The icon's scale does
    // not follow from its own 40-pixel width, which would give 1.25.
    EXPECT_EQ(cd->iconEntiy->sprite()->scaleX.get(), 0.78125);
    EXPECT_EQ(cd->iconEntiy->sprite()->x.get(), 3);
    EXPECT_EQ(cd->cdMc->scaleX.get(), 0.5);
    EXPECT_EQ(cd->cdMc->y.get(), 4);
}

TEST_F(CoolDown, ACountdownUncoversStepByStep) {
    cd->cdTime = 1;
    cd->resetCD();
    // A quarter of 36 is 9, but the countdown shows the frame before an exact hit: 9, 18 and 27
    // appear as 8, 17 and 26. gotoPercent(50) shows 18 itself, so the two must not be expected to
    // agree.
    EXPECT_EQ(run(4, 0.25), (std::vector<std::string>{"8", "17", "26", "clear"}));
    EXPECT_TRUE(cd->get_enable());

    cd->resetCD();
    // 1/64 is exact in binary, so 64 steps add up to exactly one second and the last one ends the
    // countdown.
    const auto fine = run(64, 1.0 / 64);
    EXPECT_EQ(fine.front(), "0");
    // Index 62 is the state after 63 steps: 63/64 of 36 is about 35.4, which shows frame 35.
    EXPECT_EQ(fine[62], "35");
    EXPECT_EQ(fine.back(), "clear");
    // The loop stops short of the last entry because that is "clear", on which stoi would throw.
    for (std::size_t i = 1; i + 1 < fine.size(); ++i) EXPECT_LE(std::stoi(fine[i - 1]), std::stoi(fine[i]));
}

TEST_F(CoolDown, DisablingHoldsTheFullCoverWhileTheCountdownRunsOn) {
    cd->cdTime = 1;
    cd->resetCD();
    run(1, 0.25);
    cd->set_enable(false);
    // By now 0.75 s have passed in all, though the cover stayed at frame 0. Enabling clears it at
    // once, and the next quarter second completes the countdown.
    EXPECT_EQ(run(2, 0.25), (std::vector<std::string>{"0", "0"}));
    EXPECT_FALSE(cd->get_enable());
    cd->set_enable(true);
    EXPECT_EQ(cover(), "clear");
    EXPECT_TRUE(cd->get_enable());
    EXPECT_EQ(run(1, 0.25), (std::vector<std::string>{"clear"}));  // the countdown ended at the last step

    cd->resetCD();
    cd->set_enable(false);
    run(1, 0.25);
    cd->set_enable(true);  // still running: its display resumes
    // The quarter second spent disabled counts too, so this step reaches the halfway frame, 17, as
    // in an undisturbed countdown.
    EXPECT_EQ(run(1, 0.25), (std::vector<std::string>{"17"}));
}

TEST_F(CoolDown, PercentagesPickAFrameBetweenZeroAndThirtySix) {
    struct Case {
        double percent;
        std::string cover;
    };
    // The frame is 36 times the share, cut to a whole number: 99.9 gives 35.96 and so 35. From 100
    // up the cover disappears. NaN fails every ordered comparison, so a plain range check does not
    // catch it; it has to end at frame 0.
    const Case cases[] = {
        {0, "0"},       {50, "18"},  {99.9, "35"},
        {100, "clear"}, {250, "clear"},
        {-5, "0"},      {std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        cd->gotoPercent(c.percent);
        EXPECT_EQ(cover(), c.cover);
        // The percentage also decides whether the button is enabled: it is so exactly when the
        // cover is gone.
        EXPECT_EQ(cd->get_enable(), c.cover == "clear");
    }
}

TEST_F(CoolDown, AZeroCoolDownNeverGivesAFrameOutsideTheCover) {
    cd->cdTime = 1;
    cd->resetCD();
    cd->cdTime = 0;  // changed under a running countdown
    // With a zero total the elapsed share has no usable value, so only the frame range is checked.
    // The second already started still runs out after four quarter steps.
    const auto seen = run(4, 0.25);
    for (const auto& s : seen) {
        if (s == "clear") continue;
        EXPECT_GE(std::stoi(s), 0);
        EXPECT_LE(std::stoi(s), 36);
    }
    EXPECT_EQ(seen.back(), "clear");

    cd->cdTime = 0.5;
    // After one step 1.75 s are left of 0.5, an elapsed share of 1 - 3.5 = -2.5. It has to be held
    // at frame 0, not turned into a negative frame.
    cd->cumulate = 2;  // more left than a whole countdown
    EXPECT_EQ(run(1, 0.25), (std::vector<std::string>{"0"}));
}

}  // namespace
