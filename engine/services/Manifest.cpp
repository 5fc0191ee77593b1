/*
 * Turns the listed files of a pack into manifest entries, each with an address that carries the
 * file's digest, and recovers the file path from such an address.
 */
#include "engine/services/Manifest.h"

namespace engine {

Manifest Manifest::fromPack(const AssetList& list, const std::string& pack) {
    Manifest m(pack);
    m.addPack(list, pack);
    return m;
}

Manifest::Entry Manifest::entryFor(const std::string& pack, const AssetList::File& file) {
    Entry e;
    e.name = assetNameOf(file.name);
    e.address = pack + "/" + file.name + "?v=" + file.md5;
    e.bytes = file.bytes;
    e.kind = inferKind(file.name);
    return e;
}

void Manifest::addPack(const AssetList& list, const std::string& pack, const std::string& prefix) {
    for (const auto& file : list.files(pack))
        if (file.name.compare(0, prefix.size(), prefix) == 0) add(entryFor(pack, file));
}

std::string Manifest::pathOf(const std::string& address) {
    // "ui/a.png?v=12" gives "ui/a.png"; without a "?", find returns npos and the whole address is
    // kept.
    return address.substr(0, address.find('?'));
}

}  // namespace engine
