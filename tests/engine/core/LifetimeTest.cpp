// Each case here reads freed memory under ASan unless disposal is deferred
// and owner-scoped connections and timers are cut.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Driver.h"
#include "engine/core/Log.h"
#include "engine/core/Entity.h"
#include "engine/core/Script.h"
#include "engine/core/Signal.h"

using engine::Component;
using engine::Driver;
using engine::Entity;

namespace {

class Button : public Component {
public:
    // The signal lives inside the component, so freeing the entity during an emission would
    // destroy the very signal that is emitting.
    engine::Signal<> pressed;
    int presses = 0;
};

TEST(Lifetime, ListenerDisposesItsOwnButton) {
    engine::Driver d;
    Entity& e = d.root().addChild("button");
    Button& b = e.add<Button>();
    // Tied to the button's scope, while the second listener has no owner. Disposal therefore does
    // not cut that one, and it writes to b.presses afterwards, so the button's memory must outlast
    // the emission.
    b.pressed.connect(b.scope(), [&] { e.dispose(); });
    // Runs after the entity was disposed in the same emission.
    b.pressed.connect([&] { ++b.presses; });
    d.app().keyboard().down.connect(d.root().scope(), [&](const std::string&) { b.pressed.emit(); });
    d.press("Enter");
    EXPECT_EQ(d.root().childCount(), 0u);
    EXPECT_EQ(engine::pendingGarbage(), 0u);  // freed at the safe point after the key
}

TEST(Lifetime, ActionOnAChildDisposesItsParent) {
    engine::Driver d;
    Entity& parent = d.root().addChild("parent");
    Entity& child = parent.addChild("child");
    auto handle = parent.handle();
    int after = 0;
    // The script disposes the parent of the entity it is running on, so parent and child must both
    // stay allocated until the sequence has finished. The sibling's turn comes later in the same
    // pass, and by then its parent is disposed.
    child.add<engine::Script>().run(engine::sequence(engine::call([&] { parent.dispose(); }),
                                                     engine::call([&] { ++after; })));
    parent.addChild("sibling").add<engine::Script>().run(engine::call([&] { ++after; }));
    d.step();
    EXPECT_FALSE(handle);
    EXPECT_EQ(after, 1);  // the child's own sequence finishes; the disposed sibling does not run
    EXPECT_EQ(d.root().childCount(), 0u);
}

TEST(Lifetime, TimerOfADisposedOwnerNeverFires) {
    engine::Driver d;
    Entity& e = d.root().addChild("owner");
    Button& b = e.add<Button>();
    // One timer hangs on the component's scope and the other on the entity's, as disposing the
    // entity has to cut both.
    d.app().timers().after(b.scope(), 100, [&b] { ++b.presses; });
    d.app().timers().every(e.scope(), 50, [&b] { ++b.presses; });
    e.dispose();
    d.step();  // frees the entity
    d.advanceMs(500);
    // The button is freed by now, so its count cannot be read. An empty timer list shows that both
    // were dropped, though 500 ms would have been enough for either to fire.
    EXPECT_EQ(d.app().timers().size(), 0u);
}

TEST(Lifetime, HandlesReadEmptyAfterDispose) {
    engine::Driver d;
    Entity& e = d.root().addChild();
    Button& b = e.add<Button>();
    auto he = e.handle();
    auto hb = b.handle<Button>();
    EXPECT_EQ(hb.get(), &b);
    e.dispose();
    // No step has run since the dispose, so the handles turn empty at disposal and not when the
    // memory is freed.
    EXPECT_FALSE(he);
    EXPECT_FALSE(hb);
}

TEST(Lifetime, ComponentRemovedDuringItsEntityUpdate) {
    engine::Driver d;
    Entity& e = d.root().addChild();
    int ran = 0;
    class Remover : public Component {
    public:
        explicit Remover(int& r) : ran(r) {}
        void onUpdate(double) override {
            ++ran;
            // The button comes after this component in the list being walked, and the next call
            // removes the component that is running. The walk has to survive losing both the
            // current entry and a later one.
            owner()->get<Button>()->dispose();
            dispose();
        }
        int& ran;
    };
    // Added before the button, so that the button is still ahead in the walk when it is removed.
    e.add<Remover>(ran);
    e.add<Button>();
    d.step(2);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(e.get<Button>(), nullptr);
}

// Counts its notifications into numbers that outlive it.
class Counter : public Component {
public:
    struct Counts {
        int starts = 0, updates = 0, stops = 0, removals = 0;
    };
    explicit Counter(Counts& c) : counts(c) {}
    void onStart() override { ++counts.starts; }
    void onUpdate(double) override { ++counts.updates; }
    void onStop() override { ++counts.stops; }
    void onRemoved() override { ++counts.removals; }
    Counts& counts;
};

// A scene fading in that disposes itself before, during or at the end of its fade.
TEST(Lifetime, SceneThatGoesDuringItsFade) {
    // The fade of 0.3 s lasts 18 frames at the 60 a second used for the delay, so 9 is half way
    // and 17 is close to the end. -1 stands for disposing the scene directly, before any step has
    // run.
    for (int frames : {-1, 0, 1, 9, 17}) {
        Driver d;
        auto& dir = d.root().add<engine::Director>();
        dir.unwindToScene(std::make_unique<Entity>("first"));
        d.step();
        auto second = std::make_unique<Entity>("second");
        if (frames >= 0)
            second->add<engine::Script>().run(
                engine::sequence(engine::delay(frames / 60.0), engine::call([e = second.get()] { e->dispose(); })));
        Entity& fading = dir.unwindToScene(std::move(second), engine::Director::Fade{0.3, engine::ease::linear});
        if (frames < 0) fading.dispose();
        // 30 frames outlast the fade, so a transition that is still open now would never have been
        // closed by the scene's disposal.
        d.step(30);
        EXPECT_FALSE(dir.transitioning()) << frames;
        ASSERT_EQ(dir.sceneCount(), 1u) << frames;
        EXPECT_EQ(dir.topScene()->name, "first") << frames;
    }
}

// The battle's loss path disposes the scene and then its dialog: removal is
// told once, whatever the order.
TEST(Lifetime, RemovalIsToldOnceWhateverTheOrder) {
    struct World {
        Entity* scene;
        Entity* dialog;
        Component* part;
    };
    struct Case {
        const char* name;
        std::vector<std::function<void(World&)>> steps;
    };
    const auto scene = [](World& w) { w.scene->dispose(); };
    const auto dialog = [](World& w) { w.dialog->dispose(); };
    const auto part = [](World& w) { w.part->dispose(); };
    const auto removeByEntity = [](World& w) { w.dialog->remove(*w.part); };
    const Case cases[] = {
        {"scene, then its dialog's component", {scene, part}},
        {"dialog, then its component", {dialog, part}},
        {"component, then dialog, then scene", {part, dialog, scene}},
        {"scene, dialog, component", {scene, dialog, part}},
        {"component twice", {part, part}},
        {"removed by its entity, then disposed", {removeByEntity, part, scene}},
    };
    for (const Case& c : cases) {
        Driver d;
        Counter::Counts counts;
        World w;
        w.scene = &d.root().addChild("scene");
        w.dialog = &w.scene->addChild("dialog");
        w.part = &w.dialog->add<Counter>(counts);
        // Starts the part, so that a stop is due when it goes.
        d.step();
        // The steps run back to back with no frame between them. Disposed objects are freed only
        // at a safe point, so the raw pointers in World can still be used by the later steps.
        for (auto& step : c.steps) step(w);
        d.step();
        EXPECT_EQ(counts.stops, 1) << c.name;
        EXPECT_EQ(counts.removals, 1) << c.name;
    }
}

// At file level because the log hook that fills it captures nothing.
std::vector<std::string> errorLines;

// One broken unit is logged once and the rest of the tree goes on, its
// disposed siblings compacted as usual.
TEST(Lifetime, AThrowingComponentStopsOnlyItsOwnEntity) {
    class Thrower : public Component {
    public:
        void onUpdate(double) override { throw std::runtime_error("no target"); }
    };
    class SelfDisposer : public Component {
    public:
        void onUpdate(double) override { owner()->dispose(); }
    };
    errorLines.clear();
    engine::setLogQuiet(true);
    engine::setLogHook([](engine::LogLevel level, const std::string& m) {
        if (level == engine::LogLevel::Error) errorLines.push_back(m);
    });
    Driver d;
    Entity& layer = d.root().addChild("layer");
    Counter::Counts before, after, own, ancestor;
    layer.add<Counter>(ancestor);
    layer.addChild("before").add<Counter>(before);
    // Short-lived children stand on both sides of the broken one, so slots are emptied before and
    // after the throw in the same pass.
    for (int i = 0; i < 50; ++i) layer.addChild("short-lived").add<SelfDisposer>();
    Entity& broken = layer.addChild("broken unit");
    broken.add<Thrower>();
    // Sits below the entity whose component throws. It is expected to get all 3 updates, so the
    // throw must not cut off the broken entity's children.
    broken.addChild("its bar").add<Counter>(own);
    for (int i = 0; i < 50; ++i) layer.addChild("short-lived").add<SelfDisposer>();
    layer.addChild("after").add<Counter>(after);
    d.step(3);
    // Put back before the checks, because a failed ASSERT returns early and would leave the hook
    // in place for later tests.
    engine::setLogHook(nullptr);
    engine::setLogQuiet(false);
    EXPECT_EQ(before.updates, 3);
    EXPECT_EQ(after.updates, 3);
    EXPECT_EQ(own.updates, 3);
    EXPECT_EQ(ancestor.updates, 3);
    // The 100 short-lived children must have left the slots as well, leaving only "before",
    // "broken unit" and "after".
    EXPECT_EQ(layer.childSlots().size(), 3u);
    // Three frames ran but one line is expected, so the component must not throw and be logged
    // again in each frame.
    ASSERT_EQ(errorLines.size(), 1u);
    EXPECT_NE(errorLines[0].find("broken unit"), std::string::npos) << errorLines[0];
    EXPECT_NE(errorLines[0].find("no target"), std::string::npos) << errorLines[0];
}

// A child added while its parent updates its children is first updated in
// the next frame, and no sibling is visited twice or skipped.
TEST(Lifetime, ChildrenAddedDuringAPassNeitherRepeatNorSkip) {
    class Spawner : public Component {
    public:
        Spawner(bool front, Counter::Counts& spawned) : front(front), spawned(spawned) {}
        void onUpdate(double) override {
            if (done) return;
            done = true;
            auto child = std::make_unique<Entity>("spawned");
            child->add<Counter>(spawned);
            // The second argument is true to append and false to insert at the front. Inserting at
            // the front moves every sibling along by one while the parent is walking them.
            owner()->parent()->addChild(std::move(child), !front);
        }
        bool front;
        Counter::Counts& spawned;
        bool done = false;
    };
    for (bool front : {true, false}) {
        // Each position is tried because the risks differ: a front insert could make the current
        // unit come up twice, while a back insert from the last unit could be reached in the same
        // pass.
        for (int at = 0; at < 3; ++at) {
            Driver d;
            Entity& layer = d.root().addChild("layer");
            Counter::Counts units[3], spawned;
            for (auto& u : units) layer.addChild("unit").add<Counter>(u);
            d.step();
            layer.children()[static_cast<std::size_t>(at)]->add<Spawner>(front, spawned);
            d.step();  // the spawner starts and adds
            const std::string where = std::string(front ? "front" : "back") + " from unit " + std::to_string(at);
            // One update from the first step and one from the step that adds. A 3 would mean a
            // unit was visited twice, a 1 that it was skipped.
            for (auto& u : units) EXPECT_EQ(u.updates, 2) << where;
            EXPECT_EQ(spawned.updates, 0) << where;
            d.step();
            for (auto& u : units) EXPECT_EQ(u.updates, 3) << where;
            EXPECT_EQ(spawned.updates, 1) << where;
        }
    }
}

}  // namespace
