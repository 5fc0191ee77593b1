#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The generated list of every file of every pack with its size and MD5 digest.
class AssetList {
public:
    struct Entry {
        std::string name;  // path below the pack, "/" separated
        uint64_t bytes = 0;
        std::string md5;
    };
    static const std::vector<std::string>& packNames();
    static std::string md5Hex(const std::filesystem::path& file);
    static std::vector<Entry> scan(const std::filesystem::path& packDir);
    // Writes assetDir/asset-list.json from the pack folders under assetDir.
    static void write(const std::filesystem::path& assetDir);
};
