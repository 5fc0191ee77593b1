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
#include "tests/support/Handlers.h"

namespace {

using engine::Dispatch;

using gametest::Handler;

struct Kind {
    Handler handler;
    std::vector<std::string> order;
};

class PutOff : public ::testing::TestWithParam<Kind> {};

TEST_P(PutOff, RunsAsItsHandlerReturns) {
    const Kind& k = GetParam();
    engine::Driver d;
    std::vector<std::string> seen;
    bool ranInside = true;
    gametest::twoHandlers(
        d, k.handler,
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

INSTANTIATE_TEST_SUITE_P(Handlers, PutOff,
                         ::testing::Values(Kind{Handler::Key, kBetween}, Kind{Handler::Timer, kBetween},
                                           Kind{Handler::PostedTask, kBetween},
                                           // The frame's update is one handler: the work waits for all of it.
                                           Kind{Handler::FrameUpdate, {"first", "second", "put off"}}),
                         [](const auto& info) {
                             return std::string(gametest::handlerName(info.param.handler));
                         });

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
