/*
 * Walks the pack folders, digests each regular file and writes the results as one JSON object
 * keyed by pack name. write() drives it: for each name from packNames() it calls scan(), which
 * calls md5Hex() per file.
 */
#include "tools/assetgen/AssetList.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

const std::vector<std::string>& AssetList::packNames() {
    static const std::vector<std::string> names = {"bootstrap", "menu",    "common",  "battle",  "map",
                                                   "soldier",   "effect",  "weapon1", "weapon2", "weapon3"};
    return names;
}

std::string AssetList::md5Hex(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr);
    // The last block usually falls short and fails the read, so the loop also goes by gcount:
    // 100000 bytes come as 65536, then 34464, then 0, which ends it.
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) EVP_DigestUpdate(ctx.get(), buf, size_t(in.gcount()));
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx.get(), md, &len);
    static const char* hex = "0123456789abcdef";
    std::string s;
    // High half first, two digits per byte, so 0x0f gives "0f" and the 16 bytes of an MD5 give 32
    // characters.
    for (unsigned i = 0; i < len; ++i) {
        s += hex[md[i] >> 4];
        s += hex[md[i] & 15];
    }
    return s;
}

std::vector<AssetList::Entry> AssetList::scan(const std::filesystem::path& packDir) {
    std::vector<Entry> out;
    // A pack without a folder becomes an empty array in the list instead of an exception from the
    // iterator.
    if (!std::filesystem::is_directory(packDir)) return out;
    for (auto& e : std::filesystem::recursive_directory_iterator(packDir)) {
        if (!e.is_regular_file()) continue;
        Entry en;
        en.name = std::filesystem::relative(e.path(), packDir).generic_string();
        en.bytes = uint64_t(e.file_size());
        en.md5 = md5Hex(e.path());
        out.push_back(en);
    }
    // Directory order is unspecified; sorting keeps the list the same for the same files.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return out;
}

void AssetList::write(const std::filesystem::path& assetDir) {
    nlohmann::json j = nlohmann::json::object();
    for (auto& pack : packNames()) {
        nlohmann::json arr = nlohmann::json::array();
        for (auto& e : scan(assetDir / pack)) arr.push_back({{"name", e.name}, {"bytes", e.bytes}, {"md5", e.md5}});
        j[pack] = arr;
    }
    std::ofstream f(assetDir / "asset-list.json", std::ios::binary);
    f << j.dump(1) << "\n";
    // A failed open is caught here too, as such a stream stays failed through the write.
    if (!f) throw std::runtime_error("cannot write the asset list");
}
