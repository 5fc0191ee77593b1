/*
 * Drives the tutorial's step counter and the three pieces it hangs on a screen: a dark mask with a
 * clear rectangle, a bobbing arrow and a text bubble. The fixture's at() saves a step, builds a
 * context from that save and returns the context's controller, so a reference from it must not be
 * used once the context is reset or built again. The step tests then compare the controller, the
 * save data and the committed store. The others attach pieces to a bare parent entity and read
 * their geometry, or count the parent's children to see whether pieces are reused, detached or
 * disposed.
 */
#include <gtest/gtest.h>

#include "tests/support/ContextWorld.h"
#include "tests/support/GameTestKit.h"

#include <filesystem>

#include "engine/core/Director.h"
#include "engine/core/Driver.h"
#include "engine/core/Log.h"
#include "engine/render/FillSprite.h"
#include "engine/render/TextSprite.h"
#include "engine/services/AssetList.h"
#include "engine/services/Audio.h"
#include "engine/services/Loader.h"
#include "engine/services/MemoryStore.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/RecordingAudio.h"
#include "game/GameContext.h"
#include "game/HttpSystem.h"
#include "game/SaveData.h"
#include "game/SoundManager.h"
#include "game/TutorialStepsController.h"
#include "game/display/ScaleImage.h"
#include "game/movie/TextureImage.h"
#include "game/scene/Prompt.h"
#include "game/util/Utils.h"

namespace {

// A context over the generated packs with an in-memory save at a given step
// (no game server: nothing is uploaded).
class Tutorial : public gametest::ContextWorld {
protected:
    void SetUp() override {
        ContextWorld::SetUp();
        if (IsSkipped()) return;
        // loadPacks answers with an error text that is empty on success, so a failure prints its
        // reason.
        ASSERT_EQ(loadPacks(), "");
    }
    // The step has to be in the store before the context is built, since the controller takes its
    // starting step from there. Calling this again replaces the context of the call before.
    TutorialStepsController& at(int savedStep) {
        store.set("curTutStep", savedStep);
        store.flush();
        buildContext({&store, &analytics, nullptr});
        ctx->saveData->bSaveLock = false;
        return *ctx->_tsc;
    }
    // Reads what was really committed, not what is merely set. -99 stands for nothing committed;
    // no row expects it.
    int storedStep() { return store.committed.count("curTutStep") ? std::stoi(store.committed["curTutStep"]) : -99; }

    // Not under the driver's root, so its animations move only when a test calls parent.update.
    engine::Entity parent{"screen"};
};

TEST_F(Tutorial, StepNamesAndTheRunningTutorial) {
    TutorialStepsController& tsc = at(0);
    // 14 names take the indices 0 to 13: 13 is the last step and counts as over, 14 is past the
    // table and gives "N/A".
    ASSERT_EQ(TutorialStepsController::tutStepStringTable.size(), 14u);
    EXPECT_EQ(tsc.getCurrentStepDesc(), "DONGHANMONIAN");
    EXPECT_TRUE(tsc.inTut());
    EXPECT_FALSE(tsc.jumpThisTut);
    tsc.currentStep = 12;
    EXPECT_EQ(tsc.getCurrentStepDesc(), "CHUZHENG2");
    EXPECT_TRUE(tsc.inTut());
    tsc.currentStep = 13;
    EXPECT_EQ(tsc.getCurrentStepDesc(), "END2");
    EXPECT_FALSE(tsc.inTut());
    tsc.currentStep = 14;
    EXPECT_EQ(tsc.getCurrentStepDesc(), "N/A");
}

TEST_F(Tutorial, StepOperationsByStartingState) {
    // A tutorial that was already over at start ignores the two step-by-step moves, while
    // gotoSTAGE2 and gotoEND act from any of the saved steps tried here.
    const struct {
        const char* name;
        int saved;
        std::function<void(TutorialStepsController&)> op;
        int expected;
    } rows[] = {
        {"next", 0, [](auto& t) { t.gotoToNextStep(); }, 1},
        {"to step n", 1, [](auto& t) { t.gotoToStepN(0); }, 0},
        {"to stage 2", 1, [](auto& t) { t.gotoSTAGE2(); }, 3},
        {"to the end", 9, [](auto& t) { t.gotoEND(); }, 13},
        {"next after the end at start: ignored", 13, [](auto& t) { t.gotoToNextStep(); }, 13},
        {"to step n after the end at start: ignored", 13, [](auto& t) { t.gotoToStepN(0); }, 13},
        {"to stage 2 after the end at start: still moves", 13, [](auto& t) { t.gotoSTAGE2(); }, 3},
        {"to the end after the end at start: still stores", 13, [](auto& t) { t.gotoEND(); }, 13},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TutorialStepsController& tsc = at(row.saved);
        // Taken after at(), which flushes the store itself.
        const int flushesBefore = store.flushes;
        row.op(tsc);
        EXPECT_EQ(tsc.currentStep, row.expected);
        EXPECT_EQ(ctx->saveData->get_curTutStep(), row.expected);
        // The word "still" in a row's name is part of the check. Going to the end from 13 leaves
        // the step at 13, so the numbers alone could not tell a stored step from an ignored one;
        // renaming such a row changes what is expected.
        if (row.expected != row.saved || std::string(row.name).find("still") != std::string::npos) {
            EXPECT_EQ(storedStep(), row.expected);
            EXPECT_EQ(store.flushes - flushesBefore, 1);  // the setter and the save after it: one flush
        } else {
            EXPECT_EQ(store.flushes, flushesBefore);
        }
        ctx.reset();
    }
}

TEST_F(Tutorial, SavedStepOutsideTheTableIsBroughtIntoRange) {
    const struct {
        int saved, step;
    } rows[] = {{-3, 0}, {99, 13}};
    // A saved step is moved to the nearer end of the table: -3 becomes 0, the first step, and 99
    // becomes 13, the finished tutorial.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.saved);
        TutorialStepsController& tsc = at(row.saved);
        EXPECT_EQ(tsc.currentStep, row.step);
        EXPECT_NE(tsc.getCurrentStepDesc(), "N/A");
        ctx.reset();
    }
}

TEST_F(Tutorial, MaskLeavesTheRectangleClear) {
    TutorialStepsController& tsc = at(0);
    tsc.showMask(&parent, 120, 520, 150, 170);
    ASSERT_EQ(tsc.fatherOfMaskEntity(), &parent);
    ASSERT_EQ(tsc.maskEntity()->parent(), &parent);
    // Four strips surround the clear rectangle at 120,520 of 150x170. The right one starts at 120
    // + 150 = 270 and the lower one at 520 + 170 = 690; left and right are only as high as the
    // rectangle, so no strips overlap and darken twice. The right and lower strips keep the full
    // 1280 and 720 and simply run past the screen's edge.
    const struct {
        const char* name;
        engine::FillSprite* rect;
        double x, y, w, h;
    } rows[] = {
        {"above", tsc.zhezhaoUp, 0, 0, 1280, 520},
        {"left", tsc.zhezhaoLeft, 0, 520, 120, 170},
        {"right", tsc.zhezhaoRight, 270, 520, 1280, 170},
        {"below", tsc.zhezhaoDown, 0, 690, 1280, 720},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_DOUBLE_EQ(r.rect->x.get(), r.x);
        EXPECT_DOUBLE_EQ(r.rect->y.get(), r.y);
        EXPECT_DOUBLE_EQ(r.rect->width.get(), r.w);
        EXPECT_DOUBLE_EQ(r.rect->height.get(), r.h);
        EXPECT_EQ(r.rect->color, 0x111111u);
        EXPECT_DOUBLE_EQ(r.rect->alpha.get(), 0.8);
    }
    // Drawn in the order up, down, left, right.
    const auto kids = tsc.maskEntity()->children();
    ASSERT_EQ(kids.size(), 4u);
    EXPECT_EQ(kids[0]->name, "zhezhaoUp");
    EXPECT_EQ(kids[1]->name, "zhezhaoDown");
    EXPECT_EQ(kids[3]->name, "zhezhaoRight");

    // Scale multiplies the rectangle.
    tsc.showMask(&parent, 10, 20, 30, 40, 2);
    // The right edge is (10 + 30) * 2 = 80 and the lower edge (20 + 40) * 2 = 120. The parent
    // still has one child: a second call moves the same mask.
    EXPECT_DOUBLE_EQ(tsc.zhezhaoRight->x.get(), 80);
    EXPECT_DOUBLE_EQ(tsc.zhezhaoDown->y.get(), 120);
    EXPECT_EQ(parent.childCount(), 1u);
}

TEST_F(Tutorial, ArrowStartsBesideThePointAndBobs) {
    TutorialStepsController& tsc = at(0);
    const double x = 200, y = 550;
    tsc.showArrow(&parent, x, y);
    ASSERT_NE(tsc.arrowSprite, nullptr);
    const double W = tsc.arrowSprite->naturalWidth(), H = tsc.arrowSprite->naturalHeight();
    ASSERT_GT(W, 0);
    // The offsets are written in the picture's own size, so they hold for artwork of another size.
    // At 0 and 180 the arrow moves along y, at 90 and 270 along x, each time 60 away from its
    // start: at angle 0 it goes from 550 - H to 490 - H.
    const struct {
        double angle;
        double x0, y0;
        bool vertical;
        double peak;  // the far end of the bob, after 1 s
    } rows[] = {
        {0, x - W / 2, y - H, true, y - H - 60},
        {180, x - W / 2, y + H, true, y + H + 60},
        {90, x + W, y - H / 2, false, x + W + 60},
        {270, x - W, y + H / 2, false, x - W - 60},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.angle);
        tsc.showArrow(&parent, x, y, r.angle);
        engine::Sprite& s = *tsc.arrowEntity()->sprite();
        EXPECT_DOUBLE_EQ(s.x.get(), r.x0);
        EXPECT_DOUBLE_EQ(s.y.get(), r.y0);
        EXPECT_DOUBLE_EQ(tsc.arrowSprite->rotation.get(), r.angle);
        engine::AnimValue& moving = r.vertical ? s.y : s.x;
        const double start = moving.get();
        // 60 updates of 1/60 s make one second and reach the far end; the next 60 bring it back,
        // so a full bob takes two seconds.
        for (int i = 0; i < 60; ++i) parent.update(1.0 / 60);
        EXPECT_NEAR(moving.get(), r.peak, 1e-6);
        for (int i = 0; i < 60; ++i) parent.update(1.0 / 60);
        EXPECT_NEAR(moving.get(), start, 1e-6);
    }
    // Any other angle only turns the picture.
    tsc.showArrow(&parent, x, y, 45);
    EXPECT_DOUBLE_EQ(tsc.arrowSprite->rotation.get(), 45);
    EXPECT_EQ(parent.childCount(), 1u);
}

TEST_F(Tutorial, BubbleIsSizedAroundItsText) {
    TutorialStepsController& tsc = at(0);
    ASSERT_NE(tsc.duihuabg, nullptr);
    // The bubble's size before any text has been shown; showText replaces it.
    EXPECT_DOUBLE_EQ(tsc.duihuabg->width.get(), 595);
    EXPECT_DOUBLE_EQ(tsc.duihuabg->height.get(), 118);
    EXPECT_DOUBLE_EQ(tsc.textSprite->x.get(), 480);
    parent.add<engine::Sprite>().setScale(0.75);  // a menu screen
    tsc.showText(&parent, "按左右键移动", 10, -20);
    // The screen already shrinks its children to 0.75, so the text itself stays at 1.
    EXPECT_DOUBLE_EQ(tsc.textSprite->scaleX.get(), 1);
    const double tw = tsc.textSprite->naturalWidth(), th = tsc.textSprite->naturalHeight();
    ASSERT_GT(tw, 0);
    // The offsets given to showText count from 200,100: 200 + 10 = 210 and 100 - 20 = 80.
    EXPECT_DOUBLE_EQ(tsc.textSprite->x.get(), 210);
    EXPECT_DOUBLE_EQ(tsc.textSprite->y.get(), 80);
    // The bubble leaves a tenth of the text's width free on each side and 0.7 of its height above
    // and below. A text of 200x30 at 210,80 gets a bubble at 190,59 of 240x72. Sizes are cut to
    // whole numbers, positions are not.
    EXPECT_DOUBLE_EQ(tsc.duihuabg->x.get(), 210 - 0.1 * tw);
    EXPECT_DOUBLE_EQ(tsc.duihuabg->y.get(), 80 - 0.7 * th);
    EXPECT_DOUBLE_EQ(tsc.duihuabg->width.get(), std::trunc(1.2 * tw));
    EXPECT_DOUBLE_EQ(tsc.duihuabg->height.get(), std::trunc(2.4 * th));
    EXPECT_EQ(tsc.fatherOfTextEntity(), &parent);
}

// The battle hangs the bubble on the stage itself: the text is drawn at the
// menus' 0.75 and the bubble kept on the stage and off the framed control.
TEST_F(Tutorial, OnTheStageTheBubbleIsDrawnAsInMenusAndStaysInSight) {
    TutorialStepsController& tsc = at(0);
    parent.add<engine::Sprite>();
    const std::string line = "将军，前方告急，请速速前往！按住遥控器上的左键或右";
    tsc.showMask(&parent, 770, 400, 170, 95);
    tsc.showText(&parent, line, 70, 160);
    EXPECT_DOUBLE_EQ(tsc.textSprite->scaleX.get(), 0.75);
    // naturalWidth does not know the scale, so it is applied here; the bubble has to fit the text
    // as drawn.
    const double tw = tsc.textSprite->naturalWidth() * 0.75;
    EXPECT_DOUBLE_EQ(tsc.duihuabg->width.get(), std::trunc(1.2 * tw));
    const double x = tsc.duihuabg->x.get(), y = tsc.duihuabg->y.get();
    const double w = tsc.duihuabg->width.get(), h = tsc.duihuabg->height.get();
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + w, 960);
    EXPECT_LE(y + h, 540);
    // Shown over the framed control, it moves above it.
    tsc.showText(&parent, line, 600, 300);
    // The text would start at 200 + 600 = 800 and 100 + 300 = 400, inside the framed control,
    // which spans 770 to 940 and 400 to 495. The bubble's lower edge must therefore end at 400 or
    // higher.
    const double y2 = tsc.duihuabg->y.get(), x2 = tsc.duihuabg->x.get();
    EXPECT_LE(y2 + tsc.duihuabg->height.get(), 400);
    EXPECT_LE(x2 + tsc.duihuabg->width.get(), 960);
    // The text moves along with the bubble: the gap above it is still 0.7 of the drawn height.
    EXPECT_NEAR(tsc.textSprite->y.get() - y2, 0.7 * tsc.textSprite->naturalHeight() * 0.75, 1e-9);
}

TEST_F(Tutorial, RemoveKeepsPiecesAndDisposeMakesNewOnes) {
    TutorialStepsController& tsc = at(0);
    tsc.showMask(&parent, 0, 0, 10, 10);
    tsc.showArrow(&parent, 0, 0);
    tsc.showText(&parent, "提示");
    engine::Entity* mask = tsc.maskEntity();
    // Removing only detaches: the controller keeps the pieces, so the next showMask attaches the
    // very same entity.
    tsc.removeAll();
    EXPECT_EQ(parent.childCount(), 0u);
    EXPECT_EQ(tsc.fatherOfMaskEntity(), nullptr);
    tsc.removeAll();  // nothing attached: nothing happens
    tsc.showMask(&parent, 0, 0, 10, 10);
    EXPECT_EQ(tsc.maskEntity(), mask);  // reused

    tsc.disposeAll();
    // Lets the disposal finish before the checks. The mask pointer taken above must not be used
    // from here on.
    engine::collectGarbage();
    EXPECT_EQ(parent.childCount(), 0u);
    EXPECT_EQ(tsc.maskEntity(), nullptr);
    tsc.removeText();  // gone: nothing happens
    tsc.showText(&parent, "提示");
    EXPECT_EQ(parent.childCount(), 1u);
    tsc.removeText();
    EXPECT_EQ(parent.childCount(), 0u);
}

TEST_F(Tutorial, PiecesGoWithAScreenThatIsDisposed) {
    TutorialStepsController& tsc = at(0);
    auto screen = std::make_unique<engine::Entity>("gone");
    engine::Entity& onStage = driver.root().addChild(std::move(screen));
    tsc.showMask(&onStage, 0, 0, 10, 10);
    // The mask goes with its parent, without the controller being asked. The controller has to
    // notice this and report no mask, or the next showMask would work on a dead entity.
    onStage.dispose();
    engine::collectGarbage();
    EXPECT_EQ(tsc.maskEntity(), nullptr);
    tsc.removeMask();  // nothing to detach
    tsc.showMask(&parent, 1, 2, 3, 4);
    ASSERT_NE(tsc.maskEntity(), nullptr);
    // The upper strip is as high as the rectangle's y, here 2, which shows that the strip pointers
    // belong to the new mask.
    EXPECT_DOUBLE_EQ(tsc.zhezhaoUp->height.get(), 2);
}

TEST_F(Tutorial, PressHandlersAddUp) {
    TutorialStepsController& tsc = at(0);
    int a = 0, b = 0;
    // A second call adds its handler and keeps the first, so one press runs both.
    tsc.changeFuncEnter([&a] { ++a; });
    tsc.changeFuncEnter([&b] { ++b; });
    tsc.pressMask();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    // The handlers go with the mask they were added to, so a stays at 1 after the next press.
    tsc.disposeAll();
    tsc.showMask(&parent, 0, 0, 1, 1);
    tsc.pressMask();  // a new mask has only its own empty handler
    EXPECT_EQ(a, 1);
}

TEST_F(Tutorial, OverAtStartShowsNothing) {
    TutorialStepsController& tsc = at(13);
    // Set from the step found at start: moving to 13 later ends the tutorial, but this flag is
    // what keeps the pieces from being shown here.
    EXPECT_TRUE(tsc.jumpThisTut);
    tsc.showMask(&parent, 0, 0, 10, 10);
    tsc.showArrow(&parent, 0, 0);
    tsc.showText(&parent, "提示");
    EXPECT_EQ(parent.childCount(), 0u);
    // This builds a new context, so tsc is not used below.
    TutorialStepsController& fresh = at(0);
    fresh.showMask(nullptr, 0, 0, 1, 1);  // no parent: nothing
    EXPECT_EQ(fresh.fatherOfMaskEntity(), nullptr);
}

}  // namespace
