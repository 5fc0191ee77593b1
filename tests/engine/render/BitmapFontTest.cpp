// BMFont text files: parsing, errors and text layout.
#include <fstream>
#include <map>
#include <sstream>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/TextSprite.h"

using engine::BitmapFont;
using engine::TextAlign;
using engine::TextLayoutOptions;

namespace {

// A file that cannot be opened gives an empty string here, not an error. parse() then fails on it
// with "no common line", which usually means the fixture directory is wrong.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(SG_FIXTURE_DIR) + "/render/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Page textures that only know their size.
std::shared_ptr<BitmapFont> loadFont(std::vector<std::string>* asked = nullptr) {
    // parse() calls the loader with the file name from each page line. Layout needs no pixels, so
    // a 64 x 32 NullTexture is enough, and asked, when given, keeps the names in the order
    // requested.
    return BitmapFont::parse("two-pages.fnt", fixture("two-pages.fnt"), [asked](const std::string& file) {
        if (asked) asked->push_back(file);
        return std::make_shared<engine::NullTexture>(64, 32);
    });
}

// Left edges with each glyph's own x offset included. A space has an entry too, so "A B" gives
// three numbers.
std::vector<float> xs(const engine::TextLayout& l) {
    std::vector<float> out;
    for (auto& g : l.glyphs) out.push_back(g.x);
    return out;
}

// Records what text drawing asks of a drawing context.
class Recorder : public engine::Graphics {
public:
    // tex is kept only to compare addresses with the font's pages. The recorder does not own it,
    // so the font must outlive the check.
    struct Draw {
        const engine::Texture* tex;
        float dx, dy, sx, sy, sw, sh;
    };
    // Fills and patterns are ignored, so draws holds glyph pictures alone.
    void fillRect(std::uint32_t, float, float, float, float) override {}
    void drawSubTexture(const engine::Texture& t, float dx, float dy, float sx, float sy, float sw,
                        float sh) override {
        draws.push_back({&t, dx, dy, sx, sy, sw, sh});
    }
    void drawPattern(const engine::Texture&, float, float, float, float) override {}
    std::vector<Draw> draws;
};

}  // namespace

TEST(BitmapFont, ReadsFaceMetricsPagesGlyphsAndKerning) {
    std::vector<std::string> asked;
    auto font = loadFont(&asked);
    EXPECT_EQ(font->face(), "Test Sans");
    EXPECT_EQ(font->lineHeight(), 20);
    EXPECT_EQ(font->base(), 16);
    // Each page is asked for once, in page order.
    EXPECT_EQ(asked, (std::vector<std::string>{"two-pages_0.png", "two-pages_1.png"}));
    // 20013 is U+4E2D, the character written as the bytes E4 B8 AD in the tests below. ASSERT
    // stops here on null, since the next line dereferences the glyph.
    ASSERT_NE(font->glyph(20013), nullptr);
    EXPECT_EQ(font->glyph(20013)->page, 1);
    EXPECT_EQ(font->glyph('B')->x, 10);
    EXPECT_EQ(font->kerning('A', 'V'), -2);
    // Kerning belongs to an ordered pair, and a pair the file does not list gives 0.
    EXPECT_EQ(font->kerning('V', 'A'), 0);
}

TEST(BitmapFont, AdvanceKerningAndLetterSpacing) {
    auto font = loadFont();
    // The widths follow from the advances: A 10, B 9, V 10 and space 5. "AV" starts V at 10 - 2 =
    // 8 and ends at 18, and "A B" is 10 + 5 + 9 = 24.
    struct Case {
        const char* text;
        float spacing;
        std::vector<float> x;
        float width;
    } cases[] = {
        {"AB", 0, {1, 10}, 19},      // B starts at A's advance; A's own x offset is 1
        {"AV", 0, {1, 8}, 18},       // the A-V pair moves 2 closer
        {"AB", 3, {1, 13}, 22},      // spacing between letters, not after the last
        {"A B", 0, {1, 10, 15}, 24}, // a space advances
        {"AQB", 0, {1, 10}, 19},     // no glyph for Q: skipped
    };
    for (const auto& c : cases) {
        TextLayoutOptions o;
        o.letterSpacing = c.spacing;
        auto l = font->layout(c.text, o);
        // Exact comparison of floats works because these are small whole numbers, which a float
        // holds exactly.
        EXPECT_EQ(xs(l), c.x) << c.text;
        EXPECT_EQ(l.width, c.width) << c.text;
        EXPECT_EQ(l.height, 20) << c.text;
    }
    auto empty = font->layout("");
    EXPECT_EQ(empty.width, 0);
    // Empty text has no line at all, unlike text ending in a line break, which counts one more
    // empty line.
    EXPECT_EQ(empty.height, 0);
    EXPECT_TRUE(empty.glyphs.empty());
}

TEST(BitmapFont, WrapAndLineSpacing) {
    auto font = loadFont();
    // "AB AB" is 19 + 5 + 19 = 43 wide. At a wrap width of 25 the first AB and the space take 24,
    // so the next A no longer fits. In "ABABAB" a third letter would reach 29, so each line holds
    // two. The CJK glyphs advance 18 each: two fit into 40, three need 54.
    struct Case {
        const char* text;
        float wrap;
        float lineSpacing;
        int lines;
        float width, height;
    } cases[] = {
        {"AB AB", 0, 0, 1, 43, 20},     // no wrap width: one line
        {"AB AB", 25, 0, 2, 19, 40},    // the second word moves down; the space is dropped
        {"AB AB", 25, 4, 2, 19, 44},    // extra space between lines
        {"ABABAB", 25, 0, 3, 19, 60},   // a word wider than the line breaks between letters
        {"\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD", 40, 0, 2, 36, 40},  // CJK breaks between any two
        {"AB\nB", 0, 2, 2, 19, 42},     // explicit break
        {"AB\n", 0, 0, 2, 19, 40},      // a trailing break makes an empty line
    };
    for (const auto& c : cases) {
        TextLayoutOptions o;
        o.wrapWidth = c.wrap;
        o.lineSpacing = c.lineSpacing;
        auto l = font->layout(c.text, o);
        EXPECT_EQ(static_cast<int>(l.lineWidths.size()), c.lines) << c.text;
        EXPECT_EQ(l.width, c.width) << c.text;
        // Line spacing counts only between lines: two lines with 2 extra are 20 + 2 + 20 = 42.
        EXPECT_EQ(l.height, c.height) << c.text;
    }
    TextLayoutOptions o;
    o.wrapWidth = 25;
    o.lineSpacing = 4;
    auto l = font->layout("AB AB", o);
    // The space at the break keeps its glyph entry although the line width leaves it out, so the
    // second line starts at index 3.
    ASSERT_EQ(l.glyphs.size(), 5u);  // A B space, then A B on the next line
    // The pen goes back to 0 on the new line, leaving only A's x offset of 1.
    EXPECT_EQ(l.glyphs[3].x, 1);
    EXPECT_EQ(l.glyphs[3].y, 24 + 4);  // line step 20 + 4, plus A's y offset
}

TEST(BitmapFont, Alignment) {
    auto font = loadFont();
    // The lines are 10 and 19 wide. Without a wrap width the short one moves by (19 - 10) / 2 =
    // 4.5 or by 9. With 30 it moves by 30 - 10 = 20, and the layout reports the full 30 as its
    // width even though no line is that long.
    struct Case {
        TextAlign align;
        float wrap;
        float firstX;  // A of the short first line "A"
        float width;
    } cases[] = {
        {TextAlign::Left, 0, 1, 19},
        {TextAlign::Center, 0, 1 + 4.5f, 19},  // centred in the widest line (19 vs 10)
        {TextAlign::Right, 0, 1 + 9, 19},
        {TextAlign::Right, 30, 1 + 20, 30},  // wrapped text aligns in the wrap width
    };
    for (const auto& c : cases) {
        TextLayoutOptions o;
        o.align = c.align;
        o.wrapWidth = c.wrap;
        auto l = font->layout("A\nAB", o);
        EXPECT_EQ(l.glyphs[0].x, c.firstX);
        EXPECT_EQ(l.width, c.width);
    }
    // The spelling "Centre" and a capital letter are accepted, and an unknown name falls back to
    // Left.
    EXPECT_EQ(engine::textAlignFromName("Centre"), TextAlign::Center);
    EXPECT_EQ(engine::textAlignFromName("right"), TextAlign::Right);
    EXPECT_EQ(engine::textAlignFromName("justify"), TextAlign::Left);
}

TEST(BitmapFont, TextSpriteDrawsGlyphsFromTheirPagesAndHasANaturalSize) {
    auto font = loadFont();
    engine::TextSprite text(font, "A\xE4\xB8\xAD");
    // A advances 10 and the CJK glyph 18.
    EXPECT_EQ(text.naturalWidth(), 28);
    EXPECT_EQ(text.naturalHeight(), 20);
    Recorder rec;
    text.draw(rec);
    ASSERT_EQ(rec.draws.size(), 2u);
    // Same texture object, not just an equal one: each glyph must be cut from the page it names.
    EXPECT_EQ(rec.draws[0].tex, font->page(0).get());
    EXPECT_EQ(rec.draws[1].tex, font->page(1).get());
    // The second glyph starts at A's advance and sits 2 lower because of its own y offset.
    EXPECT_EQ(rec.draws[1].dx, 10);
    EXPECT_EQ(rec.draws[1].dy, 2);
    EXPECT_EQ(rec.draws[1].sw, 16);
    text.setText("AB AB");
    text.setWrapWidth(25);
    // The size follows later changes of text and wrap width: "AB AB" now takes two lines of 20.
    EXPECT_EQ(text.naturalHeight(), 40);
}

TEST_F(HeadlessFrame, TextSpriteOnScreen) {
    // One plain colour per page, so a pixel's colour tells which page its glyph came from.
    std::map<std::string, std::shared_ptr<engine::Texture>> pages{
        {"two-pages_0.png", backend->createTexture(solid(64, 32, 0xFF0000))},
        {"two-pages_1.png", backend->createTexture(solid(64, 32, 0x00FF00))}};
    auto font = BitmapFont::parse("two-pages.fnt", fixture("two-pages.fnt"),
                                  [&](const std::string& f) { return pages.at(f); });
    root->add<engine::TextSprite>(font, "A\xE4\xB8\xAD").setXY(2, 2);
    render();
    // The sprite's position is added to the glyph's: (2, 2) + (1, 4) = (3, 6), the first red
    // pixel.
    EXPECT_EQ(px(3, 6), 0xFF0000u);   // A's box: from (1, 4)
    EXPECT_EQ(px(2, 6), 0u);          // its x offset left a gap
    // The CJK glyph starts at 2 + 10 across and 2 + 2 down, so the row above it, checked next, is
    // still background.
    EXPECT_EQ(px(12, 4), 0x00FF00u);  // the CJK glyph from the second page
    EXPECT_EQ(px(12, 3), 0u);
}

TEST(BitmapFont, MalformedFilesFailNamingTheFile) {
    const std::string good = fixture("two-pages.fnt");
    // message is a part the error text must contain, so the rest of the wording may change without
    // breaking the test.
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"empty", "", "no common line"},
        {"no line height", "common base=3 pages=1\npage id=0 file=\"a.png\"\n", "line 1: missing lineHeight"},
        {"bad number", "common lineHeight=10 pages=1\npage id=0 file=\"a.png\"\nchar id=65 x=abc y=0 width=1 "
                       "height=1 xoffset=0 yoffset=0 xadvance=1\n",
         "line 3: bad number x=\"abc\""},
        {"unterminated quote", "common lineHeight=10 pages=1\npage id=0 file=\"a.png\n", "unterminated quote"},
        {"char on a missing page", "common lineHeight=10 pages=1\npage id=0 file=\"a.png\"\nchar id=65 x=0 y=0 "
                                   "width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=3\n",
         "missing page 3"},
        {"page count", "common lineHeight=10 pages=2\npage id=0 file=\"a.png\"\n", "pages"},
        {"missing field", "common lineHeight=10 pages=1\npage id=0 file=\"a.png\"\nchar id=65 x=0 y=0\n",
         "missing width"},
        {"not a font", "<?xml version=\"1.0\"?>\n<font/>\n", "line 1"},
        {"no pages", "common lineHeight=10\n", "no page"},
    };
    for (const auto& c : cases) {
        // Parsing has to throw. Reaching the line after it is the failure, and the name passed to
        // parse() must appear in the message.
        try {
            BitmapFont::parse("bad.fnt", c.text, [](const std::string&) {
                return std::make_shared<engine::NullTexture>(8, 8);
            });
            ADD_FAILURE() << c.what << ": no error";
        } catch (const std::runtime_error& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("bad.fnt"), std::string::npos) << c.what << ": " << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << c.what << ": " << m;
        }
    }
    // Garbage is quoted short and escaped, never copied raw into the message.
    const std::string junk = std::string("\x89PNG\r\n\x1a\n", 8);
    // The inputs put long or unprintable text in different places: the start of the file (a PNG
    // signature and 5000 bytes of 0xFF), a key, a number and a page's file name. Several hold
    // terminal escape sequences, which would act on a console if printed raw.
    const std::string garbage[] = {
        junk + std::string(5000, '\xff'),
        "common lineHeight=10 " + std::string(3000, 'k') + "\x1b[31m\x01 x=1\n",
        "common lineHeight=10 pages=1\npage id=0 file=\"a.png\"\nchar id=\x07\x1b[2J" + std::string(900, '9') + "\n",
        "common lineHeight=10 pages=1\npage id=0 file=\"\x1b]0;\xe4\xb8\xad" + std::string(4000, 'p') + "\"\n",
    };
    for (const std::string& text : garbage) {
        try {
            // The last input has a proper page line, so it is the null texture from this loader
            // that makes it fail and brings the long file name into the message.
            BitmapFont::parse("junk.fnt", text, [](const std::string&) { return nullptr; });
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("junk.fnt"), std::string::npos) << m;
            // The bound covers the whole message, while the inputs run to thousands of bytes.
            EXPECT_LT(m.size(), 200u) << m;
            for (const char ch : m) {
                // Plain char may be signed, and 0xFF would then be printed as -1 instead of 255.
                const auto c = static_cast<unsigned char>(ch);
                ASSERT_TRUE(c >= 0x20 && c < 0x7F) << "raw byte " << int(c) << " in: " << engine::excerpt(m, 200);
            }
        }
    }

    // A page image the loader does not have.
    try {
        // The return type is spelled out because the two returns, nullptr and a NullTexture
        // pointer, have different types and could not be deduced.
        BitmapFont::parse("two-pages.fnt", good, [](const std::string& f) -> std::shared_ptr<engine::Texture> {
            if (f == "two-pages_1.png") return nullptr;
            return std::make_shared<engine::NullTexture>(8, 8);
        });
        ADD_FAILURE() << "no error for a missing page";
    } catch (const std::runtime_error& e) {
        // The message has to name both the font file and the image it could not get.
        EXPECT_NE(std::string(e.what()).find("two-pages.fnt"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("two-pages_1.png"), std::string::npos) << e.what();
    }
}
