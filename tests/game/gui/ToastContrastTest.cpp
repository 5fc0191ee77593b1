// Toasts drawn on the software back end: every text reads on its strip.
#include <algorithm>
#include <functional>

#include "PromptWorld.h"
#include "engine/render/FillSprite.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/TextSprite.h"

namespace {

engine::Options headless() {
    engine::Options o;
    o.headless = true;
    return o;
}

struct ToastCase {
    const char* name;
    const char* text;
    bool darkFont;
    bool alternative;
};

void PrintTo(const ToastCase& c, std::ostream* os) { *os << c.name; }

class ToastContrast : public PromptWorld, public ::testing::WithParamInterface<ToastCase> {
protected:
    ToastContrast() : PromptWorld(std::make_unique<engine::SdlBackend>(headless(), 960, 540)) {}
};

// Brightness 0..255 of a frame pixel.
double brightness(const engine::Bitmap& b, int x, int y) {
    const std::uint8_t* p = b.at(x, y);
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}

}  // namespace

// Over the busiest picture a screen has behind it, the glyphs of the text and
// the strip around them lie far apart in brightness while the toast holds.
TEST_P(ToastContrast, TheTextStandsOutFromItsStrip) {
    const ToastCase& c = GetParam();
    // A mid-grey screen behind, so neither a dark nor a light text is helped by it.
    screenLayer->addChild("behind").add<engine::FillSprite>(0x808080, 1280, 720);
    Prompt::popup(c.text, c.darkFont ? ctx->chineseDark : nullptr, c.alternative);
    driver.step(20);  // risen, fully shown
    auto* label = toast()->find("text")->get<engine::TextSprite>();
    const double w = label->naturalWidth() * 0.75, h = label->naturalHeight() * 0.75;
    driver.app().draw();
    const engine::Bitmap frame = dynamic_cast<engine::SdlBackend&>(driver.app().backend()).readFrame();
    std::vector<double> lum;
    for (int y = static_cast<int>(270 - h / 2); y < static_cast<int>(270 + h / 2); ++y)
        for (int x = static_cast<int>(480 - w / 2); x < static_cast<int>(480 + w / 2); ++x)
            lum.push_back(brightness(frame, x, y));
    ASSERT_FALSE(lum.empty());
    std::sort(lum.begin(), lum.end());
    const double low = lum[lum.size() / 20], high = lum[lum.size() * 19 / 20];
    EXPECT_GT(high - low, 120) << "glyphs and strip at " << low << " and " << high;
}

INSTANTIATE_TEST_SUITE_P(
    GameToasts, ToastContrast,
    ::testing::Values(ToastCase{"StaminaShort", "体力不足！", false, false},
                      ToastCase{"CoinsShortInTheDarkFont", "金币不足！", true, false},
                      ToastCase{"PublicTip", "再按一次返回键退出游戏", false, true}),
    [](const auto& info) { return std::string(info.param.name); });
