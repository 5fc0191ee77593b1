/*
 * Checks what is left standing when a screen's build throws in the middle of a change. The screens
 * made here take the keyboard focus as they are added and may then throw, so a failed build leaves
 * a half-made focus group behind. The fixture first shows a working soldier screen whose group
 * holds the keys; the parameterized test then swaps in a throwing maker, asks for the change and
 * looks at the focus, the Back binding and the log. The last test takes a change that succeeds and
 * pins when the old group is disposed.
 */
#include "World.h"

#include <functional>
#include <stdexcept>

#include "game/Screens.h"
#include "game/gui/KeyboardButtonGroup.h"

namespace {

using world::World;

constexpr int kOver = 13;  // END2: the tutorial is over

// A screen that records a focus group of its own as it is built; a broken
// one throws right after, as a screen with a missing picture would.
class Grouped : public engine::Component {
public:
    // Both hooks are optional: built may be null and onBuild empty. What built points at must
    // outlive the build, as onAdded writes through it.
    Grouped(GameContext& ctx, bool broken, std::shared_ptr<KeyboardButtonGroup>* built,
            std::function<void()> onBuild)
        : ctx_(ctx), broken_(broken), built_(built), onBuild_(std::move(onBuild)) {}
    void onAdded() override {
        // Runs before this screen takes the focus, so the hook sees the old group as the build
        // finds it.
        if (onBuild_) onBuild_();
        auto group = std::make_shared<KeyboardButtonGroup>();
        group->active();
        ctx_.keyboardControl(group);
        // Handed out before the throw: the shared pointer keeps the group alive for the test to
        // inspect after the screen itself is gone.
        if (built_) *built_ = group;
        if (broken_) throw std::runtime_error("no picture \"menu2/ui/missing\"");
    }

private:
    GameContext& ctx_;
    bool broken_;
    std::shared_ptr<KeyboardButtonGroup>* built_;
    std::function<void()> onBuild_;
};

class FailedBuild : public World {
protected:
    // The soldier screen is shown and holds the keys with its group.
    void showSoldierScreen() {
        start(kOver);
        ctx->screenMakers[Screens::kSoldierScene] = [this](GameContext& c) {
            return std::make_unique<Grouped>(c, false, &oldGroup, nullptr);
        };
        ASSERT_TRUE(ctx->enterSoldierScene(false));
        driver.step();
        ASSERT_EQ(topName(), Screens::kSoldierScene);
        ASSERT_EQ(ctx->getFocusKeyboardButtonGroup(), oldGroup);
    }
    void breakScreen(const char* name) {
        ctx->screenMakers[name] = [this](GameContext& c) { return std::make_unique<Grouped>(c, true, &halfBuilt, nullptr); };
    }

    std::shared_ptr<KeyboardButtonGroup> oldGroup, halfBuilt;
};

struct FailCase {
    const char* name;
    const char* broken;
    // The call that leads to the broken screen. Battle goes straight to kGameScene with
    // loadingEndTo, so it is the battle's own build that breaks, not its loading screen's.
    std::function<void(GameContext&)> change;
    bool dialogOpen;
};

class FailedBuildOf : public FailedBuild, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailedBuildOf, IsLoggedWithItsNameAndTheOldScreenKeepsWorking) {
    const FailCase& c = GetParam();
    showSoldierScreen();
    // A failed ASSERT inside the helper only returns from the helper, so the test has to stop
    // itself.
    if (HasFatalFailure()) return;
    breakScreen(c.broken);
    // Whoever holds the keys just before the change must hold them after it: the dialog's group
    // when one is open, else the screen's.
    std::shared_ptr<KeyboardButtonGroup> holder = oldGroup;
    if (c.dialogOpen) {
        Prompt::popupPanel("dialog");
        holder = Prompt::dialogGroup();
    }
    EXPECT_NO_THROW(c.change(*ctx));
    driver.step(30);

    EXPECT_EQ(topName(), Screens::kSoldierScene);
    EXPECT_TRUE(logged(std::string("screen ") + c.broken + " could not be built")) << c.broken;
    EXPECT_TRUE(logged("menu2/ui/missing")) << "the log says what broke";
    // The old screen (or its dialog) still has the keys; the half-built group is gone.
    EXPECT_EQ(ctx->getFocusKeyboardButtonGroup(), holder);
    EXPECT_FALSE(oldGroup->isDisposed());
    EXPECT_EQ(Prompt::isPanelOpen, c.dialogOpen);
    // Shows that the build got as far as taking the focus; otherwise the checks on the holder
    // would prove nothing.
    ASSERT_TRUE(halfBuilt);
    EXPECT_TRUE(halfBuilt->isDisposed());
    // The sub-screen's Back binding stands.
    EXPECT_TRUE(ctx->backButtonEnabled && ctx->backHome && !ctx->backIgnore);
    EXPECT_TRUE(ctx->backBound());
}

INSTANTIATE_TEST_SUITE_P(
    Switching, FailedBuildOf,
    ::testing::Values(FailCase{"MenuScreen", Screens::kMapSceneTV, [](GameContext& g) { g.enterMapScene(); }, false},
                      FailCase{"HomeScreen", Screens::kHomeScene,
                               [](GameContext& g) { g.enterHomeScene(false); }, false},
                      FailCase{"Battle", Screens::kGameScene,
                               [](GameContext& g) { g.loadingEndTo(Screens::kGameScene); }, false},
                      FailCase{"WithADialogOpen", Screens::kShopScene,
                               [](GameContext& g) { g.enterShopScene(); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FailedBuild, TheOldGroupListensUntilTheNewScreenIsShown) {
    showSoldierScreen();
    if (HasFatalFailure()) return;
    // Starts as true so that the test also fails if the build hook never runs.
    bool oldDisposedDuringBuild = true;
    std::shared_ptr<KeyboardButtonGroup> newGroup;
    ctx->screenMakers[Screens::kMapSceneTV] = [&](GameContext& c) {
        return std::make_unique<Grouped>(c, false, &newGroup, [&] { oldDisposedDuringBuild = oldGroup->isDisposed(); });
    };
    ASSERT_TRUE(ctx->enterMapScene());
    EXPECT_FALSE(oldDisposedDuringBuild);
    EXPECT_TRUE(oldGroup->isDisposed()) << "released once the new screen is shown";
    EXPECT_EQ(ctx->getFocusKeyboardButtonGroup(), newGroup);
    EXPECT_FALSE(newGroup->isDisposed());
}

}  // namespace
