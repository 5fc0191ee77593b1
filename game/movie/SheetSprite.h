#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Signal.h"
#include "engine/core/Sprite.h"
#include "engine/services/AssetPack.h"
#include "game/movie/FrameSheet.h"
#include "game/movie/MovieSymbol.h"
#include "game/movie/TextureImage.h"

// Plays the animations of one sprite sheet: a loop animation that repeats,
// one-shot animations that hand back to it, frame scripts and onComplete at
// every wrap. Also serves the sheet's frames (or the pack's plain images) as
// images and textures.
class SheetSprite : public engine::Sprite {
public:
    using FrameScript = std::function<void(int)>;

    SheetSprite(std::shared_ptr<MovieSymbol> symbol, std::shared_ptr<engine::AssetPack> pack);

    // Plays the animation once, then the loop animation resumes at frame 0.
    // Throws "Missing Action" for an animation the sheet lacks.
    void play(const std::string& name, bool restart = true);
    // Makes the animation the loop animation and plays it.
    void loop(const std::string& name, bool restart = false);
    void pause(bool flag = true);
    // Shows frame k modulo the frame count; no script, no onComplete.
    void gotoFrame(int k);
    // This sprite's rate only; 0 stops the frame advance.
    void set_frameRate(double fps);
    // Null removes the script of that frame. An animation the sheet lacks
    // never plays, so its scripts are not kept.
    void addFrameScript(const std::string& animName, int frame, FrameScript fn);
    // The key of a frame script: the animation's place in the sheet and the frame.
    static std::uint64_t frameKey(int animId, int frame) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(animId)) << 32) | static_cast<std::uint32_t>(frame);
    }

    // The sheet's frame with the key, else the pack's image of that name
    // (AssetError naming the key when neither exists).
    std::unique_ptr<TextureImage> getImage(const std::string& key) const;
    std::shared_ptr<engine::Texture> getTexture(const std::string& key) const;

    int get_curFrame() const { return movie->index; }
    const std::string& get_curAnimName() const { return movie->name; }

    float naturalWidth() const override { return static_cast<float>(movie->get_width()); }
    float naturalHeight() const override { return static_cast<float>(movie->get_height()); }
    void draw(engine::Graphics& g) override;
    bool pictureBounds(engine::Rect& out) const override;
    void drawPicture(engine::Graphics& g) override;
    // The frame shown changes only here, and says so.
    bool keepsPicture() const override { return true; }
    void onUpdate(double dt) override;

    std::shared_ptr<MovieSymbol> symbol;
    std::shared_ptr<engine::AssetPack> pack;
    std::shared_ptr<FrameSheet> movie;
    std::shared_ptr<FrameSheet> loopMovie;
    double frameRate = 25;
    double frameTime = 1.0 / 25;
    double totalTime = 0;
    bool paused = false;
    // Keyed by frameKey.
    std::unordered_map<std::uint64_t, FrameScript> funcMap;
    engine::Signal<> onComplete;
};
