/*
 * Steps a private position through a frame list shared with other players, and draws the frame
 * found there.
 */
#include "game/movie/FrameSheet.h"

#include <algorithm>

FrameSheet::FrameSheet(std::string n, std::shared_ptr<const FrameList> frames)
    : name(std::move(n)), itemArr(frames ? std::move(frames) : std::make_shared<const FrameList>()) {
    totalFrames = static_cast<int>(itemArr->size());
}

void FrameSheet::restart() { index = 0; }

void FrameSheet::nextFrame() {
    index = totalFrames > 0 ? (index + 1) % totalFrames : 0;
    // A single-frame animation wraps, and so sets looped, on every step.
    looped = index == 0;
}

void FrameSheet::gotoFrame(int n) {
    // The second modulo handles negatives: with 5 frames, -1 gives 4. The looped flag is left
    // alone.
    index = totalFrames > 0 ? (n % totalFrames + totalFrames) % totalFrames : 0;
}

int FrameSheet::get_width() const {
    int w = 0;
    for (auto& r : *itemArr)
        if (r) w = std::max(w, r->width);
    return w;
}

int FrameSheet::get_height() const {
    int h = 0;
    for (auto& r : *itemArr)
        if (r) h = std::max(h, r->height);
    return h;
}

const std::shared_ptr<ItemSymbol>& FrameSheet::current() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::shared_ptr<ItemSymbol> none;
    if (index < 0 || index >= static_cast<int>(itemArr->size())) return none;
    return (*itemArr)[static_cast<std::size_t>(index)];
}

void FrameSheet::draw(engine::Graphics& g) const {
    if (auto& r = current()) r->draw(g);
}
