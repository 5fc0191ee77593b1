// Work a handler puts off runs as that handler returns, before the loop
// delivers anything else; outside the handlers it runs at once.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Dispatch.h"
#include "engine/core/Driver.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"

namespace {

using engine::Dispatch;

// Two handlers of one kind in one turn; the first puts work off.
class Updating : public engine::Component {
public:
    explicit Updating(std::function<void()> fn) : fn_(std::move(fn)) {}
    void onUpdate(double) override {
        if (fn_) fn_();
        fn_ = nullptr;
    }

private:
    std::function<void()> fn_;
};

struct Kind {
    const char* name;
    // Sets two handlers up to run in the next turn (or at once for a key).
    std::function<void(engine::Driver&, std::function<void()>, std::function<void()>)> twoHandlers;
    std::vector<std::string> order;
};

class PutOff : public ::testing::TestWithParam<Kind> {};

TEST_P(PutOff, RunsAsItsHandlerReturns) {
    const Kind& k = GetParam();
    engine::Driver d;
    std::vector<std::string> seen;
    bool ranInside = true;
    k.twoHandlers(
        d,
        [&] {
            seen.push_back("first");
            EXPECT_TRUE(Dispatch::running());
            Dispatch::afterward([&] { seen.push_back("put off"); });
            ranInside = seen.back() == "put off";
        },
        [&] { seen.push_back("second"); });
    d.step();
    EXPECT_FALSE(ranInside);
    EXPECT_EQ(seen, k.order);
    EXPECT_FALSE(Dispatch::running());
}

const std::vector<std::string> kBetween = {"first", "put off", "second"};

INSTANTIATE_TEST_SUITE_P(
    Handlers, PutOff,
    ::testing::Values(
        Kind{"Key",
             [](engine::Driver& d, std::function<void()> a, std::function<void()> b) {
                 d.app().keyboard().down.connect(d.root().scope(), [a](const std::string& key) {
                     if (key == "A") a();
                 });
                 d.app().keyboard().down.connect(d.root().scope(), [b](const std::string& key) {
                     if (key == "B") b();
                 });
                 engine::ScriptedKey first, second;
                 first.key = "A";
                 second.key = "B";
                 d.app().setScriptedKeys({first, second});
             },
             kBetween},
        Kind{"Timer",
             [](engine::Driver& d, std::function<void()> a, std::function<void()> b) {
                 d.app().timers().after(d.root().scope(), 0, a);
                 d.app().timers().after(d.root().scope(), 0, b);
             },
             kBetween},
        Kind{"PostedTask",
             [](engine::Driver& d, std::function<void()> a, std::function<void()> b) {
                 d.app().post(a);
                 d.app().post(b);
             },
             kBetween},
        // The frame's update is one handler: the work waits for all of it.
        Kind{"FrameUpdate",
             [](engine::Driver& d, std::function<void()> a, std::function<void()> b) {
                 d.root().addChild("a").add<Updating>(a);
                 d.root().addChild("b").add<Updating>(b);
             },
             {"first", "second", "put off"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PutOffWork, OutsideTheHandlersRunsAtOnce) {
    engine::Driver d;
    bool ran = false;
    EXPECT_FALSE(Dispatch::running());
    Dispatch::afterward([&] { ran = true; });
    EXPECT_TRUE(ran);
}

// Work put off by put-off work runs in the same turn, after it and in order;
// one that throws is logged and the rest still runs.
TEST(PutOffWork, ChainsInOrderAndAnErrorIsLogged) {
    engine::Driver d;
    static std::vector<std::string> lines;
    lines.clear();
    engine::setLogQuiet(true);
    engine::setLogHook([](engine::LogLevel level, const std::string& l) {
        if (level == engine::LogLevel::Error) lines.push_back(l);
    });
    std::vector<std::string> seen;
    d.app().post([&] {
        Dispatch::afterward([&] {
            seen.push_back("one");
            Dispatch::afterward([&] { seen.push_back("three"); });
            throw std::runtime_error("no picture \"x\"");
        });
        Dispatch::afterward([&] { seen.push_back("two"); });
    });
    d.step();
    engine::setLogHook(nullptr);
    engine::setLogQuiet(false);
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three"}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no picture \"x\""), std::string::npos) << lines[0];
}

}  // namespace
