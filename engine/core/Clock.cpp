/*
 * Combines one wall-clock reading, taken at construction, with the steady clock's elapsed time, so
 * later changes to the system time do not shift the values nowMs() returns.
 */
#include "engine/core/Clock.h"

namespace engine {

SystemClock::SystemClock()
    : startEpochMs_(static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count())),
      start_(std::chrono::steady_clock::now()) {}

double SystemClock::nowMs() const {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return startEpochMs_ + std::chrono::duration<double, std::milli>(elapsed).count();
}

}  // namespace engine
