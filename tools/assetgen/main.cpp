// assetgen: writes the ten asset packs of the game and the asset list.
//   assetgen --source ROOT --out ASSETDIR [--font CJK.ttc] [--chars FILE]
//   assetgen --source ROOT --collect-text FILE   (the characters the fonts need; rewritten only when they change)
//   assetgen --out ASSETDIR --contact-sheet [OUT.png] [--pack NAME]   (after a generating run)
//   assetgen --gallery-sheet FOLDER OUT.png   (the pictures of a folder, named, on one sheet)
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
// Tries three places in order: the path given with --font, the Debian path, then fontconfig. A
// given path is returned as it is, without a look at the disk. Both calls stand inside main's try
// blocks, so the throw ends as a printed message and exit code 1.
std::string findFont(const std::string& given) {
    if (!given.empty()) return given;
    const char* debian = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    if (fs::exists(debian)) return debian;
    // The deleter closes the pipe on each way out, even when the reading throws. When popen fails
    // the pointer is null, the deleter is not run and path stays empty.
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen("fc-match -f '%{file}' 'WenQuanYi Micro Hei'", "r"), pclose);
    std::string path;
    if (p) {
        // fgets takes at most 511 characters at a time, so a longer path is put together from
        // several reads.
        char buf[512];
        while (fgets(buf, sizeof buf, p.get())) path += buf;
    }
    if (path.empty() || !fs::exists(path)) throw std::runtime_error("no CJK font found: install fonts-wqy-microhei");
    return path;
}

// Every character the bitmap fonts must hold.
void collectText(TextCollector& text, const std::string& source) {
    // Serves both --collect-text and a generating run without --chars, so for the same source tree
    // the two work from the same set of characters.
    text.addAsciiPrintable();
    text.addGameTexts();
    text.addTables(fs::path(source) / "assets/common/cfg");
    text.addSources(fs::path(source) / "game");
}

// Returns 2 so that callers can write `return usage()`; work that was started and failed gives 1.
int usage() {
    std::cerr << "usage: assetgen --source ROOT --out ASSETDIR [--font FILE] [--chars FILE]\n"
                 "       assetgen --source ROOT --collect-text FILE\n"
                 "       assetgen --out ASSETDIR --contact-sheet [OUT.png] [--pack NAME] [--font FILE]\n"
                 "       assetgen --gallery-sheet FOLDER OUT.png [--font FILE]\n"
                 "  (the contact sheet goes next to ASSETDIR, as contact-sheet.png, unless named)\n";
    return 2;
}
}  // namespace

// The modes are tested in a fixed order: --collect-text wins over --gallery-sheet, and both win
// over writing packs or a contact sheet.
int main(int argc, char** argv) {
    std::string source, out, font, contact, onlyPack, chars, collect, gallery;
    bool sheet = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i past the value so the loop does not take it for an option. At the end of the
        // line it yields "", which the checks below treat like an option that was not given.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--source") source = next();
        else if (a == "--out") out = next();
        else if (a == "--font") font = next();
        else if (a == "--contact-sheet") {
            // A following word that begins with -- is the next option: in `--contact-sheet --pack
            // ui` contact stays empty for the default name, and ui goes to onlyPack.
            sheet = true;
            // The picture's name is optional.
            if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) contact = next();
        } else if (a == "--pack") onlyPack = next();
        else if (a == "--chars") chars = next();
        else if (a == "--collect-text") collect = next();
        else if (a == "--gallery-sheet") {
            // Takes two values. If the second is absent, contact stays empty and the gallery
            // branch answers with the usage text.
            gallery = next();
            contact = next();
        }
        else return usage();
    }
    if (!collect.empty()) {
        if (source.empty()) return usage();
        try {
            TextCollector text;
            collectText(text, source);
            if (text.write(collect)) std::cerr << "assetgen: " << text.chars().size() << " characters for the fonts\n";
        } catch (const std::exception& e) {
            std::cerr << "assetgen: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    if (!gallery.empty()) {
        if (contact.empty()) return usage();
        try {
            ContactSheet::writeFolder(gallery, contact, findFont(font));
        } catch (const std::exception& e) {
            std::cerr << "assetgen: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    // A source is needed only to generate. With --out and --contact-sheet alone, the sheet is
    // drawn from packs that already exist; for `--out build/assets` it becomes
    // build/contact-sheet.png.
    if (out.empty() || (source.empty() && !sheet)) return usage();
    // Beside the packs, in the build tree, not wherever the command was run.
    if (sheet && contact.empty()) contact = (fs::path(out).parent_path() / "contact-sheet.png").string();
    try {
        font = findFont(font);
        if (sheet && source.empty()) {
            ContactSheet::write(out, contact, font, onlyPack);
            std::cerr << "assetgen: contact sheet written to " << contact << "\n";
            return 0;
        }
        // The set must be complete before PackWriter is built, because its constructor is handed
        // text.chars(). A --chars file replaces the scan of the source tree.
        TextCollector text;
        if (chars.empty())
            collectText(text, source);
        else
            text.addFile(chars);
        TextPainter painter(font);
        PackWriter packs(out, source, painter, text.chars());
        packs.writeAll();
        // What the table check returns is printed only; it does not change the exit code.
        for (auto& w : packs.checkTables()) std::cerr << "assetgen: " << w << "\n";
        // Gets nothing but the folder, so it has to come after writeAll has filled it.
        AssetList::write(out);
        if (sheet) {
            ContactSheet::write(out, contact, font, onlyPack);
            std::cerr << "assetgen: contact sheet written to " << contact << "\n";
        }
    } catch (const std::exception& e) {
        std::cerr << "assetgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
