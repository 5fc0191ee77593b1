#pragma once

// A bounded wait for the test worlds: frames until a condition holds, or a
// failure that says what was waited for and where the game stood.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Driver.h"
#include "tests/support/GameTestKit.h"

namespace gametest {

inline ::testing::AssertionResult waitFor(engine::Driver& driver, const std::function<bool()>& pred, int maxFrames,
                                          const std::string& what, const engine::Director* director,
                                          const TestProcess& process) {
    if (stepUntil(driver, pred, maxFrames)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << maxFrames << " frames for " << what << " (frame "
                                         << driver.app().tickCount() << "); top screen \"" << topNameOf(director)
                                         << "\"; last error: " << process.lastError();
}

}  // namespace gametest
