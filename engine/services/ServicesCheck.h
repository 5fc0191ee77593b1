#pragma once

#include <memory>
#include <string>

#include "engine/core/Scope.h"
#include "engine/services/AssetPack.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Playback.h"

namespace engine {

// A start-up check of the services until the game's own screens use them:
// loads one pack of the asset list ("common" when there is one), plays
// its first sound, and writes, flushes and reads back the store's key
// "lastRunMs". Every step is logged; a failure is logged and ends the check.
class ServicesCheck {
public:
    ServicesCheck(std::string assetsFolder, KeyValueStore& store)
        : folder_(std::move(assetsFolder)), store_(store) {}
    void start();
    bool done() const { return done_; }
    bool passed() const { return passed_; }

private:
    void finish(bool ok, const std::string& line);

    std::string folder_;
    KeyValueStore& store_;
    Scope scope_;
    std::shared_ptr<AssetPack> pack_;
    Playback playback_;
    bool done_ = false;
    bool passed_ = false;
};

}  // namespace engine
