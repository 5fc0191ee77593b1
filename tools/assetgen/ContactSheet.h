#pragma once
#include <filesystem>
#include <string>

// Lays out, from the written packs, the first frame of every animation of every sheet (and
// the first pictures of the image-only sheets) with the sheet's name, for a person to look at.
class ContactSheet {
public:
    static void write(const std::filesystem::path& assetDir, const std::filesystem::path& out,
                      const std::string& fontPath, const std::string& onlyPack = "");
    // Every picture of a folder (but `out` itself), by name, scaled to a cell with its name under it.
    static void writeFolder(const std::filesystem::path& folder, const std::filesystem::path& out,
                            const std::string& fontPath);
};
