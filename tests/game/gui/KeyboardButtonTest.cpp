// Focus pictures, enabling, presses and captions of buttons.
#include "GuiKit.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/TextSprite.h"
#include "game/gui/ScaleKeyboardButton.h"

namespace {

// Glyphs "A" and the two characters of "取消", 10 pixels each, on a page that only counts.
std::shared_ptr<engine::BitmapFont> captionFont() {
    // The font is built from text in memory, so no file is read. With an advance of 10 per glyph
    // the width follows from the character count: "AAA" is 30 wide, which gives the anchor of 15
    // expected further down.
    std::string fnt =
        "info face=\"caption\" size=10\n"
        "common lineHeight=12 base=10 scaleW=64 scaleH=64 pages=1\n"
        "page id=0 file=\"caption_0.png\"\n";
    // The ids are Unicode code points, 65 for A, 0x53D6 for 取 and 0x6D88 for 消, because glyphs
    // belong to characters and not to UTF-8 bytes.
    for (int id : {65, 0x53D6, 0x6D88})
        fnt += "char id=" + std::to_string(id) +
               " x=0 y=0 width=10 height=12 xoffset=0 yoffset=0 xadvance=10 page=0\n";
    // The page loader ignores the file name and returns a blank texture of the 64 by 64 size that
    // the common line declares.
    return engine::BitmapFont::parse("caption", fnt,
                                     [](const std::string&) { return std::make_shared<engine::NullTexture>(64, 64); });
}

// A button shows its focus in one of two ways. With a focus picture the picture changes and the
// scale stays 1; without one the same picture grows to 1.2 and shrinks back on leaving.
TEST_F(GuiWorld, FocusSwapsPicturesOrScalesWithoutAFocusPicture) {
    struct Case {
        bool focusPicture;
        std::string in, out;   // picture after focus in / out
        double inScale, outScale;
    };
    for (const Case& c : {Case{true, "plain_on", "plain", 1, 1}, Case{false, "plain", "plain", 1.2, 1}}) {
        SCOPED_TRACE(c.focusPicture);
        KeyboardButton& b = button(0, 0, c.focusPicture);
        watch(b, "b");
        EXPECT_EQ(kit::shown(b), "plain");
        b.onSelected();
        EXPECT_EQ(kit::shown(b), c.in);
        EXPECT_EQ(b.getSprite()->scaleX.get(), c.inScale);
        EXPECT_EQ(b.getSprite()->scaleY.get(), c.inScale);
        b.onNotSelected();
        EXPECT_EQ(kit::shown(b), c.out);
        EXPECT_EQ(b.getSprite()->scaleX.get(), c.outScale);
        // In the log "+" is focus gained, "-" focus lost and "!" a press. Reading the log also
        // empties it, so each case starts from nothing.
        EXPECT_EQ(takeLog(), "b+ b-");
    }
}

// The button sits on one entity and draws through a child entity. The anchor is half the 40 by 20
// picture, so the position 300,200 names its middle and not its corner.
TEST_F(GuiWorld, ThePictureIsACentredChildOfTheButtonsEntity) {
    KeyboardButton& b = button(300, 200);
    engine::Entity* picture = b.owner()->firstChild();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->sprite(), b.getSprite());
    EXPECT_EQ(b.width, 40);
    EXPECT_EQ(b.height, 20);
    EXPECT_EQ(b.getSprite()->anchorX.get(), 20);
    EXPECT_EQ(b.getSprite()->anchorY.get(), 10);
    EXPECT_EQ(b.getSprite()->x.get(), 300);
    EXPECT_EQ(kit::coords(&b), "300,200");
    EXPECT_EQ(b.getLabel(), nullptr);
    // The owner is fetched before dispose, so the last check does not have to ask a disposed
    // button for it.
    engine::Entity* owner = b.owner();
    b.dispose();
    EXPECT_EQ(owner->childCount(), 0u);
}

TEST_F(GuiWorld, DisabledButtonsIgnoreFocusAndPresses) {
    struct Case {
        bool disabledPicture;
        std::string disabledShows;
        double disabledAlpha;
    };
    for (const Case& c : {Case{true, "plain_off", 1}, Case{false, "plain", 0.8}}) {
        SCOPED_TRACE(c.disabledPicture);
        KeyboardButton& b = button(0, 0, false, c.disabledPicture);
        watch(b, "b");
        // The focus brings the scale to 1.2 first; only then does the later check for 1 prove that
        // disabling takes the enlargement back.
        b.onSelected();  // scaled up by the focus
        takeLog();
        b.setEnabled(false);
        // Disabling twice must equal disabling once: the alpha stays 0.8 and does not become 0.8 *
        // 0.8 = 0.64.
        b.setEnabled(false);
        EXPECT_FALSE(b.isEnabled());
        EXPECT_EQ(kit::shown(b), c.disabledShows);
        EXPECT_EQ(b.getSprite()->alpha.get(), c.disabledAlpha);
        EXPECT_EQ(b.getSprite()->scaleX.get(), 1);
        // Focus and presses are called directly here, so it is the button itself that must refuse
        // them, without help from a group.
        b.onSelected();
        b.onNotSelected();
        b.onEnter();
        EXPECT_EQ(takeLog(), "");
        b.setEnabled(true);
        EXPECT_EQ(kit::shown(b), "plain");
        EXPECT_EQ(b.getSprite()->alpha.get(), 1);
        b.onEnter();
        EXPECT_EQ(takeLog(), "b!");
    }
    // Each of the two cases ends with one accepted press, hence two clicks. The presses made while
    // disabled added none.
    EXPECT_EQ(rec().played(), (std::vector<std::string>(2, "buttonclick")));
}

TEST_F(GuiWorld, APressRunsTheListenersThenClicks) {
    KeyboardButton& b = button(0, 0);
    std::vector<std::string> order;
    // The listener notes how many sounds were played when it ran. Zero means the click comes after
    // the listeners, so a change of that order shows up here.
    b.get_keyEnter().connect([&] { order.push_back("listener, sounds so far: " + std::to_string(rec().played().size())); });
    auto g = group({&b});
    // The key reaches the button through its group, so the group needs a focused button and must
    // be active before Enter is tapped.
    g->setFocus(b);
    g->active();
    key("Enter");
    EXPECT_EQ(order, (std::vector<std::string>{"listener, sounds so far: 0"}));
    EXPECT_EQ(rec().played(), (std::vector<std::string>{"buttonclick"}));
}

TEST_F(GuiWorld, AButtonNobodyListensToIgnoresPresses) {
    KeyboardButton& b = button(0, 0);
    // Asking for a signal is enough for hasKeyIn and hasKeyOut to be true, even with nothing
    // connected. The enter signal is left unasked for, and that is what makes the button ignore
    // presses without a click.
    b.get_keyIn();
    b.get_keyOut();
    auto g = group({&b});
    g->setFocus(b);
    g->active();
    key("Enter");
    b.onEnter();
    EXPECT_FALSE(b.hasKeyEnter());
    EXPECT_TRUE(b.hasKeyIn() && b.hasKeyOut());
    EXPECT_TRUE(rec().played().empty());
}

TEST_F(GuiWorld, CaptionSitsBelowAndLeftOfTheCentreAndFollowsThePicture) {
    engine::Entity& e = stage->addChild("captioned");
    auto& b = e.add<KeyboardButton>(sheet->getImage("ui/btn2_1"), "A", nullptr, nullptr, nullptr, captionFont());
    b.setXY(400, 300);
    engine::TextSprite* label = b.getLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "A");
    // Centre-anchored, 2 left of and 1 below the picture's middle, in the picture's coordinates.
    EXPECT_EQ(label->x.get(), 130 * 0.5 - 2);
    // The picture is 130 by 56, so the label lands at x = 65 - 2 = 63 and y = 28 + 1 = 29.
    EXPECT_EQ(label->y.get(), 56 * 0.5 + 1);
    EXPECT_EQ(label->anchorX.get(), label->naturalWidth() / 2);
    // The label's entity is a child of the picture's entity, which is why it follows the picture's
    // movement and scale.
    EXPECT_EQ(b.getSprite()->owner()->firstChild(), label->owner());
    b.setText("AAA");
    EXPECT_EQ(label->text(), "AAA");
    // A new text has to recompute the anchor: 3 glyphs * 10 / 2 = 15. With the old anchor of 5 the
    // caption would hang to the right.
    EXPECT_EQ(label->anchorX.get(), 15);
    b.setVisible(false);
    EXPECT_FALSE(b.getSprite()->visible);
}

// Captions of 2, 3 and 4 characters get the background of that number; the other lengths tried, 0,
// 1, 5 and 6, fall back to btn1. Spaces count as characters.
TEST_F(GuiWorld, TextButtonsPickTheirBackgroundByCharacters) {
    struct Case {
        std::string caption, normal, focused;
    };
    const Case cases[] = {
        {"", "ui/btn1_1", "ui/btn1_2"},
        {"A", "ui/btn1_1", "ui/btn1_2"},
        {"取消", "ui/btn2_1", "ui/btn2_2"},  // 6 bytes, 2 characters
        {"   ", "ui/btn3_1", "ui/btn3_2"},
        {"    ", "ui/btn4_1", "ui/btn4_2"},
        {"一二三四五", "ui/btn1_1", "ui/btn1_2"},
        {"一二三四五六", "ui/btn1_1", "ui/btn1_2"},
    };
    // The label takes its font from this static, so it is set before any button is constructed.
    GameContext::buttonFont = captionFont();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        auto& b = stage->addChild("text").add<ScaleKeyboardButton>(c.caption);
        EXPECT_EQ(b.mNormalState->name, c.normal);
        EXPECT_EQ(b.mSelectState->name, c.focused);
        EXPECT_EQ(b.mPressState, nullptr);
        EXPECT_EQ(b.mDisabledState, nullptr);
        EXPECT_EQ(b.length, engine::decodeUtf8(c.caption).size());
        ASSERT_NE(b.getLabel(), nullptr);
        EXPECT_EQ(b.getLabel()->font(), GameContext::buttonFont);
    }
    auto& cancel = stage->addChild("cancel").add<ScaleKeyboardButton>("取消");
    // The background is chosen at construction. A fresh three-character button would get btn3, but
    // this one keeps btn2 after the text changes.
    cancel.setText("一二三");
    EXPECT_EQ(cancel.getLabel()->text(), "一二三");
    EXPECT_EQ(kit::shown(cancel), "ui/btn2_1");
    cancel.onSelected();
    EXPECT_EQ(kit::shown(cancel), "ui/btn2_2");
    // Disabling a focused button without a disabled picture returns it to the normal picture,
    // dimmed to 0.8.
    cancel.setEnabled(false);
    EXPECT_EQ(kit::shown(cancel), "ui/btn2_1");
    EXPECT_EQ(cancel.getSprite()->alpha.get(), 0.8);
    GameContext::buttonFont.reset();

    // The sheet is dropped last because the buttons above need it. Without it the constructor must
    // throw with a message naming the sheet.
    GameContext::commonUIAsset.reset();
    try {
        ScaleKeyboardButton missing("确定");
        FAIL() << "made a text button without the common sheet";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("common sheet"), std::string::npos) << e.what();
    }
}

}  // namespace
