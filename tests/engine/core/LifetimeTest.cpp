// Each case here reads freed memory under ASan unless disposal is deferred
// and owner-scoped connections and timers are cut.
#include <gtest/gtest.h>

#include "engine/core/Action.h"
#include "engine/core/Driver.h"
#include "engine/core/Entity.h"
#include "engine/core/Script.h"
#include "engine/core/Signal.h"

using engine::Component;
using engine::Entity;

namespace {

class Button : public Component {
public:
    engine::Signal<> pressed;
    int presses = 0;
};

TEST(Lifetime, ListenerDisposesItsOwnButton) {
    engine::Driver d;
    Entity& e = d.root().addChild("button");
    Button& b = e.add<Button>();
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
    d.app().timers().after(b.scope(), 100, [&b] { ++b.presses; });
    d.app().timers().every(e.scope(), 50, [&b] { ++b.presses; });
    e.dispose();
    d.step();  // frees the entity
    d.advanceMs(500);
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
            owner()->get<Button>()->dispose();
            dispose();
        }
        int& ran;
    };
    e.add<Remover>(ran);
    e.add<Button>();
    d.step(2);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(e.get<Button>(), nullptr);
}

}  // namespace
