#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/movie/FrameSheet.h"
#include "game/movie/ItemSymbol.h"

class TextureImage;

// One parsed sprite sheet: its animations in the order first registered and
// every frame record by key.
class MovieSymbol {
public:
    MovieSymbol() = default;
    explicit MovieSymbol(std::string sheetName) : sheetName(std::move(sheetName)) {}

    // Registers an animation, or replaces the list of one registered before
    // (it keeps its first place).
    void set(const std::string& animName, std::shared_ptr<FrameList> frames);
    // A later record with the same key replaces the earlier one.
    void addImage(const std::string& key, std::shared_ptr<ItemSymbol> record);

    // A new player at frame 0 of the named animation; throws std::runtime_error
    // "Missing Action ... name=[animName]" when the sheet lacks it.
    std::shared_ptr<FrameSheet> get(const std::string& animName) const;
    // A new player at frame 0 of the first animation; throws when there is none.
    std::shared_ptr<FrameSheet> get_firstSheet() const;
    bool hasAnimation(const std::string& animName) const;
    // The animation's place in the order first registered, or -1.
    int animId(const std::string& animName) const;
    std::size_t animationCount() const { return animOrder.size(); }

    // Null when no frame has the key.
    std::shared_ptr<ItemSymbol> findImage(const std::string& key) const;
    // A new frame image of the record, or null when no frame has the key.
    std::unique_ptr<TextureImage> getImage(const std::string& key) const;

    std::string sheetName;
    double frameRate = 25;
    std::map<std::string, std::shared_ptr<FrameList>> animMap;
    std::vector<std::string> animOrder;  // names in the order first registered
    std::map<std::string, std::shared_ptr<ItemSymbol>> items;
};
