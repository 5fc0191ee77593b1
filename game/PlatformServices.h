#pragma once

namespace engine {
class KeyValueStore;
class Analytics;
class UtilsExtension;
}  // namespace engine

// The platform services the save and the game-server client stand on.
// Without a store and analytics the context has no save, login or stamina counter.
struct PlatformServices {
    engine::KeyValueStore* store = nullptr;
    engine::Analytics* analytics = nullptr;
    engine::UtilsExtension* native = nullptr;  // the device id of the login
};
