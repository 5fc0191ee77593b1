/*
 * Holds textures, sounds and text files in three separate maps keyed by asset name. The find
 * methods return null for an absent name, and the get methods build on them but throw through
 * missing(). After release() the maps stay empty, because the add methods then ignore what they
 * are given.
 */
#include "engine/services/AssetPack.h"

#include "engine/services/AssetError.h"

namespace engine {

void AssetPack::missing(const char* what, const std::string& asset) const {
    // The "(released)" suffix tells a lookup made too late from a name that was never in the pack.
    throw AssetError(std::string("Missing ") + what + " \"" + asset + "\" in asset pack \"" + name_ + "\"" +
                     (released_ ? " (released)" : ""));
}

std::shared_ptr<Texture> AssetPack::getTexture(const std::string& asset) const {
    auto t = findTexture(asset);
    if (!t) missing("texture", asset);
    return t;
}

std::shared_ptr<Sound> AssetPack::getSound(const std::string& asset) const {
    auto s = findSound(asset);
    if (!s) missing("sound", asset);
    return s;
}

const std::string& AssetPack::getFile(const std::string& asset) const {
    const std::string* f = findFile(asset);
    if (!f) missing("file", asset);
    // missing() never returns, so the pointer is not null here.
    return *f;
}

std::shared_ptr<Texture> AssetPack::findTexture(const std::string& asset) const {
    auto it = textures_.find(asset);
    return it == textures_.end() ? nullptr : it->second;
}

std::shared_ptr<Sound> AssetPack::findSound(const std::string& asset) const {
    auto it = sounds_.find(asset);
    return it == sounds_.end() ? nullptr : it->second;
}

// The pointer leads into the map: release() invalidates it, and adding a file under the same name
// changes the text it shows.
const std::string* AssetPack::findFile(const std::string& asset) const {
    auto it = files_.find(asset);
    return it == files_.end() ? nullptr : &it->second;
}

bool AssetPack::has(const std::string& asset) const {
    return textures_.count(asset) || sounds_.count(asset) || files_.count(asset);
}

void AssetPack::release() {
    // Stays set for good, so an asset that finishes loading after the release is dropped.
    released_ = true;
    textures_.clear();
    sounds_.clear();
    files_.clear();
}

// A second texture under the same name replaces the first.
void AssetPack::addTexture(const std::string& asset, std::shared_ptr<Texture> texture) {
    if (!released_) textures_[asset] = std::move(texture);
}

void AssetPack::addSound(const std::string& asset, std::shared_ptr<Sound> sound) {
    if (!released_) sounds_[asset] = std::move(sound);
}

void AssetPack::addFile(const std::string& asset, std::string text) {
    if (!released_) files_[asset] = std::move(text);
}

}  // namespace engine
