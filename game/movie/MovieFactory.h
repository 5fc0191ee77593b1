#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/services/AssetPack.h"
#include "game/movie/MovieSymbol.h"

class SheetSprite;

// Reads the sprite sheets of one asset pack: the text file "<name>.xml" and
// the image "<name>". Each sheet is parsed once; every request gets a new sprite.
class MovieFactory {
public:
    explicit MovieFactory(std::shared_ptr<engine::AssetPack> pack);

    // A new sprite over the sheet, playing its first animation. Throws the
    // pack's AssetError for a missing descriptor or atlas, std::runtime_error
    // naming the sheet for unreadable XML or a sheet without any animation.
    std::unique_ptr<SheetSprite> getMovie(const std::string& name);
    // The parsed sheet (parsed and cached on first request).
    std::shared_ptr<MovieSymbol> getSymbol(const std::string& name);

    // Parses one descriptor over its atlas; sheetName is used in errors.
    static std::shared_ptr<MovieSymbol> parse(const std::string& sheetName, const std::string& xml,
                                              std::shared_ptr<engine::Texture> atlas);

    std::shared_ptr<engine::AssetPack> assetPack;
    std::map<std::string, std::shared_ptr<MovieSymbol>> movies;
};
