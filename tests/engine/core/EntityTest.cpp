/*
 * Builds small entity trees by hand and checks the order in which components and children are told
 * things as the tree updates. Tracer components write "tag:event" lines to one shared journal; a
 * test clears it just before the step of interest and then compares the whole list, so a missing,
 * extra or misplaced notification fails. The fixture supplies a root that is already marked as
 * one, and frees disposed entities after each test. Later cases cover replacing components,
 * scaling time and sorting children by depth.
 */
#include "engine/core/Entity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Sprite.h"
#include "engine/core/TimeScale.h"

using engine::Component;
using engine::Entity;

namespace {

// Kept at file level so that tracers on different entities write into a single sequence, which is
// what makes their relative order testable. SetUp empties it, since it would otherwise carry over
// from one test to the next.
std::vector<std::string> journal;

class Tracer : public Component {
public:
    explicit Tracer(std::string tag) : tag(std::move(tag)) {}
    void onAdded() override { journal.push_back(tag + ":added"); }
    void onStart() override { journal.push_back(tag + ":start"); }
    // lastDt records the step as this component received it, after any scaling. It stays 0 when no
    // update arrives, and the cases with a scale of 0 or below rely on that.
    void onUpdate(double dt) override {
        journal.push_back(tag + ":update");
        lastDt = dt;
    }
    void onStop() override { journal.push_back(tag + ":stop"); }
    void onRemoved() override { journal.push_back(tag + ":removed"); }
    std::string tag;
    double lastDt = 0;
};

// A second kind, so one entity can hold two components.
class Other : public Tracer {
public:
    using Tracer::Tracer;
};

class Fill : public engine::Sprite {};
class Text : public engine::Sprite {};

struct EntityTest : ::testing::Test {
    void SetUp() override {
        journal.clear();
        root.makeRoot();
    }
    // Disposal only marks an entity for freeing and no Driver runs here, so the freeing is done by
    // hand. TearDown runs before the fixture's members are destroyed, so root is still there.
    void TearDown() override { engine::collectGarbage(); }
    Entity root;
};

TEST_F(EntityTest, UpdatesComponentsInOrderThenChildrenDepthFirst) {
    root.add<Tracer>("root");
    Entity& a = root.addChild("a");
    a.add<Tracer>("a1");
    a.add<Other>("a2");
    a.addChild("a.child").add<Tracer>("aa");
    root.addChild("b").add<Tracer>("b");
    // The first update also sends the start notifications. Clearing the journal after it leaves
    // the second frame with updates alone.
    root.update(0.1);
    journal.clear();
    root.update(0.1);
    EXPECT_EQ(journal, (std::vector<std::string>{"root:update", "a1:update", "a2:update", "aa:update", "b:update"}));
}

TEST_F(EntityTest, LifecycleNotifications) {
    Entity& e = root.addChild();
    e.add<Tracer>("t");
    EXPECT_EQ(journal, (std::vector<std::string>{"t:added"}));
    journal.clear();
    root.update(0.1);
    EXPECT_EQ(journal, (std::vector<std::string>{"t:start", "t:update"}));
    journal.clear();
    // Detaching hands ownership to the caller and stops the components, but they stay on their
    // entity, so no "t:removed" is written.
    auto detached = root.removeChild(e);
    EXPECT_EQ(journal, (std::vector<std::string>{"t:stop"}));
    journal.clear();
    // Putting the entity back is silent: the component never left it, so it is not added again,
    // and its new start waits for the next update.
    root.addChild(std::move(detached));
    EXPECT_TRUE(journal.empty());
    root.update(0.1);
    EXPECT_EQ(journal, (std::vector<std::string>{"t:start", "t:update"}));
    journal.clear();
    // Disposal, unlike detaching, sends both stop and removed, and does so at once, without
    // waiting for an update or for the memory to be freed.
    root.firstChild()->dispose();
    EXPECT_EQ(journal, (std::vector<std::string>{"t:stop", "t:removed"}));
}

// A component added while the tree runs starts on the next update of its
// entity, wherever the add comes from.
TEST_F(EntityTest, ComponentAddedDuringPlayStartsAtItsEntitysNextUpdate) {
    // Adds a tracer to a target entity from inside an update.
    class Adder : public Component {
    public:
        Adder(Entity& target, std::string tag) : target(target), tag(std::move(tag)) {}
        void onUpdate(double) override {
            // Without this guard each further frame would add another Other in place of the last
            // one and write more lines to the journal.
            if (done) return;
            done = true;
            target.add<Other>(tag);
        }
        Entity& target;
        std::string tag;
        bool done = false;
    };
    struct Case {
        const char* name;
        int adder;   // 0: on the target itself, 1: on an earlier sibling, 2: on a later sibling
        int frames;  // frames run after the one that adds
        std::vector<std::string> expected;
    };
    // The siblings are visited as first, target, last. An add from first comes before the target's
    // turn, so start and update follow in the same frame. An add from last comes after it, so only
    // "new:added" is written until one more frame has run.
    const Case cases[] = {
        {"own entity: waits for the next frame", 0, 1, {"new:added", "new:start", "new:update"}},
        {"earlier sibling: the target's update this frame", 1, 0, {"new:added", "new:start", "new:update"}},
        {"later sibling: the target's update next frame", 2, 0, {"new:added"}},
        {"later sibling, a frame on", 2, 1, {"new:added", "new:start", "new:update"}},
    };
    for (const Case& c : cases) {
        Entity tree;
        tree.makeRoot();
        Entity& first = tree.addChild("first");
        Entity& target = tree.addChild("target");
        Entity& last = tree.addChild("last");
        // Indexed by Case::adder, so the order here must match the numbering given there.
        Entity* adderAt[] = {&target, &first, &last};
        adderAt[c.adder]->add<Adder>(target, "new");
        journal.clear();
        tree.update(0.1);
        for (int i = 0; i < c.frames; ++i) tree.update(0.1);
        EXPECT_EQ(journal, c.expected) << c.name;
    }
}

TEST_F(EntityTest, AddingAComponentOfTheSameKindReplacesIt) {
    Entity& e = root.addChild();
    e.add<Tracer>("old");
    e.add<Other>("other");
    // Replacement goes by exact type: this drops the old Tracer but leaves Other, though Other
    // derives from it. The newcomer joins at the end, which is why "other" comes first in both
    // checks below.
    e.add<Tracer>("new");
    EXPECT_EQ(e.get<Tracer>()->tag, "other");  // Other is-a Tracer, found first
    root.update(0.1);
    journal.clear();
    e.update(0.1);
    EXPECT_EQ(journal, (std::vector<std::string>{"other:update", "new:update"}));
}

TEST_F(EntityTest, SpriteKindsShareOneSlot) {
    Entity& e = root.addChild();
    e.add<Fill>();
    // Fill and Text are different types, yet the second displaces the first at once, without an
    // update in between.
    Text& t = e.add<Text>();
    EXPECT_EQ(e.sprite(), &t);
    EXPECT_EQ(e.get<Fill>(), nullptr);
}

TEST_F(EntityTest, TimeScaleScalesOwnComponentsAndSubtree) {
    struct Case {
        double scale;
        bool updated;
        double dt;
    };
    for (const Case c : {Case{2, true, 0.2}, Case{0.5, true, 0.05}, Case{0, false, 0}, Case{-1, false, 0}}) {
        Entity e;
        e.makeRoot();
        auto& own = e.add<Tracer>("own");
        auto& child = e.addChild().add<Tracer>("child");
        // Added after the tracer and still applied to it, so the scale does not depend on the
        // order of components. A scale of 2 turns the step of 0.1 into 0.2; 0 and -1 hold back the
        // updates of the entity's other components and of its child.
        e.add<engine::TimeScale>(c.scale);
        journal.clear();
        e.update(0.1);
        EXPECT_EQ(!journal.empty(), c.updated) << "scale " << c.scale;
        EXPECT_DOUBLE_EQ(own.lastDt, c.dt) << "scale " << c.scale;
        EXPECT_DOUBLE_EQ(child.lastDt, c.dt) << "scale " << c.scale;
    }
}

TEST_F(EntityTest, ReplacingTheTimeScaleTakesEffect) {
    Entity& e = root.addChild();
    auto& t = e.add<Tracer>("t");
    e.add<engine::TimeScale>(0.0);
    // If the first scale still counted, t would get no update and lastDt would stay 0 instead of 1
    // * 0.3.
    e.add<engine::TimeScale>(0.3);
    root.update(1);
    EXPECT_DOUBLE_EQ(t.lastDt, 0.3);
}

// Names of the live children, in order.
std::string order(const Entity& e) {
    std::string out;
    for (Entity* c : e.children()) out += c->name;
    return out;
}

// Strictly less, so equal depths count as ties and a stable sort keeps their order. Both entities
// must have a sprite, as the pointer is not checked.
bool byDepth(const Entity& a, const Entity& b) { return a.sprite()->y.get() < b.sprite()->y.get(); }

// Depth order: a stable sort, at once outside a pass and at the end of the
// pass inside one, with no stop or start sent; slots stay right for later
// disposals.
TEST_F(EntityTest, SortChildrenIsStableAndWaitsForThePass) {
    struct Case {
        const char* name;
        bool duringPass;
    };
    for (const Case c : {Case{"outside a pass", false}, Case{"inside a pass", true}}) {
        Entity& layer = root.addChild("layer");
        // Sorted by y this gives b and e at 10, d at 20, a and c at 30. Ties keep the order in
        // which they were added, hence "bedac".
        const struct {
            const char* name;
            double y;
        } units[] = {{"a", 30}, {"b", 10}, {"c", 30}, {"d", 20}, {"e", 10}};
        for (auto u : units) {
            Entity& e = layer.addChild(u.name);
            e.add<engine::Sprite>().y.set(u.y);
            e.add<Tracer>(u.name);
        }
        root.update(0.1);
        journal.clear();
        std::string seenInPass;
        if (c.duringPass) {
            class Sorter : public Component {
            public:
                explicit Sorter(std::string& seen) : seen(seen) {}
                void onUpdate(double) override {
                    // Unarmed during the update that starts it, so the sort is asked for only in
                    // the frame whose journal is checked.
                    if (!armed) return;
                    owner()->parent()->sortChildren(byDepth);
                    // Read straight after the request. The sorter sits on the first child, so the
                    // other four are still to be visited, and the old order must hold until they
                    // have been.
                    seen = order(*owner()->parent());
                }
                std::string& seen;
                bool armed = false;
            };
            auto& sorter = layer.firstChild()->add<Sorter>(seenInPass);
            root.update(0.1);  // starts the sorter
            sorter.armed = true;
            journal.clear();
            root.update(0.1);
            EXPECT_EQ(seenInPass, "abcde") << c.name;
            EXPECT_EQ(journal, (std::vector<std::string>{"a:update", "b:update", "c:update", "d:update", "e:update"}))
                << c.name;
        } else {
            layer.sortChildren(byDepth);
            EXPECT_TRUE(journal.empty()) << c.name;
        }
        EXPECT_EQ(order(layer), "bedac") << c.name;
        // In the sorted list d is at index 2, where it was at 3 before. An entity still holding
        // its old slot number would take out the wrong sibling here.
        layer.find("d")->dispose();
        layer.find("b")->dispose();
        EXPECT_EQ(order(layer), "eac") << c.name;
        // root outlives the loop, so the layer is removed and freed before the next case adds its
        // own.
        layer.dispose();
        engine::collectGarbage();
    }
}

}  // namespace
