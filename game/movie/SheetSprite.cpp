/*
 * Advances a sheet's animations in time and hands one-shots back to the loop animation. play
 * changes only movie, loop changes loopMovie as well, and onUpdate steps movie, putting loopMovie
 * in its place at every wrap. Each of these ends in pictureChanged when the frame may differ,
 * which the sprite owes because keepsPicture is true.
 */
#include "game/movie/SheetSprite.h"

#include <cmath>
#include <stdexcept>

#include "engine/services/AssetError.h"

SheetSprite::SheetSprite(std::shared_ptr<MovieSymbol> sym, std::shared_ptr<engine::AssetPack> assets)
    : symbol(std::move(sym)), pack(std::move(assets)) {
    if (!symbol) throw std::invalid_argument("SheetSprite needs a parsed sheet");
    const double rate = symbol->frameRate;
    // Only a sheet's own 0 or NaN becomes 25; a later set_frameRate(0) makes frameTime infinite,
    // which stops the advance.
    set_frameRate(std::isnan(rate) || rate == 0 ? 25 : rate);
    movie = symbol->get_firstSheet();
    loopMovie = movie;
}

void SheetSprite::play(const std::string& name, bool restart) {
    // A matching name keeps the player, so with restart false it carries on from its present
    // frame.
    if (movie->name != name) movie = symbol->get(name);
    if (restart) movie->restart();
    pictureChanged();
}

void SheetSprite::loop(const std::string& name, bool restart) {
    if (loopMovie->name != name) {
        // An unknown name throws here, before either player has changed.
        auto next = symbol->get(name);
        loopMovie = std::move(next);
    }
    play(name, restart);
}

void SheetSprite::pause(bool flag) { paused = flag; }

void SheetSprite::gotoFrame(int k) {
    movie->gotoFrame(k);
    pictureChanged();
}

void SheetSprite::set_frameRate(double fps) {
    frameRate = fps;
    frameTime = 1.0 / fps;
}

void SheetSprite::addFrameScript(const std::string& animName, int frame, FrameScript fn) {
    const int id = symbol->animId(animName);
    if (id < 0) return;
    const std::uint64_t key = frameKey(id, frame);
    if (fn)
        funcMap[key] = std::move(fn);
    else
        funcMap.erase(key);
}

std::unique_ptr<TextureImage> SheetSprite::getImage(const std::string& key) const {
    if (auto image = symbol->getImage(key)) return image;
    if (!pack) throw engine::AssetError("no frame or image \"" + key + "\" in sheet \"" + symbol->sheetName + "\"");
    return std::make_unique<TextureImage>(ItemSymbol::cover(key, pack->getTexture(key)));
}

std::shared_ptr<engine::Texture> SheetSprite::getTexture(const std::string& key) const {
    if (auto record = symbol->findImage(key)) return record->getSubTexture();
    if (!pack) throw engine::AssetError("no frame or image \"" + key + "\" in sheet \"" + symbol->sheetName + "\"");
    return pack->getTexture(key);
}

void SheetSprite::draw(engine::Graphics& g) { movie->draw(g); }

void SheetSprite::drawPicture(engine::Graphics& g) {
    if (const auto& frame = movie->current()) frame->drawShown(g);
}

bool SheetSprite::pictureBounds(engine::Rect& out) const {
    const auto& frame = movie->current();
    if (!frame) return false;
    out = frame->bounds();
    return true;
}

void SheetSprite::onUpdate(double dt) {
    Sprite::onUpdate(dt);
    if (paused) return;
    totalTime += dt;
    if (!(totalTime > frameTime)) return;
    // A tick moves one frame at most: at frameTime 0.04 a total of 0.10 steps once and keeps 0.02,
    // dropping the other whole frame.
    totalTime = std::fmod(totalTime, frameTime);
    if (!funcMap.empty()) {
        // The script belongs to the frame being left and runs before the step, at the end of that
        // frame's time.
        auto it = funcMap.find(frameKey(movie->animId, movie->index));
        if (it != funcMap.end()) {
            FrameScript fn = it->second;  // the script may replace itself
            fn(movie->index);
        }
    }
    movie->nextFrame();
    if (movie->looped) {
        movie = loopMovie;
        movie->restart();
    }
    pictureChanged();
    // Emitted last, so a listener that calls play is not overruled by the handover to loopMovie.
    if (movie->index == 0) onComplete.emit();
}
