#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/services/EventAnalytics.h"

namespace engine {

// Keeps the events for tests to read.
class RecordingAnalytics : public EventAnalytics {
public:
    std::vector<nlohmann::json> events;
    // The event names in order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& e : events) out.push_back(e["event"].get<std::string>());
        return out;
    }

protected:
    void record(const nlohmann::json& event) override { events.push_back(event); }
};

}  // namespace engine
