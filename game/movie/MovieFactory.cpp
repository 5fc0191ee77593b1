/*
 * Turns an XML sheet descriptor and its atlas into a MovieSymbol and hands out sprites over it.
 * getMovie goes through getSymbol, which looks in the movies map first and otherwise loads both
 * assets and calls parse. parse walks the frame elements in document order, builds one ItemSymbol
 * for each and files it twice: in the current folder's list and in the symbol's key map. Sprites
 * made from one sheet share the parsed symbol, so it must not be changed for the sake of a single
 * sprite.
 */
#include "game/movie/MovieFactory.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>
#include <string_view>

#include "engine/core/Log.h"
#include "game/movie/SheetSprite.h"
#include "game/util/Utils.h"

namespace {

// An absent attribute gives 0, so a sheet without anchorX has its anchor at 0.
int intAttr(const pugi::xml_node& node, const char* name) {
    pugi::xml_attribute a = node.attribute(name);
    return a ? Utils::parseInt(a.value()) : 0;
}

// A real attribute; absent, unreadable or 0 gives the fallback.
double realAttr(const pugi::xml_node& node, const char* name, double fallback) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) return fallback;
    const double v = Utils::realReading(a.value());
    // NaN compares unequal to 0, so it needs its own test. frameRate="0" therefore ends as 25.
    return std::isnan(v) || v == 0 ? fallback : v;
}

// The leading integer of a coordinate; blank reads as absent (0), and a
// text with no leading integer at all is no coordinate.
std::optional<int> coordinateReading(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return 0;
    const double v = Utils::integerReading(text);
    if (std::isnan(v)) return std::nullopt;
    return Utils::toInt(v);
}

// Edges may touch: x 100 with w 28 fits an atlas 128 wide, while w 29 does not.
bool insideAtlas(long x, long y, long w, long h, const engine::Texture& atlas) {
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= atlas.width() && y + h <= atlas.height();
}

// The folder part up to the last slash: "hero/run/01.png" gives "hero/run", and a path without a
// slash gives an empty name.
std::string animationName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Cuts at the last dot, so "run/01.png" becomes "run/01". A path whose only dot is its first
// character is kept whole.
std::string frameKey(const std::string& path) {
    const auto dot = path.rfind('.');
    return dot == std::string::npos || dot == 0 ? path : path.substr(0, dot);
}

}  // namespace

MovieFactory::MovieFactory(std::shared_ptr<engine::AssetPack> pack) : assetPack(std::move(pack)) {
    if (!assetPack) throw std::invalid_argument("MovieFactory needs an asset pack");
}

std::shared_ptr<MovieSymbol> MovieFactory::getSymbol(const std::string& name) {
    auto it = movies.find(name);
    if (it != movies.end()) return it->second;
    const std::string& xml = assetPack->getFile(name + ".xml");
    auto atlas = assetPack->getTexture(name);
    auto symbol = parse(name, xml, std::move(atlas));
    // Stored only after parse returns, so a sheet that fails to load or parse leaves no entry and
    // is tried again on the next request.
    movies[name] = symbol;
    return symbol;
}

std::unique_ptr<SheetSprite> MovieFactory::getMovie(const std::string& name) {
    auto symbol = getSymbol(name);
    // Checked here because the SheetSprite constructor needs a first animation; this message also
    // names the pack.
    if (symbol->animationCount() == 0)
        throw std::runtime_error("sprite sheet \"" + name + "\" of pack \"" + assetPack->name() +
                                 "\" has no animation (no frame lies in a folder)");
    return std::make_unique<SheetSprite>(std::move(symbol), assetPack);
}

std::shared_ptr<MovieSymbol> MovieFactory::parse(const std::string& sheetName, const std::string& xml,
                                                 std::shared_ptr<engine::Texture> atlas) {
    pugi::xml_document doc;
    pugi::xml_parse_result ok = doc.load_buffer(xml.data(), xml.size());
    if (!ok)
        throw std::runtime_error("sprite sheet \"" + sheetName + ".xml\": " + ok.description() + " at offset " +
                                 std::to_string(ok.offset));
    pugi::xml_node root = doc.document_element();
    if (!root) throw std::runtime_error("sprite sheet \"" + sheetName + ".xml\" has no root element");

    auto symbol = std::make_shared<MovieSymbol>(sheetName);
    const int anchorX = intAttr(root, "anchorX");
    const int anchorY = intAttr(root, "anchorY");
    const double frameRate = realAttr(root, "frameRate", 25);
    const double scale = realAttr(root, "scale", 1);

    // Consecutive frames of one folder form one animation; the frames before
    // the first folder go to a list registered under no name.
    std::string current;
    auto list = std::make_shared<FrameList>();
    int index = 0;
    for (pugi::xml_node frame = root.first_child(); frame; frame = frame.next_sibling()) {
        if (frame.type() != pugi::node_element) continue;
        pugi::xml_attribute n = frame.attribute("n");
        if (!n)
            throw std::runtime_error("sprite sheet \"" + sheetName + ".xml\": frame " + std::to_string(index) +
                                     " has no n attribute");
        // Counted after the check above, so the error gives the element's position from 0.
        ++index;
        const std::string path = n.value();
        const std::string anim = animationName(path);
        // A change of folder starts a new list. set receives it while it is still empty, and the
        // frames pushed below reach the symbol through the shared pointer. Paths a/1, b/1, a/2
        // open three lists; the third replaces the first, which leaves only a/2 in animation a.
        if (anim != current) {
            current = anim;
            list = std::make_shared<FrameList>();
            symbol->set(current, list);
        }
        // pugixml reads an absent attribute as empty text, so a frame without r is upright.
        const bool rotated = std::string(frame.attribute("r").value()) == "y";
        auto coordinate = [&](const char* attr) {
            pugi::xml_attribute a = frame.attribute(attr);
            if (!a) return 0;
            const std::optional<int> v = coordinateReading(a.value());
            if (!v)
                throw std::runtime_error("sprite sheet \"" + sheetName + ".xml\": frame \"" + path + "\" has " +
                                         attr + "=\"" + engine::excerpt(a.value()) + "\", not a number");
            return *v;
        };
        const int x = coordinate("x"), y = coordinate("y"), w = coordinate("w"), h = coordinate("h");
        // w and h are the stored sizes, so a turned frame needs no swap here. Without an atlas the
        // check is skipped.
        if (atlas && !insideAtlas(x, y, w, h, *atlas))
            throw std::runtime_error("sprite sheet \"" + sheetName + ".xml\": frame \"" + path + "\" at " +
                                     std::to_string(x) + "," + std::to_string(y) + " of " + std::to_string(w) + "x" +
                                     std::to_string(h) + " lies outside its " + std::to_string(atlas->width()) +
                                     "x" + std::to_string(atlas->height()) + " atlas");
        auto record = std::make_shared<ItemSymbol>(frameKey(path), atlas, x, y, w, h, rotated);
        record->setOffset(coordinate("oX"), coordinate("oY"), anchorX, anchorY, coordinate("oW"), coordinate("oH"),
                          scale);
        list->push_back(record);
        // The key keeps its folder, so equal file names in two folders stay apart. With a repeated
        // key the lists keep both records, but a lookup finds the last.
        symbol->addImage(record->name, record);
    }
    symbol->frameRate = frameRate;
    return symbol;
}
