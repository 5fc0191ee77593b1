#include "engine/core/Signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Connection;
using engine::Scope;
using engine::Signal;

namespace {

struct Recorder {
    std::vector<std::string> calls;
};

TEST(Signal, ListenersRunInConnectOrder) {
    Signal<int> s;
    std::vector<int> seen;
    s.connect([&](int v) { seen.push_back(v * 10 + 1); });
    s.connect([&](int v) { seen.push_back(v * 10 + 2); });
    s.connect([&](int v) { seen.push_back(v * 10 + 3); });
    s.emit(4);
    EXPECT_EQ(seen, (std::vector<int>{41, 42, 43}));
}

// The four emission rules, each as one scripted scenario.
TEST(Signal, EmissionRules) {
    {  // connected during an emission: first called at the next one
        Signal<> s;
        Recorder r;
        bool added = false;
        s.connect([&] {
            r.calls.push_back("a");
            if (!added) {
                added = true;
                s.connect([&] { r.calls.push_back("late"); });
            }
        });
        s.emit();
        s.emit();
        EXPECT_EQ(r.calls, (std::vector<std::string>{"a", "a", "late"}));
    }
    {  // disconnected during an emission: still called if its turn has not come
        Signal<> s;
        Recorder r;
        Connection second;
        s.connect([&] {
            r.calls.push_back("first");
            second.disconnect();
        });
        second = s.connect([&] { r.calls.push_back("second"); });
        s.emit();
        s.emit();
        EXPECT_EQ(r.calls, (std::vector<std::string>{"first", "second", "first"}));
        EXPECT_FALSE(second.connected());
    }
    {  // disconnected after its turn: not called again
        Signal<> s;
        Recorder r;
        Connection first;
        first = s.connect([&] { r.calls.push_back("first"); });
        s.connect([&] {
            r.calls.push_back("second");
            first.disconnect();
        });
        s.emit();
        s.emit();
        EXPECT_EQ(r.calls, (std::vector<std::string>{"first", "second", "second"}));
    }
    {  // re-entrant emission is queued after the current one
        Signal<int> s;
        std::vector<std::string> calls;
        s.connect([&](int v) {
            calls.push_back(std::string(1, 'a') + char('0' + v));
            if (v == 1) s.emit(2);
        });
        s.connect([&](int v) { calls.push_back(std::string(1, 'b') + char('0' + v)); });
        s.emit(1);
        EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
    }
}

TEST(Signal, ScopeCutsItsConnections) {
    Signal<> s;
    int calls = 0;
    {
        Scope owner;
        s.connect(owner, [&] { ++calls; });
        s.emit();
        EXPECT_TRUE(s.hasListeners());
    }
    s.emit();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(s.hasListeners());
}

TEST(Signal, DisconnectAfterSignalIsGoneIsSafe) {
    Connection c;
    {
        Signal<> s;
        c = s.connect([] {});
        EXPECT_TRUE(c.connected());
    }
    c.disconnect();
    c.disconnect();
    EXPECT_FALSE(c.connected());
}

TEST(Signal, ListenerMayDestroyTheSignalOwner) {
    auto s = std::make_unique<Signal<>>();
    int after = 0;
    s->connect([&] { s.reset(); });
    s->connect([&] { ++after; });  // still runs: the emission holds the listeners
    s->emit();
    EXPECT_EQ(after, 1);
}

}  // namespace
