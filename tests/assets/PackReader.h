#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Reads the generated packs the way the game does: sheet descriptors grouped into animations
// by folder and file order, bitmap-font descriptors, and the asset list.
class PackReader {
public:
    struct Frame {
        std::string key;
        int x = 0, y = 0, w = 0, h = 0, oX = 0, oY = 0, oW = 0, oH = 0;
        bool rotated = false;
    };
    struct Sheet {
        std::vector<std::string> animOrder;  // first registration order
        std::map<std::string, std::vector<Frame>> anims;
        std::map<std::string, Frame> frames;  // by key
        int anchorX = 0, anchorY = 0;
        int atlasW = 0, atlasH = 0;
    };
    struct Font {
        std::set<char32_t> chars;
        int pageW = 0, pageH = 0;
        std::string pageFile;
        bool glyphsInsidePage = true;
    };

    explicit PackReader(std::filesystem::path assetDir) : dir_(std::move(assetDir)) {}

    Sheet sheet(const std::string& pack, const std::string& name) const;  // throws when missing or broken
    Font font(const std::string& pack, const std::string& fntPath) const;
    // A file of the pack whose asset name (path less its last extension) is the given one.
    std::optional<std::string> fileForAsset(const std::string& pack, const std::string& asset) const;
    const std::filesystem::path& dir() const { return dir_; }

    static std::pair<int, int> pngSize(const std::filesystem::path& png);
    static std::string md5Hex(const std::filesystem::path& file);
    static std::set<char32_t> utf8Chars(const std::string& s);

private:
    std::filesystem::path dir_;
};
