// Toasts and the confirm dialog over the generated packs, driven by keys.
#include <cmath>

#include "PromptWorld.h"
#include "engine/render/FillSprite.h"
#include "engine/render/TextSprite.h"
#include "game/display/ScaleImage.h"

namespace {

// The expected values follow 0.06 s per character, held between 0.75 and 2. Twelve characters give
// 0.72, raised to 0.75; thirteen give 0.78; forty give 2.4, cut to 2. Counting bytes would already
// bring the 15 bytes of the second case to 0.9.
TEST(PromptHold, CountsCharactersNotBytes) {
    struct Case {
        std::string text;
        double seconds;
    };
    const Case cases[] = {
        {"", 0.75},
        {"体力不足！", 0.75},                            // 5 characters, 15 bytes
        {"一二三四五六七八九十一二", 0.75},              // 12
        {"一二三四五六七八九十一二三", 0.78},            // 13
        {"再按一次返回键退出游戏。再按一次返回键", 1.14},  // 19
        {std::string(20, 'a'), 1.2},
        {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四", 2},  // 34: 2.04 cut to 2
        {std::string(40, 'a'), 2},
    };
    for (const Case& c : cases) EXPECT_NEAR(Prompt::holdTime(c.text), c.seconds, 1e-12) << c.text;
}

// At 60 frames a second the toast takes 18 frames to rise, 45 to hold and 18 to fade, 81 in all.
// Its y goes from 290 to 270 on the way in and on towards 250 on the way out.
TEST_F(PromptWorld, AToastRisesHoldsAndFades) {
    Prompt::popup("体力不足！");
    engine::Entity* t = toast();
    ASSERT_NE(t, nullptr);
    engine::Sprite* s = t->sprite();
    EXPECT_EQ(s->scaleX.get(), 0.75);
    EXPECT_EQ(s->alpha.get(), 0);
    EXPECT_EQ(s->y.get(), 290);
    EXPECT_EQ(s->x.get(), 480);
    auto* veil = t->find("veil")->get<engine::FillSprite>();
    EXPECT_EQ(veil->alpha.get(), 0.4);
    EXPECT_EQ(veil->anchorX.get(), 640);

    struct Mark {
        int step;  // frames since the toast was shown
        double alpha, y;
    };
    int at = 0;
    // A mark of -1 stands for "on the way" and is checked by range only. Frame 63 is the last of
    // the hold, 72 lies halfway through the fade, and 80 is one frame before the end.
    for (const Mark& m : {Mark{18, 1, 270}, Mark{63, 1, 270}, Mark{72, -1, -1}, Mark{80, -1, -1}}) {
        // Marks count from the popup while step advances from the present, so only the difference
        // is stepped: 18, 45, 9 and 8 frames.
        driver.step(m.step - at);
        at = m.step;
        SCOPED_TRACE(m.step);
        // The sprite pointer stays usable only while the same toast lives, so this stops the test
        // before the pointer is read.
        ASSERT_EQ(toast(), t);
        if (m.alpha >= 0) {
            EXPECT_DOUBLE_EQ(s->alpha.get(), m.alpha);
            EXPECT_DOUBLE_EQ(s->y.get(), m.y);
        } else {
            EXPECT_GT(s->alpha.get(), 0);
            EXPECT_LT(s->alpha.get(), 1);
            EXPECT_GT(s->y.get(), 250);
            EXPECT_LT(s->y.get(), 270);
        }
    }
    // Frame 81 is the first on which the layer is empty.
    driver.step();  // 0.75 s held plus 0.6 s of motion
    EXPECT_EQ(Prompt::toastLayer()->childCount(), 0u);
}

// The background is the floored text size plus 220 across and 44 down, but no narrower than its
// texture. Background and label are both anchored at half their width, so they stay centred on
// each other whatever the text.
TEST_F(PromptWorld, TheBackgroundFitsTheText) {
    for (const std::string text : {"体力不足！", "再按一次返回键退出游戏。再按一次返回键退出游戏。再按一次返回键退出游戏。"}) {
        SCOPED_TRACE(text);
        Prompt::popup(text, nullptr, true);
        auto* bg = toast()->find("background")->get<ScaleImage>();
        auto* label = toast()->find("text")->get<engine::TextSprite>();
        const double textureWidth = ctx->commonPackAsset->getTexture("ui/promptBg2")->width();
        EXPECT_EQ(bg->width.get(), std::max(textureWidth, std::floor(label->naturalWidth() + 220.0)));
        EXPECT_EQ(bg->height.get(), std::floor(label->naturalHeight() + 44.0));
        EXPECT_EQ(bg->anchorX.get(), bg->width.get() / 2);
        EXPECT_EQ(label->anchorX.get(), label->naturalWidth() / 2);
    }
    auto* label = toast()->find("text")->get<engine::TextSprite>();
    // The long text's toast is still up after the loop. This proves that it really outgrew the
    // texture; otherwise the maximum above could be the texture width for both texts and the
    // padding would go untested.
    EXPECT_GT(label->naturalWidth() + 220, ctx->commonPackAsset->getTexture("ui/promptBg2")->width());
}

TEST_F(PromptWorld, ASecondToastReplacesTheFirstAtOnce) {
    Prompt::popup("金币不足！");
    engine::Entity* first = toast();
    driver.step(30);
    Prompt::popup("体力不足！", ctx->chineseDark);
    // Collecting first makes the count cover just the entities that are still alive, without a
    // replaced toast waiting for removal.
    engine::collectGarbage();
    ASSERT_EQ(Prompt::toastLayer()->childCount(), 1u);
    EXPECT_NE(toast(), first);
    EXPECT_EQ(toast()->sprite()->alpha.get(), 0);
    // Eighteen frames from its own popup bring the second toast to full alpha. The 30 frames spent
    // on the first one do not count towards it.
    driver.step(18);
    EXPECT_DOUBLE_EQ(toast()->sprite()->alpha.get(), 1);
}

// Opening a dialog takes the keys from the screen's group, and closing hands them back with the
// same button focused. One run covers opening by key, moving between the buttons, OK, and a second
// opening that ends in Cancel.
TEST_F(PromptWorld, TheDialogBorrowsTheFocusAndGivesItBack) {
    buildScreen({"选择", "升级", "装备"}, 1);
    int oks = 0, cancels = 0;
    row[1]->get_keyEnter().connect([&] { Prompt::popupPanel("花费15玉璧解锁吗？", [&] { ++oks; }, [&] { ++cancels; }); });

    key("Enter");  // opens the dialog; that Enter does not press OK
    ASSERT_TRUE(Prompt::isPanelOpen);
    EXPECT_EQ(presses, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(oks, 0);
    EXPECT_EQ(holder.group, Prompt::dialogGroup());
    EXPECT_FALSE(screen->isActive());
    EXPECT_EQ(dialogFocus(), Prompt::get_okBtn());
    EXPECT_EQ(kit::shown(*Prompt::get_okBtn()), "ui/btn2_2");
    EXPECT_EQ(kit::shown(*row[1]), "ui/btn2_1");  // the screen's button lost its focused look

    // The two buttons form a row without wrapping: Right on Cancel and Left on OK stay put, and Up
    // and Down have nowhere to go.
    const std::pair<const char*, KeyboardButton*> moves[] = {
        {"Right", Prompt::get_cancelBtn()}, {"Right", Prompt::get_cancelBtn()}, {"Up", Prompt::get_cancelBtn()},
        {"Down", Prompt::get_cancelBtn()},  {"Left", Prompt::get_okBtn()},      {"Left", Prompt::get_okBtn()},
        {"Up", Prompt::get_okBtn()},        {"Down", Prompt::get_okBtn()},
    };
    for (auto [k, expected] : moves) {
        key(k);
        EXPECT_EQ(dialogFocus(), expected) << k;
    }
    // The screen's group kept its own focus through all eight moves, so there is a definite button
    // to come back to.
    EXPECT_EQ(screen->get_currentButton(), row[1]);

    key("Enter");  // OK: runs its callback once, the screen does not hear this Enter
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(cancels, 0);
    EXPECT_FALSE(Prompt::isPanelOpen);
    EXPECT_EQ(presses, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(holder.group, screen);
    EXPECT_TRUE(screen->isActive());
    // Getting the focus back includes the look: the button shows its focused picture again without
    // a key being pressed.
    EXPECT_EQ(kit::shown(*row[1]), "ui/btn2_2");
    EXPECT_EQ(Prompt::dialogLayer()->childCount(), 0u);
    EXPECT_EQ(Prompt::dialogGroup(), nullptr);
    // OK pressed, clicks for the screen button's press and for OK.
    EXPECT_EQ(static_cast<engine::RecordingAudio&>(audio->backend()).played(),
              (std::vector<std::string>(2, "buttonclick")));

    key("Left");
    EXPECT_EQ(screen->get_currentButton(), row[0]);
    key("Right");
    // This second press opens the dialog anew, starting on OK again, so a single Right is enough
    // to reach Cancel.
    key("Enter");  // the screen hears keys again
    EXPECT_EQ(presses, (std::vector<int>{0, 2, 0}));
    key("Right");
    key("Enter");  // Cancel
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(holder.group, screen);
}

// The panel starts at height 110 and grows by T + 16, T being the message's natural height, while
// y rises by half of that. For T = 24 it ends 150 high at y = 250, so it grows evenly up and down.
TEST_F(PromptWorld, TheDialogOpensWithItsPanelGrowingAroundTheMessage) {
    Prompt::popupPanel("花费15玉璧解锁吗？");
    engine::Entity* d = dialog();
    ASSERT_NE(d, nullptr);
    auto* veil = d->find("veil")->get<engine::FillSprite>();
    auto* panel = d->find("panel")->get<ScaleImage>();
    auto* message = d->find("message")->get<engine::TextSprite>();
    const double T = message->naturalHeight();
    EXPECT_EQ(message->scaleX.get(), 0.75);
    EXPECT_EQ(message->options().lineSpacing, 10);
    EXPECT_EQ(panel->height.get(), 110);
    EXPECT_EQ(panel->alpha.get(), 0);
    // The panel is done after 18 frames, the veil only after 30, which is why the veil is still
    // below 0.75 here and is checked again 12 frames later.
    driver.step(18);
    EXPECT_DOUBLE_EQ(panel->alpha.get(), 1);
    EXPECT_DOUBLE_EQ(panel->height.get(), 126 + T);
    EXPECT_EQ(panel->width.get(), 350);
    EXPECT_DOUBLE_EQ(panel->y.get(), 270 - (T + 16) / 2);
    EXPECT_LT(veil->alpha.get(), 0.75);
    driver.step(12);
    EXPECT_DOUBLE_EQ(veil->alpha.get(), 0.75);
    // Buttons in layout units under a 0.75 layer.
    EXPECT_EQ(Prompt::get_okBtn()->owner()->parent()->sprite()->scaleX.get(), 0.75);
    // The buttons stand 80 to each side of 640. Under the 0.75 layer that is x = 420 and 540 on
    // the stage.
    EXPECT_EQ(kit::coords(Prompt::get_okBtn()), "560,390");
    EXPECT_EQ(kit::coords(Prompt::get_cancelBtn()), "720,390");
    EXPECT_NE(Prompt::get_okBtn()->owner()->get<ButtonChangeScale>(), nullptr);
}

TEST_F(PromptWorld, BackClosesTheDialogAsCancel) {
    buildScreen({"选择", "升级"}, 0);
    // The Back binding of the screens.
    auto& keyboard = engine::App::instance().keyboard();
    keyboard.back.connect(scope, [] {
        // closePanel answers as Cancel would, so Back needs no callback of its own. The dialog
        // installs no Back handling here; the screen's binding closes it.
        if (Prompt::isPanelOpen) Prompt::closePanel();
    });
    int oks = 0, cancels = 0;
    row[0]->get_keyEnter().connect([&] { Prompt::popupPanel("确定吗？", [&] { ++oks; }, [&] { ++cancels; }); });
    key("Enter");
    ASSERT_TRUE(Prompt::isPanelOpen);
    auto& rec = static_cast<engine::RecordingAudio&>(audio->backend());
    // Opening the dialog by Enter has already clicked, so the count is taken after that and
    // compared, not expected to be zero.
    const std::size_t clicks = rec.played().size();
    key("Back");
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(oks, 0);
    EXPECT_FALSE(Prompt::isPanelOpen);
    EXPECT_EQ(rec.played().size(), clicks);  // no click for Back
    EXPECT_EQ(holder.group, screen);
    key("Right");  // the screen's group receives the next key
    EXPECT_EQ(screen->get_currentButton(), row[1]);
    key("Back");  // nothing open: nothing happens
    EXPECT_EQ(cancels, 1);
}

TEST_F(PromptWorld, AToastDuringADialogLeavesTheDialogAlone) {
    buildScreen({"选择", "升级"}, 0);
    int oks = 0;
    // The dialog is opened by a direct call, so no screen button is pressed and the later Enter
    // can only mean OK.
    Prompt::popupPanel("确定吗？", [&] { ++oks; });
    driver.step(10);
    // The toast comes 10 frames into the dialog's opening. Toasts and dialogs have separate
    // layers, and replacing a toast must not clear the dialog's children, its buttons or its
    // focus.
    Prompt::popup("金币不足！");
    engine::collectGarbage();
    EXPECT_TRUE(Prompt::isPanelOpen);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_NE(dialog()->find("panel"), nullptr);
    EXPECT_NE(Prompt::get_okBtn(), nullptr);
    EXPECT_EQ(holder.group, Prompt::dialogGroup());
    // With the 10 frames before, this makes 30, past the 18 that the panel needs to become opaque.
    driver.step(20);  // the dialog's own opening ran on
    EXPECT_DOUBLE_EQ(dialog()->find("panel")->sprite()->alpha.get(), 1);
    key("Right");
    EXPECT_EQ(dialogFocus(), Prompt::get_cancelBtn());
    key("Left");
    key("Enter");
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(holder.group, screen);
    // The toast goes on by itself.
    ASSERT_NE(toast(), nullptr);
    // Ninety frames outlast the toast's whole 81, however many of them the keys above have used.
    driver.step(90);
    EXPECT_EQ(toast(), nullptr);
}

// The OK callback opens another dialog while the first is closing. The first one's clean-up must
// not close the new dialog or pull the focus from it, and the screen gets its keys back only after
// the second is answered.
TEST_F(PromptWorld, ACallbackMayOpenASecondDialog) {
    buildScreen({"选择", "升级"}, 0);
    int secondOks = 0;
    row[0]->get_keyEnter().connect([&] {
        Prompt::popupPanel("第一个", [&] { Prompt::popupPanel("第二个", [&] { ++secondOks; }); });
    });
    key("Enter");
    // Keeping this pointer holds the first group in memory, so it can be compared and asked
    // whether it was disposed after its dialog is gone.
    auto first = Prompt::dialogGroup();
    key("Enter");  // OK of the first: the second opens, and this Enter does not press its OK
    ASSERT_TRUE(Prompt::isPanelOpen);
    EXPECT_NE(Prompt::dialogGroup(), first);
    EXPECT_TRUE(first->isDisposed());
    EXPECT_EQ(holder.group, Prompt::dialogGroup());
    EXPECT_EQ(secondOks, 0);
    EXPECT_FALSE(screen->isActive());
    engine::collectGarbage();
    EXPECT_EQ(Prompt::dialogLayer()->childCount(), 1u);
    key("Enter");
    EXPECT_EQ(secondOks, 1);
    EXPECT_EQ(holder.group, screen);
    EXPECT_TRUE(screen->isActive());
    // Of the three Enters the screen heard just the first.
    EXPECT_EQ(presses, (std::vector<int>{1, 0}));
}

TEST_F(PromptWorld, OpeningOverAnOpenDialogClosesItFirst) {
    buildScreen({"选择", "升级"}, 0);
    std::vector<std::string> calls;
    Prompt::popupPanel("第一个", [&] { calls.push_back("ok1"); }, [&] { calls.push_back("cancel1"); });
    auto first = Prompt::dialogGroup();
    // A dialog still open counts as cancelled when another opens: cancel1 runs during this call,
    // before the new dialog is answered, and ok1 does not run.
    Prompt::popupPanel("第二个", [&] { calls.push_back("ok2"); });
    EXPECT_EQ(calls, (std::vector<std::string>{"cancel1"}));
    EXPECT_TRUE(first->isDisposed());
    engine::collectGarbage();
    EXPECT_EQ(Prompt::dialogLayer()->childCount(), 1u);
    EXPECT_EQ(holder.group, Prompt::dialogGroup());
    key("Enter");
    EXPECT_EQ(calls, (std::vector<std::string>{"cancel1", "ok2"}));
    // The focus is back on the screen, not on the first dialog's group.
    EXPECT_EQ(holder.group, screen);
    EXPECT_TRUE(screen->isActive());
    key("Right");
    EXPECT_EQ(screen->get_currentButton(), row[1]);
}

TEST_F(PromptWorld, WithoutARecordedGroupTheDialogRestoresNothing) {
    Prompt::popupPanel("确定吗？");  // no callbacks at all
    // A weak pointer watches the group without keeping it alive, so expiry shows that both Prompt
    // and the focus holder have let go of it.
    std::weak_ptr<KeyboardButtonGroup> dialogGroup = Prompt::dialogGroup();
    EXPECT_EQ(holder.group, Prompt::dialogGroup());
    key("Enter");
    EXPECT_FALSE(Prompt::isPanelOpen);
    EXPECT_EQ(holder.group, nullptr);
    EXPECT_TRUE(dialogGroup.expired());  // gone, and with it its key handler
    Prompt::closePanel();  // nothing open: nothing happens
}

// This test uses a bare driver instead of the fixture, since the fixture would supply the very
// context whose absence is tested.
TEST(PromptSetup, NamesWhatIsMissing) {
    engine::Driver driver;
    // Prompt keeps its state in statics, so it is reset before the test, and again afterwards for
    // the tests that follow.
    Prompt::reset();
    try {
        Prompt::popup("体力不足！");
        FAIL() << "a toast without a context";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("popup"), std::string::npos) << e.what();
    }
    EXPECT_THROW(Prompt::popupPanel("确定吗？"), std::runtime_error);
    // The call that threw must leave no half-open state behind, or later code would try to close a
    // dialog that does not exist.
    EXPECT_FALSE(Prompt::isPanelOpen);
    Prompt::reset();
}

}  // namespace
