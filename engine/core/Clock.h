#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// Wall clock in milliseconds since the Unix epoch.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double nowMs() const = 0;
};

// Real time: the system time at start, then a monotonic count (never jumps back).
class SystemClock : public Clock {
public:
    SystemClock();
    double nowMs() const override;

private:
    double startEpochMs_;
    std::chrono::steady_clock::time_point start_;
};

// Test and fixed-step time, advanced by hand.
class SimClock : public Clock {
public:
    // 2026-01-01T00:00:00Z
    static constexpr double kDefaultStartMs = 1767225600000.0;
    explicit SimClock(double startMs = kDefaultStartMs) : now_(startMs) {}
    double nowMs() const override { return now_; }
    void advance(double ms) { now_ += ms; }
    void set(double ms) { now_ = ms; }

private:
    double now_;
};

}  // namespace engine
