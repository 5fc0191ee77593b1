/*
 * Tries the store, the asset list, the loader and the audio in turn, and reports through done and
 * passed. start handles the store and the list itself, then hands the pack to the loader, whose
 * callbacks bring the result to finish. Until finish has run, done is false and passed means
 * nothing.
 */
#include "engine/services/ServicesCheck.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/services/AssetList.h"
#include "engine/services/Audio.h"
#include "engine/services/Json.h"
#include "engine/services/Loader.h"

namespace engine {

void ServicesCheck::finish(bool ok, const std::string& line) {
    done_ = true;
    passed_ = ok;
    if (ok)
        logInfo("services check: " + line);
    else
        logError("services check failed: " + line);
}

void ServicesCheck::start() {
    // Whole milliseconds, 1234.7 becoming 1234, so the equality test below involves no fraction.
    const double now = std::floor(App::instance().clock().nowMs());
    store_.set("lastRunMs", Json::number(now));
    if (!store_.flush() || store_.get("lastRunMs") != Json::number(now)) return finish(false, "the store did not keep a value");

    AssetList list;
    try {
        list = AssetList::load(folder_);
    } catch (const std::exception& e) {
        return finish(false, e.what());
    }
    const auto packs = list.packNames();
    if (packs.empty()) return finish(false, "the asset list in " + folder_ + " has no packs");
    // The common pack carries a sound as well as pictures and files.
    const std::string pack = list.hasPack("common") ? "common" : packs.front();
    const Manifest manifest = Manifest::fromPack(list, pack);
    std::string sound;
    // Stays empty when the pack has no sound; the check then passes without playing.
    for (const auto& e : manifest.entries())
        if (isSound(e.kind) && sound.empty()) sound = e.name;

    Loader::Callbacks cb;
    cb.error = [this](const std::string& asset, const std::string& message) {
        finish(false, "asset \"" + asset + "\": " + message);
    };
    // `sound` is captured by copy because it is local to start, while `this` must still exist when
    // the callback runs.
    cb.complete = [this, sound](std::shared_ptr<AssetPack> loaded) {
        pack_ = std::move(loaded);
        std::string line = "pack \"" + pack_->name() + "\" loaded with " + std::to_string(pack_->size()) + " assets";
        if (!sound.empty()) {
            playback_ = Audio::instance().play(pack_->getSound(sound));
            // A sound that does not start is only mentioned in the line; it does not fail the
            // check.
            line += ", sound \"" + sound + "\" " + (playback_ ? "started" : "did not start");
        }
        finish(true, line + ", store written and read back");
    };
    Loader(folder_).load(scope_, manifest, std::move(cb));
}

}  // namespace engine
