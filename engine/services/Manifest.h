#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/services/AssetKind.h"
#include "engine/services/AssetList.h"

namespace engine {

// Named files to load into one pack. Addresses are relative to the base
// folder ("assets"): pack, "/", file name, "?v=" and the file's digest.
class Manifest {
public:
    struct Entry {
        std::string name;     // asset name
        std::string address;  // "P/file?v=md5"
        std::int64_t bytes = 0;
        AssetKind kind = AssetKind::Data;
    };

    explicit Manifest(std::string label = "manifest", std::string base = "assets")
        : label_(std::move(label)), base_(std::move(base)) {}

    // Every file of a pack; throws AssetError "Missing asset pack" naming it.
    static Manifest fromPack(const AssetList& list, const std::string& pack);
    // The manifest entry for one listed file of pack P.
    static Entry entryFor(const std::string& pack, const AssetList::File& file);

    // Adds the files of a pack whose names begin with prefix (all for ""),
    // in list order; throws AssetError "Missing asset pack" naming it.
    void addPack(const AssetList& list, const std::string& pack, const std::string& prefix = "");
    void add(Entry entry) { entries_.push_back(std::move(entry)); }

    const std::vector<Entry>& entries() const { return entries_; }
    // The label names the loaded pack in errors (the pack name for whole packs).
    const std::string& label() const { return label_; }
    void setLabel(std::string label) { label_ = std::move(label); }
    const std::string& base() const { return base_; }

    // The file path of an address below the base folder (the "?v=" part dropped).
    static std::string pathOf(const std::string& address);

private:
    std::string label_;
    std::string base_;
    std::vector<Entry> entries_;
};

}  // namespace engine
