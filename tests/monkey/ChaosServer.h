#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/services/FakeTransport.h"

namespace monkey {

// A game server that answers, fails, hangs and talks garbage at random,
// each request after a random delay in frames.
class ChaosServer {
public:
    ChaosServer(engine::FakeTransport& transport, engine::Random& random)
        : transport_(transport), random_(random) {}

    // Once a frame: decides the new requests and delivers what is due.
    void step(long frame);

    int answered = 0, failed = 0, garbled = 0, hanging = 0;

private:
    std::string goodReply(const std::string& url);
    std::string garbage();

    struct Plan {
        enum Kind { Answer, Fail, Garbage, Hang } kind = Hang;
        long due = 0;
        bool done = false;
    };
    engine::FakeTransport& transport_;
    engine::Random& random_;
    std::vector<Plan> plans_;
};

}  // namespace monkey
