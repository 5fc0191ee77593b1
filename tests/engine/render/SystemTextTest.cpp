// The system text engine over the installed CJK font.
#include <gtest/gtest.h>

#include "engine/render/SystemText.h"

using engine::SystemText;
using engine::TextFormat;

namespace {

// Leftmost and rightmost columns with ink in rows [y0, y1).
std::pair<int, int> inkColumns(const engine::Bitmap& b, int y0, int y1) {
    // The bounds start crossed, so rows without ink give {width, -1}. The alpha threshold leaves
    // out the faint edge pixels of smoothed glyphs.
    int lo = b.width, hi = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.at(x, y)[3] > 128) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

}  // namespace

// The escapes are UTF-8, three bytes to a character, so the second string is four characters long.
// At size 20 its two extra characters should add about 40 pixels; asking for 30 leaves room for
// the font's own spacing.
TEST(SystemText, ChineseTextGivesABitmapThatGrowsWithTheText) {
    SystemText& text = SystemText::shared();
    TextFormat f;
    f.size = 20;
    f.color = 0x3366CC;
    auto one = text.render("\xE4\xB8\x89\xE5\x9B\xBD", f);  // two characters
    auto two = text.render("\xE4\xB8\x89\xE5\x9B\xBD\xE4\xB8\x89\xE5\x9B\xBD", f);
    ASSERT_TRUE(one && two);
    EXPECT_GT(one->width, 20);
    EXPECT_GE(one->height, 20);
    EXPECT_GT(two->width, one->width + 30);
    EXPECT_EQ(two->height, one->height);
    // Transparent where nothing is written, the colour where ink is.
    EXPECT_EQ(one->at(0, 0)[3], 0);
    bool inked = false;
    // The search ends at the first fully opaque pixel. Only there do the stored bytes equal the
    // text colour whether or not they are multiplied by alpha, so partly covered pixels are passed
    // over.
    for (int y = 0; y < one->height && !inked; ++y)
        for (int x = 0; x < one->width && !inked; ++x) {
            const auto* p = one->at(x, y);
            if (p[3] == 255) {
                inked = true;
                EXPECT_EQ(p[0], 0x33);
                EXPECT_EQ(p[1], 0x66);
                EXPECT_EQ(p[2], 0xCC);
            }
        }
    EXPECT_TRUE(inked);
    // Bigger type, bigger picture.
    f.size = 40;
    auto big = text.render("\xE4\xB8\x89\xE5\x9B\xBD", f);
    EXPECT_GT(big->height, one->height);
}

TEST(SystemText, LinesLeadingAndAlignment) {
    SystemText& text = SystemText::shared();
    TextFormat f;
    f.size = 16;
    auto single = text.render("\xE4\xB8\x80", f);
    auto twoLines = text.render("\xE4\xB8\x80\n\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80", f);
    ASSERT_TRUE(single && twoLines);
    EXPECT_EQ(twoLines->height, 2 * single->height);
    // Leading goes between lines and not after the last, so two lines grow by 7 just once.
    f.leading = 7;
    auto led = text.render("\xE4\xB8\x80\n\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80", f);
    EXPECT_EQ(led->height, twoLines->height + 7);

    // The short first line sits left, in the middle or right of the longer one.
    const int h = single->height;
    f.leading = 0;
    int firstInk[3];
    const engine::TextAlign aligns[3] = {engine::TextAlign::Left, engine::TextAlign::Center,
                                         engine::TextAlign::Right};
    for (int i = 0; i < 3; ++i) {
        f.align = aligns[i];
        auto b = text.render("\xE4\xB8\x80\n\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80", f);
        // Only the rows of the first line are scanned; the longer second line would otherwise
        // decide the leftmost column under every alignment.
        firstInk[i] = inkColumns(*b, 0, h).first;
    }
    EXPECT_LT(firstInk[0], firstInk[1]);
    EXPECT_LT(firstInk[1], firstInk[2]);
    // Moving from left to right alignment shifts the short line by all the spare width, which is
    // the longer line less the single character. Two pixels are allowed for rounding.
    EXPECT_NEAR(firstInk[2] - firstInk[0], twoLines->width - single->width, 2);
}

// Line breaks alone count as empty: the result is a null pointer, not a blank bitmap two lines
// high, so callers must test it before use.
TEST(SystemText, EmptyTextGivesNoBitmap) {
    TextFormat f;
    EXPECT_FALSE(SystemText::shared().render("", f));
    EXPECT_FALSE(SystemText::shared().render("\n\n", f));
}

// Both styles are switched on together, and the result may be wider than the plain text but not
// narrower.
TEST(SystemText, BoldAndItalicStillDraw) {
    TextFormat f;
    f.size = 18;
    auto plain = SystemText::shared().render("Sanguo", f);
    f.bold = true;
    f.italic = true;
    auto styled = SystemText::shared().render("Sanguo", f);
    ASSERT_TRUE(plain && styled);
    EXPECT_GE(styled->width, plain->width);
}

TEST(SystemText, AMissingFontFileFailsNamingIt) {
    // Construction stands outside the try block, so a bad path must not throw here. The font
    // problem shows up at the first render, as a runtime_error carrying the path.
    SystemText text("/no/such/font.ttf");
    try {
        text.render("x", TextFormat{});
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/no/such/font.ttf"), std::string::npos) << e.what();
    }
}
