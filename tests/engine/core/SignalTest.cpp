/*
 * Pins down what a signal does when its listeners change things while it is emitting: connecting,
 * disconnecting, emitting again, throwing or destroying the signal itself. Listeners write to
 * local lists or counters, and the exact sequence is compared. The remaining cases cover
 * connections tied to a Scope, which are cut when the scope ends or is cut by hand.
 */
#include "engine/core/Signal.h"

#include <gtest/gtest.h>

#include <stdexcept>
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
    // Each listener adds its own last digit, so 4 arrives as 41, 42 and 43 and the list shows who
    // ran when.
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
            // Connects only once; otherwise each emission would add one more "late" listener.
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
        // Declared ahead of the first listener, which captures it by reference, and filled in only
        // when the second is connected. It is set by the time of the emission.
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
            // Asked for while b has not yet seen 1. Running it on the spot would give a1, a2, b2,
            // b1; queued, it gives a1, b1, a2, b2. The test on v keeps it from emitting without
            // end.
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
    // Called twice after the signal has been destroyed: a connection may outlive its signal, and
    // repeating the call does nothing more.
    c.disconnect();
    c.disconnect();
    EXPECT_FALSE(c.connected());
}

TEST(Signal, ListenerMayDestroyTheSignalOwner) {
    auto s = std::make_unique<Signal<>>();
    int after = 0;
    // Destroys the signal whose emit is still on the stack, so the emission cannot go on reading
    // from the signal object.
    s->connect([&] { s.reset(); });
    s->connect([&] { ++after; });  // still runs: the emission holds the listeners
    s->emit();
    EXPECT_EQ(after, 1);
}

// A listener that throws ends its emission and the ones queued in it: none
// turns up later, after an unrelated emission.
TEST(Signal, EmissionsQueuedBeforeAThrowNeverArriveLate) {
    struct Case {
        const char* name;
        bool throwerFirst;
    };
    for (const Case c : {Case{"the thrower queues", true}, Case{"an earlier listener queues", false}}) {
        Signal<int> s;
        std::vector<int> seen;
        if (!c.throwerFirst)
            s.connect([&](int v) {
                if (v == 1) s.emit(2);
            });
        s.connect([&](int v) {
            seen.push_back(v);
            if (v == 1) {
                if (c.throwerFirst) s.emit(2);
                throw std::runtime_error("listener failed");
            }
        });
        EXPECT_THROW(s.emit(1), std::runtime_error) << c.name;
        // An unrelated emission, to flush out anything left behind. Had the queued 2 survived the
        // throw, it would turn up around here and seen would not be 1, 3.
        s.emit(3);
        EXPECT_EQ(seen, (std::vector<int>{1, 3})) << c.name;
    }
}

// Short-lived listeners of one long-lived owner: their cleanups go with them.
TEST(Signal, ConnectionsWhoseOtherSideIsGoneDoNotPileUpOnTheirOwner) {
    struct Case {
        const char* name;
        bool signalDies;
    };
    for (const Case c : {Case{"the signal dies", true}, Case{"the listener is disconnected", false}}) {
        Scope owner;
        Signal<> kept;
        int calls = 0;
        for (int i = 0; i < 10000; ++i) {
            if (c.signalDies) {
                // Dies at the end of each turn while owner lives on, so the owner would gather
                // 10000 stale cleanups if none were dropped.
                Signal<> unit;
                unit.connect(owner, [&] { ++calls; });
                unit.emit();
            } else {
                // Disconnected before any emission, which is why this case expects no calls.
                kept.connect(owner, [&] { ++calls; }).disconnect();
            }
        }
        auto stays = kept.connect(owner, [&] { ++calls; });
        EXPECT_EQ(calls, c.signalDies ? 10000 : 0) << c.name;
        // Well below the 10000 connections made but above 1, so stale entries need not be dropped
        // one by one as they arise.
        EXPECT_LT(owner.size(), 64u) << c.name;
        // Dropping stale entries must not lose the live one: this connection still has to be cut
        // by its owner.
        owner.cut();
        EXPECT_FALSE(stays.connected()) << c.name;
    }
}

}  // namespace
