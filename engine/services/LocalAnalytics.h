#pragma once

#include <string>

#include "engine/services/EventAnalytics.h"

namespace engine {

// Appends every event as one JSON line to a log in the data directory.
class LocalAnalytics : public EventAnalytics {
public:
    explicit LocalAnalytics(std::string dataDir) : path_(std::move(dataDir) + "/analytics.log") {}
    const std::string& path() const { return path_; }

protected:
    void record(const nlohmann::json& event) override;

private:
    std::string path_;
    bool warned_ = false;
};

}  // namespace engine
