#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Scope.h"
#include "engine/services/AssetPack.h"
#include "engine/services/Manifest.h"

namespace engine {

// Loads a manifest into a new pack over the next turns of the app's loop.
// Progress counts bytes (the listed sizes); entries that share an asset name
// are loaded once and counted once. A turn takes entries until their work
// (a picture's decoded pixels, another file's bytes) reaches kWorkPerTurn,
// and decodes its pictures on several threads. Completion and progress always come on
// later turns, never inside load(). A file that fails is reported to `error`
// with its name, the rest still loads, and the pack is then not completed.
class Loader {
public:
    struct Callbacks {
        std::function<void(std::int64_t loaded, std::int64_t total)> progress;
        std::function<void(std::shared_ptr<AssetPack> pack)> complete;
        std::function<void(const std::string& asset, const std::string& message)> error;
    };

    // `folder` is where the manifest's base folder ("assets") lies.
    explicit Loader(std::string folder) : folder_(std::move(folder)) {}

    // Nothing is delivered once owner is cut (and the half-loaded pack is dropped).
    void load(Scope& owner, const Manifest& manifest, Callbacks callbacks) const;

    // Work taken per turn before the next progress report (at least one file):
    // 16 Mpixel of pictures, so the menu pack loads in one turn and a battle
    // in two, each turn a frame of the loading screen.
    static constexpr std::int64_t kWorkPerTurn = 64 << 20;

private:
    std::string folder_;
};

}  // namespace engine
