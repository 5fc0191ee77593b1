// A confirm dialog over a row of text buttons, drawn headless.
#include "PromptWorld.h"
#include "engine/render/SdlBackend.h"
#include "tests/support/TestOutput.h"

namespace {

// The 960 by 540 frame is a 1280 by 720 layout at the 0.75 scale of the layers.
std::unique_ptr<engine::Backend> headless() {
    engine::Options o;
    o.headless = true;
    return std::make_unique<engine::SdlBackend>(o, 960, 540);
}

class Screenshot : public PromptWorld {
protected:
    Screenshot() : PromptWorld(headless()) {}
    // The cast holds because the constructor passes in an SdlBackend.
    engine::SdlBackend& backend() { return static_cast<engine::SdlBackend&>(driver.app().backend()); }
    // Pixels of the last frame, in stage coordinates.
    std::uint32_t px(const engine::Bitmap& b, double x, double y) {
        // Fractions are cut off, so x = 198.75 reads column 198. Three bytes are packed into one
        // number to compare colours at once.
        const std::uint8_t* p = b.at(static_cast<int>(x), static_cast<int>(y));
        return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    }
    void shoot(const std::string& path) {
        std::string error;
        ASSERT_TRUE(backend().screenshot(path, error)) << error;
    }
};

TEST_F(Screenshot, TheFocusedButtonLooksDistinctUnderAndInTheDialog) {
    buildScreen({"选择", "升级", "装备", "铸造"}, 1);
    row[1]->get_keyEnter().connect([] { Prompt::popupPanel("花费15玉璧解锁吗？"); });
    driver.step(40);
    shoot(gametest::testOutputDir() + "/row.png");
    // Row buttons at layout (310 + 220 i, 600) under the 0.75 screen: sample left of each caption.
    const engine::Bitmap rowFrame = backend().readFrame();
    auto rowPx = [&](int i) { return px(rowFrame, (310 + 220 * i - 45) * 0.75, 600 * 0.75); };
    // All four captions have two characters and so share a background; only the focused one may
    // differ.
    EXPECT_NE(rowPx(1), rowPx(0));
    EXPECT_EQ(rowPx(0), rowPx(2));
    EXPECT_EQ(rowPx(0), rowPx(3));

    key("Enter");
    driver.step(40);
    shoot(gametest::testOutputDir() + "/dialog.png");
    const engine::Bitmap dialogFrame = backend().readFrame();
    const double y = 390 * 0.75;
    // The samples fall at x = 386.25 for OK and 506.25 for Cancel. OK has the focus on opening.
    EXPECT_NE(px(dialogFrame, (560 - 45) * 0.75, y), px(dialogFrame, (720 - 45) * 0.75, y));
    key("Right");
    driver.step(40);
    const engine::Bitmap movedFrame = backend().readFrame();
    // After Right, Cancel must show exactly the colour that OK had when focused.
    EXPECT_EQ(px(movedFrame, (720 - 45) * 0.75, y), px(dialogFrame, (560 - 45) * 0.75, y));
}

}  // namespace
