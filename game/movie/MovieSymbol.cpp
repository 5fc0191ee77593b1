/*
 * Stores a sheet's frame lists and records, and makes players and images from them. The parser
 * fills it through set and addImage; later get wraps a stored list in a new FrameSheet, and
 * getImage wraps a record in a new TextureImage. animOrder runs beside animMap because the map
 * sorts by name, and its positions serve as animation ids.
 */
#include "game/movie/MovieSymbol.h"

#include <algorithm>
#include <stdexcept>

#include "game/movie/TextureImage.h"

void MovieSymbol::set(const std::string& animName, std::shared_ptr<FrameList> frames) {
    if (!frames) frames = std::make_shared<FrameList>();
    // Must run before the assignment below, which would insert the name and hide that it is new.
    if (animMap.find(animName) == animMap.end()) animOrder.push_back(animName);
    animMap[animName] = std::move(frames);
}

void MovieSymbol::addImage(const std::string& key, std::shared_ptr<ItemSymbol> record) {
    items[key] = std::move(record);
}

bool MovieSymbol::hasAnimation(const std::string& animName) const { return animMap.count(animName) != 0; }

int MovieSymbol::animId(const std::string& animName) const {
    auto it = std::find(animOrder.begin(), animOrder.end(), animName);
    return it == animOrder.end() ? -1 : static_cast<int>(it - animOrder.begin());
}

std::shared_ptr<FrameSheet> MovieSymbol::get(const std::string& animName) const {
    auto it = animMap.find(animName);
    if (it == animMap.end()) throw std::runtime_error("Missing Action name=[" + animName + "]");
    auto sheet = std::make_shared<FrameSheet>(animName, it->second);
    // SheetSprite combines this id with the frame index to find frame scripts.
    sheet->animId = animId(animName);
    return sheet;
}

std::shared_ptr<FrameSheet> MovieSymbol::get_firstSheet() const {
    if (animOrder.empty()) throw std::runtime_error("sprite sheet \"" + sheetName + "\" has no animation");
    return get(animOrder.front());
}

std::shared_ptr<ItemSymbol> MovieSymbol::findImage(const std::string& key) const {
    auto it = items.find(key);
    return it == items.end() ? nullptr : it->second;
}

std::unique_ptr<TextureImage> MovieSymbol::getImage(const std::string& key) const {
    auto record = findImage(key);
    if (!record) return nullptr;
    return std::make_unique<TextureImage>(std::move(record));
}
