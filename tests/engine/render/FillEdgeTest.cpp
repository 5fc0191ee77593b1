// Half-transparent rectangles that meet, drawn under the scales a screen
// sees (a menu's 0.75 in a letterboxed window): no row or column between
// them is left out or covered twice.
#include "RenderFixture.h"

namespace {

struct ScaleCase {
    const char* name;
    float scale;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class FillEdges : public HeadlessFrame, public ::testing::WithParamInterface<ScaleCase> {};

}  // namespace

TEST_P(FillEdges, MeetingRectanglesShareTheirEdge) {
    const float s = GetParam().scale;
    engine::Graphics& g = backend->beginFrame();
    g.scale(s, s);
    g.setAlpha(0.5);
    // A hole's four sides at odd places, as the tutorial's mask draws them.
    const float x = 13, y = 17, w = 11, h = 9, W = 64 / s, H = 64 / s;
    g.fillRect(0xFFFFFF, 0, 0, W, y);
    g.fillRect(0xFFFFFF, 0, y, x, h);
    g.fillRect(0xFFFFFF, x + w, y, W, h);
    g.fillRect(0xFFFFFF, 0, y + h, W, H);
    backend->endFrame();
    frame = backend->readFrame();
    const std::uint32_t once = px(0, 0);
    ASSERT_NE(once, 0u);
    int wrong = 0;
    for (int py = 0; py < 64; ++py)
        for (int qx = 0; qx < 64; ++qx) {
            const float cx = (static_cast<float>(qx) + 0.5f) / s, cy = (static_cast<float>(py) + 0.5f) / s;
            const bool hole = cx > x + 0.5f / s && cx < x + w - 0.5f / s && cy > y + 0.5f / s && cy < y + h - 0.5f / s;
            if (hole) continue;
            const bool edgeOfHole = cx >= x - 1 / s && cx <= x + w + 1 / s && cy >= y - 1 / s && cy <= y + h + 1 / s;
            const std::uint32_t c = px(qx, py);
            if (c == once || (edgeOfHole && c == 0)) continue;
            if (++wrong <= 5) ADD_FAILURE() << "pixel " << qx << "," << py << ": " << std::hex << c;
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, FillEdges,
                         ::testing::Values(ScaleCase{"Stage", 1.f}, ScaleCase{"MenuInAWindow", 0.75f * (4.f / 3.f)},
                                           ScaleCase{"Menu", 0.75f}, ScaleCase{"MenuInATv", 0.75f * 2.f},
                                           ScaleCase{"Odd", 0.7f}),
                         [](const auto& info) { return std::string(info.param.name); });
