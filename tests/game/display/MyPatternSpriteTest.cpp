// The tiled bar: trimmed texture, default size, tweened size.
#include <gtest/gtest.h>

#include "../movie/SheetTestKit.h"
#include "game/display/MyPatternSprite.h"

using TiledBar = HeadlessApp;

TEST_F(TiledBar, TilesTheTextureLessItsOuterColumns) {
    // 12 x 20, column i in its own colour.
    engine::Bitmap b(12, 20);
    // Column 0 gives 0x100040 and column 11 gives 0xC00040. The colours differ in their top digit,
    // and none equals 0, which stands for an undrawn pixel.
    auto colour = [](int col) { return 0x100000u * static_cast<std::uint32_t>(col + 1) + 0x40; };
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 12; ++x) kit::put(b, x, y, colour(x));
    auto& bar = scene->addChild("bar").add<MyPatternSprite>(texture(b));
    EXPECT_EQ(bar.texture->width(), 10);
    EXPECT_EQ(bar.naturalWidth(), 12);  // the full width, not the trimmed one
    EXPECT_EQ(bar.naturalHeight(), 20);
    bar.setXY(4, 4);
    render();
    // Source columns 0 and 11 are trimmed away, so screen x = 4 shows column 1 and x = 13 shows
    // column 10.
    for (int x = 0; x < 10; ++x) EXPECT_EQ(px(4 + x, 10), colour(x + 1)) << x;
    // A 2-pixel piece of the second repetition at the right edge.
    EXPECT_EQ(px(14, 10), colour(1));
    // At (4, 4) with a size of 12 x 20 the bar covers x 4 to 15 and y 4 to 23. This is its last
    // pixel; x = 16 and y = 24 are the first ones outside.
    EXPECT_EQ(px(15, 23), colour(2));
    EXPECT_EQ(px(16, 10), 0u);
    EXPECT_EQ(px(10, 24), 0u);
}

TEST_F(TiledBar, SizeCanBeSetAndTweened) {
    engine::Bitmap b(4, 2);
    for (int i = 0; i < 8; ++i) kit::put(b, i % 4, i / 4, 0x00FF00);
    auto& bar = scene->addChild("bar").add<MyPatternSprite>(texture(b), 30, 6);
    EXPECT_EQ(bar.naturalWidth(), 30);
    EXPECT_EQ(&bar.setSize(10, 2), &bar);
    bar.width.animateTo(20, 1);
    // Half of a one-second tween from 10 to 20 gives 15, so pixel 14 is the last one filled and 15
    // is empty.
    bar.onUpdate(0.5);
    EXPECT_DOUBLE_EQ(bar.width.get(), 15);
    render();
    EXPECT_EQ(px(14, 1), 0x00FF00u);
    EXPECT_EQ(px(15, 1), 0u);
}

TEST_F(TiledBar, NarrowTexturesDrawNothingAndNullIsRefused) {
    // Two columns less both outer ones leave nothing to tile, so the texture stays null whatever
    // size is asked for.
    engine::Bitmap b(2, 2);
    for (int i = 0; i < 4; ++i) kit::put(b, i % 2, i / 2, 0x00FF00);
    auto& bar = scene->addChild("bar").add<MyPatternSprite>(texture(b), 50, 50);
    render();
    EXPECT_EQ(bar.texture, nullptr);
    EXPECT_EQ(px(10, 10), 0u);
    EXPECT_THROW(MyPatternSprite(nullptr), std::invalid_argument);
}
