#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

// The asset list generated with the packs: for every pack, each file's name
// below the pack folder, its byte size and its MD5 digest.
class AssetList {
public:
    struct File {
        std::string name;
        std::int64_t bytes = 0;
        std::string md5;
    };

    // Reads FOLDER/asset-list.json; throws AssetError naming the file and the fault.
    static AssetList load(const std::string& folder);
    // Parses the list's text; `source` names it in errors.
    static AssetList parse(const std::string& text, const std::string& source, const std::string& folder);
    // The folder `assets` beside the binary's folder (<build>/assets for <build>/bin/sanguo-gates).
    static std::string defaultFolder();

    // The files of a pack, in list order; throws AssetError "Missing asset pack" naming it.
    const std::vector<File>& files(const std::string& pack) const;
    bool hasPack(const std::string& pack) const { return packs_.count(pack) != 0; }
    std::vector<std::string> packNames() const;
    // Where the pack folders are.
    const std::string& folder() const { return folder_; }

private:
    std::map<std::string, std::vector<File>> packs_;
    std::string folder_;
};

}  // namespace engine
