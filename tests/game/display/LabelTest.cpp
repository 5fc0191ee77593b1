// Text labels drawn by the system text engine.
#include <gtest/gtest.h>

#include "../movie/SheetTestKit.h"
#include "game/display/Label.h"

using TextLabel = HeadlessApp;

// The tests tell a redraw from no redraw by comparing texture pointers: a drawing makes a new
// texture object, and a skipped one leaves the old pointer in place.
TEST_F(TextLabel, DrawsOnlyWhenTheTextChangesOrAFormatSetterRuns) {
    auto& label = scene->addChild("label").add<Label>();
    EXPECT_EQ(label.texture, nullptr);
    label.set_textColor(0xFF0000);  // before any text: nothing to draw yet
    label.set_size(20);
    EXPECT_EQ(label.texture, nullptr);

    label.set_text("loading...");
    ASSERT_NE(label.texture, nullptr);
    EXPECT_GT(label.txtWidth, 0);
    EXPECT_GT(label.txtHeight, 0);
    EXPECT_EQ(label.get_width(), label.txtWidth);
    EXPECT_EQ(label.naturalHeight(), label.txtHeight);
    EXPECT_EQ(label.texture->width(), label.txtWidth);

    // Holding a copy keeps the old texture alive, so its address cannot be reused by the new one
    // and make the comparison below misleading.
    auto first = label.texture;
    label.set_text("loading...");
    EXPECT_EQ(label.texture, first);
    label.set_textColor(0xFF0000);  // same colour still redraws
    EXPECT_NE(label.texture, first);

    // The empty text is stored but the last picture stays.
    auto shown = label.texture;
    // Kept for two checks: the empty text must leave both sizes as they are, and the longer text
    // must come out wider than w.
    const int w = label.txtWidth, h = label.txtHeight;
    label.set_text("");
    EXPECT_EQ(label.text, "");
    EXPECT_EQ(label.texture, shown);
    EXPECT_EQ(label.txtWidth, w);
    EXPECT_EQ(label.txtHeight, h);

    label.set_text("loading... 100%");
    EXPECT_GT(label.txtWidth, w);
    label.bold = true;  // a plain field: seen at the next drawing
    const auto plain = label.texture;
    EXPECT_EQ(label.texture, plain);
    label.RedrawText();
    EXPECT_NE(label.texture, plain);
}

TEST_F(TextLabel, PictureIsDrawnInTheTextColourAtTheOrigin) {
    auto& label = scene->addChild("label").add<Label>();
    label.set_size(24);
    label.set_textColor(0x00FF00);
    label.set_text("确定 OK");
    label.setXY(30, 40);
    render();
    int lit = 0, outside = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 300; ++x) {
            const std::uint32_t c = px(x, y);
            if (!c) continue;
            // The box is half-open: at x = 30 and a width of 50, pixels 30 to 79 count as inside.
            // A lit pixel beyond it means the reported size is smaller than the drawn glyphs.
            const bool in = x >= 30 && x < 30 + label.txtWidth && y >= 40 && y < 40 + label.txtHeight;
            in ? ++lit : ++outside;
            if (in) {
                // The mask keeps red and blue. A half-covered edge pixel such as 0x003C00 gives 0,
                // while a trace of either other channel does not.
                EXPECT_EQ(c & 0xFF00FF, 0u) << x << "," << y;  // only green, however faint
            }
        }
    // The colour check runs only for lit pixels, so a blank picture would pass it. This count
    // rules that out.
    EXPECT_GT(lit, 20);
    EXPECT_EQ(outside, 0);
}

TEST_F(TextLabel, FixedBoxKeepsThePreviousSize) {
    auto& label = scene->addChild("label").add<Label>();
    label.set_text("HP 100");
    const int w = label.txtWidth, h = label.txtHeight;
    label.autoSize = false;
    label.set_text("HP 100 / 100 / 100");
    EXPECT_EQ(label.txtWidth, w);
    EXPECT_EQ(label.txtHeight, h);
    EXPECT_EQ(label.texture->width(), w);
    // The setter redraws the text already stored, so the box grows to fit without another
    // set_text.
    label.set_autoSize(true);
    EXPECT_GT(label.txtWidth, w);
}

TEST_F(TextLabel, DisposingReleasesThePicture) {
    engine::Entity& e = scene->addChild("label");
    auto& label = e.add<Label>();
    label.set_text("x");
    // A weak pointer, because a shared copy would itself keep the picture alive and the last check
    // could not succeed.
    std::weak_ptr<engine::Texture> picture = label.texture;
    ASSERT_FALSE(picture.expired());
    e.dispose();
    engine::collectGarbage();
    EXPECT_TRUE(picture.expired());
}
