// assetgen: writes the ten asset packs of the game and the asset list.
//   assetgen --source ROOT --out ASSETDIR [--font CJK.ttc]
//   assetgen --out ASSETDIR --contact-sheet OUT.png [--pack NAME]   (after a generating run)
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "tools/assetgen/AssetList.h"
#include "tools/assetgen/ContactSheet.h"
#include "tools/assetgen/PackWriter.h"
#include "tools/assetgen/TextCollector.h"

namespace fs = std::filesystem;

namespace {
std::string findFont(const std::string& given) {
    if (!given.empty()) return given;
    const char* debian = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    if (fs::exists(debian)) return debian;
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen("fc-match -f '%{file}' 'WenQuanYi Micro Hei'", "r"), pclose);
    std::string path;
    if (p) {
        char buf[512];
        while (fgets(buf, sizeof buf, p.get())) path += buf;
    }
    if (path.empty() || !fs::exists(path)) throw std::runtime_error("no CJK font found: install fonts-wqy-microhei");
    return path;
}

int usage() {
    std::cerr << "usage: assetgen --source ROOT --out ASSETDIR [--font FILE]\n"
                 "       assetgen --out ASSETDIR --contact-sheet OUT.png [--pack NAME] [--font FILE]\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string source, out, font, contact, onlyPack;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--source") source = next();
        else if (a == "--out") out = next();
        else if (a == "--font") font = next();
        else if (a == "--contact-sheet") contact = next();
        else if (a == "--pack") onlyPack = next();
        else return usage();
    }
    if (out.empty() || (source.empty() && contact.empty())) return usage();
    try {
        font = findFont(font);
        if (!contact.empty() && source.empty()) {
            ContactSheet::write(out, contact, font, onlyPack);
            return 0;
        }
        TextCollector text;
        text.addAsciiPrintable();
        text.addGameTexts();
        text.addTables(fs::path(source) / "assets/common/cfg");
        text.addSources(fs::path(source) / "game");
        TextPainter painter(font);
        PackWriter packs(out, source, painter, text.chars());
        packs.writeAll();
        for (auto& w : packs.checkTables()) std::cerr << "assetgen: " << w << "\n";
        AssetList::write(out);
        if (!contact.empty()) ContactSheet::write(out, contact, font, onlyPack);
    } catch (const std::exception& e) {
        std::cerr << "assetgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
