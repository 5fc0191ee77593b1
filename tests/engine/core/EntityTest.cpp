#include "engine/core/Entity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Sprite.h"
#include "engine/core/TimeScale.h"

using engine::Component;
using engine::Entity;

namespace {

std::vector<std::string> journal;

class Tracer : public Component {
public:
    explicit Tracer(std::string tag) : tag(std::move(tag)) {}
    void onAdded() override { journal.push_back(tag + ":added"); }
    void onStart() override { journal.push_back(tag + ":start"); }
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
    journal.clear();
    root.update(0.1);
    EXPECT_EQ(journal, (std::vector<std::string>{"root:update", "a1:update", "a2:update", "aa:update", "b:update"}));
}

TEST_F(EntityTest, LifecycleNotifications) {
    Entity& e = root.addChild();
    e.add<Tracer>("t");
    EXPECT_EQ(journal, (std::vector<std::string>{"t:added", "t:start"}));
    journal.clear();
    auto detached = root.removeChild(e);
    EXPECT_EQ(journal, (std::vector<std::string>{"t:stop"}));
    journal.clear();
    root.addChild(std::move(detached));
    EXPECT_EQ(journal, (std::vector<std::string>{"t:start"}));
    journal.clear();
    root.firstChild()->dispose();
    EXPECT_EQ(journal, (std::vector<std::string>{"t:stop", "t:removed"}));
}

TEST_F(EntityTest, AddingAComponentOfTheSameKindReplacesIt) {
    Entity& e = root.addChild();
    e.add<Tracer>("old");
    e.add<Other>("other");
    e.add<Tracer>("new");
    EXPECT_EQ(e.get<Tracer>()->tag, "other");  // Other is-a Tracer, found first
    journal.clear();
    e.update(0.1);
    EXPECT_EQ(journal, (std::vector<std::string>{"other:update", "new:update"}));
}

TEST_F(EntityTest, SpriteKindsShareOneSlot) {
    Entity& e = root.addChild();
    e.add<Fill>();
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
    e.add<engine::TimeScale>(0.3);
    root.update(1);
    EXPECT_DOUBLE_EQ(t.lastDt, 0.3);
}

}  // namespace
