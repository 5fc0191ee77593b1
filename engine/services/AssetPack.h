#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Graphics.h"
#include "engine/services/Sound.h"

namespace engine {

// The loaded assets of one manifest, fetched by asset name. Releasing the
// pack frees its textures and sounds (a running playback keeps its sound
// until it ends); afterwards it answers "missing" for everything.
class AssetPack {
public:
    explicit AssetPack(std::string name) : name_(std::move(name)) {}
    AssetPack(const AssetPack&) = delete;
    AssetPack& operator=(const AssetPack&) = delete;

    const std::string& name() const { return name_; }

    // Throw AssetError naming the asset and the pack when it is missing.
    std::shared_ptr<Texture> getTexture(const std::string& asset) const;
    std::shared_ptr<Sound> getSound(const std::string& asset) const;
    const std::string& getFile(const std::string& asset) const;

    // Null when missing.
    std::shared_ptr<Texture> findTexture(const std::string& asset) const;
    std::shared_ptr<Sound> findSound(const std::string& asset) const;
    const std::string* findFile(const std::string& asset) const;

    bool has(const std::string& asset) const;
    std::size_t size() const { return textures_.size() + sounds_.size() + files_.size(); }

    void release();
    bool released() const { return released_; }

    // Filled by the loader.
    void addTexture(const std::string& asset, std::shared_ptr<Texture> texture);
    void addSound(const std::string& asset, std::shared_ptr<Sound> sound);
    void addFile(const std::string& asset, std::string text);

private:
    [[noreturn]] void missing(const char* what, const std::string& asset) const;

    std::string name_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::map<std::string, std::shared_ptr<Sound>> sounds_;
    std::map<std::string, std::string> files_;
    bool released_ = false;
};

}  // namespace engine
