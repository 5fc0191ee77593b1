/*
 * Reads a JSON object that maps pack names to arrays of file entries and turns it into a checked
 * AssetList. load() fetches the text and parse() validates it entry by entry, throwing AssetError
 * at the first fault, so a caller gets a complete list or none. Lookups then work on the parsed
 * map without touching the disk.
 */
#include "engine/services/AssetList.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/services/AssetError.h"
#include "engine/services/Json.h"

namespace engine {

namespace {

// Upper-case digits are refused, so digests have one spelling and can be compared as plain
// strings.
bool isMd5(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// A listed name must stay inside its pack folder and name a file.
bool safeName(const std::string& name) {
    // The trailing slash needs its own test: std::getline yields no empty last part for "a/", so
    // the loop below would accept it.
    if (name.empty() || name.front() == '/' || name.back() == '/' || name.find('\\') != std::string::npos)
        return false;
    std::istringstream parts(name);
    std::string part;
    // Refuses "a//b", "./a" and "a/../b", while "a/b.png" passes.
    while (std::getline(parts, part, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

}  // namespace

AssetList AssetList::load(const std::string& folder) {
    const std::string path = folder + "/asset-list.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetError("Missing asset list " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), path, folder);
}

// The folder is stored for folder() and not looked at here; the source only labels errors.
AssetList AssetList::parse(const std::string& text, const std::string& source, const std::string& folder) {
    nlohmann::json doc;
    try {
        doc = Json::parse(text, "asset list " + source);
    } catch (const std::runtime_error& e) {
        // Parse failures are rethrown as AssetError so that callers have one type to catch for a
        // bad list.
        throw AssetError(e.what());
    }
    if (!doc.is_object()) throw AssetError("asset list " + source + ": expected an object of packs");
    AssetList list;
    list.folder_ = folder;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string where = "asset list " + source + ", pack \"" + it.key() + "\"";
        if (!it.value().is_array()) throw AssetError(where + ": expected an array of files");
        // Creates the entry even for an empty array, so such a pack exists and files() returns an
        // empty vector instead of throwing.
        auto& files = list.packs_[it.key()];
        for (const auto& f : it.value()) {
            if (!f.is_object() || !f.contains("name") || !f["name"].is_string())
                throw AssetError(where + ": a file without a name");
            File file;
            file.name = f["name"].get<std::string>();
            if (!safeName(file.name)) throw AssetError(where + ": bad file name \"" + file.name + "\"");
            // The contains() test must come first, because operator[] on a const JSON object
            // requires the key to exist. A fraction such as 1.5 and a negative count are both
            // refused.
            if (!f.contains("bytes") || !f["bytes"].is_number_integer() || f["bytes"].get<std::int64_t>() < 0)
                throw AssetError(where + ", file \"" + file.name + "\": bytes must be a whole number");
            file.bytes = f["bytes"].get<std::int64_t>();
            if (!f.contains("md5") || !f["md5"].is_string() || !isMd5(f["md5"].get<std::string>()))
                throw AssetError(where + ", file \"" + file.name + "\": md5 must be 32 lower-case hex digits");
            file.md5 = f["md5"].get<std::string>();
            files.push_back(std::move(file));
        }
    }
    return list;
}

// Goes up two levels from the running binary: /x/bin/game gives /x/assets. If the link cannot be
// read, the result is relative to the working directory.
std::string AssetList::defaultFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "assets";
    return (exe.parent_path().parent_path() / "assets").string();
}

const std::vector<AssetList::File>& AssetList::files(const std::string& pack) const {
    auto it = packs_.find(pack);
    if (it == packs_.end()) throw AssetError("Missing asset pack: \"" + pack + "\"");
    return it->second;
}

std::vector<std::string> AssetList::packNames() const {
    std::vector<std::string> out;
    // Names come out in the map's sorted order, not in the order of the JSON text.
    for (auto& [name, files] : packs_) out.push_back(name);
    return out;
}

}  // namespace engine
