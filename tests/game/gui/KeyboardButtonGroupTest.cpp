// Focus walks, activation and hand-overs of focus groups, through the keyboard.
#include <numbers>

#include "GuiKit.h"

namespace {

struct Walk {
    const char* name;
    std::vector<std::pair<double, double>> buttons;  // in the order added
    int focus;                                       // index of the first focus
    std::vector<std::string> keys;
    // After each key: the focused button, with "^" / "v" when the group handed over.
    std::vector<std::string> expected;
};

class FocusWalk : public GuiWorld, public ::testing::WithParamInterface<Walk> {};

TEST_P(FocusWalk, MovesByNavigationPoints) {
    const Walk& w = GetParam();
    std::vector<KeyboardButton*> buttons;
    for (auto [x, y] : w.buttons) buttons.push_back(&button(x, y));
    auto g = group(buttons);
    std::string handed;
    g->get_changeGroup().connect([&](PrecedenceDirection d) {
        handed += d == PrecedenceDirection::Up ? "^" : d == PrecedenceDirection::Down ? "v" : "?";
    });
    g->setFocus(*buttons[w.focus]);
    g->active();
    std::vector<std::string> seen;
    for (auto& k : w.keys) {
        handed.clear();
        key(k);
        seen.push_back(kit::coords(g->get_currentButton()) + handed);
    }
    EXPECT_EQ(seen, w.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, FocusWalk,
    ::testing::Values(
        Walk{"RowsThenHandOverAtTopAndBottom",
             {{100, 100}, {220, 100}, {150, 300}},
             2,
             {"Up", "Up", "Down", "Down"},
             {"100,100", "100,100^", "150,300", "150,300v"}},
        // Not first in the vertical order, yet only its own row lies above it.
        Walk{"OneRowHandsOverFromItsSecondButton", {{100, 100}, {220, 100}}, 1, {"Up", "Down"}, {"220,100^", "220,100v"}},
        Walk{"LeftAndRightStopAtTheEdges",
             {{100, 100}, {220, 100}},
             0,
             {"Left", "Right", "Right", "Left"},
             {"100,100", "220,100", "220,100", "100,100"}},
        Walk{"LeftPrefersLevelOrBelow", {{100, 100}, {100, 200}, {100, 300}, {400, 250}}, 3, {"Left"}, {"100,300"}},
        Walk{"LeftTakesTheTopmostWhenAllAreAbove", {{100, 100}, {100, 200}, {100, 300}, {400, 500}}, 3, {"Left"},
             {"100,100"}},
        Walk{"RightTieGoesToTheFirstInTheWalk", {{400, 100}, {400, 200}, {400, 300}, {100, 250}}, 3, {"Right"},
             {"400,200"}},
        // Up and Down skip the current row and stop at the nearest other one.
        Walk{"GridNearestRowAndColumn",
             {{100, 100}, {300, 100}, {100, 200}, {300, 200}, {100, 400}},
             4,
             {"Up", "Right", "Up", "Left", "Down", "Down"},
             {"100,200", "300,200", "300,100", "100,100", "100,200", "100,400"}},
        Walk{"OtherKeysDoNothing", {{100, 100}, {200, 200}}, 0, {"A", "B"}, {"100,100", "100,100"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuiWorld, ActivationFocusesThePrecedenceButtonOrTheCurrentOne) {
    KeyboardButton& a = button(100, 100);
    KeyboardButton& b = button(200, 100);
    watch(a, "a");
    watch(b, "b");

    auto plain = group({&a, &b});
    plain->setFocus(b);  // inactive: no signals
    EXPECT_EQ(takeLog(), "");
    plain->active();
    EXPECT_EQ(takeLog(), "b+");
    plain->deActive();
    EXPECT_EQ(takeLog(), "b-");
    plain->active();
    EXPECT_EQ(takeLog(), "b+");
    plain->deActive();
    takeLog();

    auto precedence = group({&a, &b});
    precedence->setPrecedenceButton(a);
    precedence->active();
    EXPECT_EQ(takeLog(), "a+");
    key("Right");
    EXPECT_EQ(takeLog(), "a- b+");
    precedence->deActive();
    EXPECT_EQ(takeLog(), "b-");
    precedence->active();  // b had the focus: it gets focus out although it shows none
    EXPECT_EQ(takeLog(), "b- a+");
    EXPECT_EQ(precedence->get_currentButton(), &a);
    precedence->deActive();
    takeLog();
    precedence->active();  // the current button is the precedence button
    EXPECT_EQ(takeLog(), "a- a+");
}

TEST_F(GuiWorld, EnterPressesTheFocusedButtonOnly) {
    KeyboardButton& a = button(100, 100);
    KeyboardButton& b = button(200, 100);
    watch(a, "a");
    watch(b, "b");
    auto g = group({&a, &b});
    g->active();
    key("Enter");  // no current button yet
    EXPECT_EQ(takeLog(), "");
    g->setFocus(b);
    key("Enter");
    EXPECT_EQ(takeLog(), "b+ b!");
    g->deActive();
    key("Enter");
    EXPECT_EQ(takeLog(), "b-");
}

TEST_F(GuiWorld, HandOverInOneKeyEventDoesNotActTwice) {
    // The top group has two rows: if it heard the Up that activated it, its focus would move.
    KeyboardButton& top0 = button(100, 0);
    KeyboardButton& top1 = button(100, 100);
    KeyboardButton& main = button(100, 300);
    auto top = group({&top0, &top1});
    top->setPrecedenceButton(top1);
    auto screen = group({&main});
    screen->setFocus(main);
    TestFocusHolder holder;
    auto handOver = [&](std::shared_ptr<KeyboardButtonGroup> from, std::shared_ptr<KeyboardButtonGroup> to) {
        from->deActive();
        to->active();
        holder.keyboardControl(to);
    };
    screen->get_changeGroup().connect([&](PrecedenceDirection d) {
        if (d == PrecedenceDirection::Up) handOver(screen, top);
    });
    top->get_changeGroup().connect([&](PrecedenceDirection d) {
        if (d == PrecedenceDirection::Down) handOver(top, screen);
    });
    screen->active();
    holder.keyboardControl(screen);

    key("Up");
    EXPECT_EQ(holder.group, top);
    EXPECT_EQ(top->get_currentButton(), &top1);
    EXPECT_FALSE(screen->isActive());
    key("Up");
    EXPECT_EQ(top->get_currentButton(), &top0);
    key("Down");
    key("Down");
    EXPECT_EQ(holder.group, screen);
    EXPECT_EQ(screen->get_currentButton(), &main);
    key("Up");  // the screen did not hear the Down that gave it the focus: one Up hands over again
    EXPECT_EQ(holder.group, top);

    // A press that hands the focus to another group does not press there too.
    KeyboardButton& other = button(500, 500);
    watch(other, "other");
    auto second = group({&other});
    second->setFocus(other);
    main.get_keyEnter().connect([&] { handOver(screen, second); });
    handOver(top, screen);
    takeLog();
    key("Enter");
    EXPECT_EQ(takeLog(), "other+");
    key("Enter");
    EXPECT_EQ(takeLog(), "other!");
}

TEST_F(GuiWorld, AGroupDeactivatedByAnEarlierListenerStillHandlesThatKey) {
    KeyboardButton& a = button(100, 100);
    KeyboardButton& b = button(200, 100);
    auto g = group({&a, &b});
    g->setFocus(a);
    // Connected before the group, so it runs first in the same key event.
    engine::App::instance().keyboard().down.connect([&](const std::string&) { g->deActive(); });
    g->active();
    key("Right");
    EXPECT_EQ(g->get_currentButton(), &b);
    key("Right");
    key("Left");
    EXPECT_EQ(g->get_currentButton(), &b);
}

TEST_F(GuiWorld, ButtonsAddedWhileActiveStandAtTheEndUntilTheNextActivation) {
    KeyboardButton& a = button(100, 100);
    KeyboardButton& b = button(200, 100);
    auto g = group({&b, &a});
    g->setFocus(a);
    g->active();
    EXPECT_EQ(g->horizontalOrder(), (std::vector<KeyboardButton*>{&a, &b}));
    KeyboardButton& c = button(50, 50);
    EXPECT_EQ(&g->add(c), &c);
    g->add(a);  // already there
    EXPECT_EQ(g->horizontalOrder(), (std::vector<KeyboardButton*>{&a, &b, &c}));
    // Equal rows keep the order of addition.
    EXPECT_EQ(g->verticalOrder(), (std::vector<KeyboardButton*>{&b, &a, &c}));
    key("Right");
    key("Right");  // c stands after b in the order, so Right reaches it
    EXPECT_EQ(g->get_currentButton(), &c);
    g->deActive();
    g->active();
    EXPECT_EQ(g->horizontalOrder(), (std::vector<KeyboardButton*>{&c, &a, &b}));
    EXPECT_EQ(g->verticalOrder(), (std::vector<KeyboardButton*>{&c, &b, &a}));
    EXPECT_EQ(g->indexHor, 0);
    key("Right");
    EXPECT_EQ(g->get_currentButton(), &a);
}

TEST_F(GuiWorld, NavigationPointsNotDrawnPositionsDecide) {
    KeyboardButton& a = button(100, 100);
    KeyboardButton& b = button(200, 100);
    b.setXY(600, 600, false);
    EXPECT_EQ(b.getSprite()->x.get(), 600);
    EXPECT_EQ(kit::coords(&b), "200,100");
    a.setButtonXY(300, 100);  // drawn left of b, navigated right of it
    auto g = group({&a, &b});
    g->setFocus(a);
    g->active();
    key("Left");
    EXPECT_EQ(g->get_currentButton(), &b);
}

TEST_F(GuiWorld, GroupsWithoutAPlaceToWalkFromIgnoreKeys) {
    int handed = 0;
    auto watchChanges = [&](KeyboardButtonGroup& g) {
        g.get_changeGroup().connect([&](PrecedenceDirection) { ++handed; });
    };

    auto empty = std::make_shared<KeyboardButtonGroup>();
    watchChanges(*empty);
    empty->active();
    for (const char* k : {"Up", "Down", "Left", "Right", "Enter"}) key(k);
    EXPECT_EQ(handed, 0);

    // A current button taken out of the group.
    KeyboardButton& a = button(100, 100);
    KeyboardButton& b = button(100, 200);
    KeyboardButton& c = button(200, 200);
    watch(a, "a");
    auto g = group({&a, &b, &c});
    watchChanges(*g);
    g->setFocus(a);
    g->active();
    takeLog();
    g->remove(a);
    EXPECT_EQ(g->size(), 2u);
    for (const char* k : {"Up", "Down", "Left", "Right", "Enter"}) key(k);
    EXPECT_EQ(handed, 0);
    EXPECT_EQ(takeLog(), "");
    g->setFocus(c);
    key("Left");
    EXPECT_EQ(g->get_currentButton(), &b);

    // A current button whose entity went away.
    g->setFocus(c);
    c.owner()->dispose();
    engine::collectGarbage();
    for (const char* k : {"Up", "Down", "Left", "Right", "Enter"}) key(k);
    EXPECT_EQ(handed, 0);
    EXPECT_EQ(g->get_currentButton(), nullptr);

    // Removing another button moves the current one in the orders; the walk
    // still starts from it, and never from past the end of a list.
    KeyboardButton& top = button(500, 100);
    KeyboardButton& middle = button(500, 200);
    KeyboardButton& bottom = button(500, 300);
    auto column = group({&top, &middle, &bottom});
    watchChanges(*column);
    column->setFocus(bottom);
    column->active();
    column->remove(top);
    key("Up");
    EXPECT_EQ(column->get_currentButton(), &middle);
    EXPECT_EQ(handed, 0);
}

TEST_F(GuiWorld, UpWithoutAnyFocusHandsOverAndLeftDoesNothing) {
    KeyboardButton& a = button(100, 100);
    KeyboardButton& b = button(200, 200);
    auto g = group({&a, &b});
    std::string handed;
    g->get_changeGroup().connect(
        [&](PrecedenceDirection d) { handed += d == PrecedenceDirection::Up ? "^" : "v"; });
    g->active();
    key("Left");
    key("Right");
    key("Up");
    key("Down");
    EXPECT_EQ(handed, "^v");
    EXPECT_EQ(g->get_currentButton(), nullptr);
}

TEST_F(GuiWorld, ADisposedGroupIgnoresKeys) {
    KeyboardButton& a = button(100, 100);
    KeyboardButton& b = button(200, 100);
    watch(a, "a");
    watch(b, "b");
    auto g = group({&a, &b});
    int handed = 0;
    g->get_changeGroup().connect([&](PrecedenceDirection) { ++handed; });
    g->setFocus(a);
    g->active();
    takeLog();
    g->dispose();
    for (const char* k : {"Up", "Down", "Left", "Right", "Enter"}) key(k);
    g->active();
    key("Enter");
    EXPECT_EQ(takeLog(), "");
    EXPECT_EQ(handed, 0);
    EXPECT_EQ(g->get_currentButton(), nullptr);
    EXPECT_EQ(g->size(), 0u);
    EXPECT_FALSE(engine::App::instance().keyboard().down.hasListeners());
}

TEST_F(GuiWorld, AGroupDroppedDuringItsOwnKeyStaysValidUntilTheKeyIsDone) {
    KeyboardButton& a = button(100, 100);
    auto g = group({&a});
    g->setFocus(a);
    std::weak_ptr<KeyboardButtonGroup> weak = g;
    a.get_keyEnter().connect([&] {
        g->dispose();
        g.reset();  // the last owner lets go while the group's handler runs
    });
    g->active();
    key("Enter");
    EXPECT_TRUE(weak.expired());
    key("Enter");
}

TEST(MinAngle, ScoresAngleDifferencesUnfolded) {
    engine::Entity e1, e2, e3, e4;
    auto make = [](engine::Entity& e, double x, double y) -> KeyboardButton& {
        auto& b = e.add<KeyboardButton>(nullptr);
        b.setButtonXY(x, y);
        return b;
    };
    KeyboardButton& from = make(e1, 400, 250);
    KeyboardButton& above = make(e2, 100, 240);
    KeyboardButton& below = make(e3, 100, 400);
    KeyboardButton& level = make(e4, 100, 250);
    // Left: a button far below beats one just above.
    EXPECT_EQ(KeyboardButtonGroup::minAngle(from, {&above, &below}, std::numbers::pi), &below);
    EXPECT_EQ(KeyboardButtonGroup::minAngle(from, {&above, &below, &level}, std::numbers::pi), &level);
    EXPECT_EQ(KeyboardButtonGroup::minAngle(from, {&above}, std::numbers::pi), &above);
    EXPECT_EQ(KeyboardButtonGroup::minAngle(from, {}, std::numbers::pi), nullptr);
}

}  // namespace
