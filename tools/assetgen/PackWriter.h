#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Figure.h"
#include "tools/assetgen/SheetWriter.h"
#include "tools/assetgen/TextPainter.h"
#include "tools/assetgen/UiArt.h"

// Writes the ten asset packs below one folder.
class PackWriter {
public:
    PackWriter(std::filesystem::path out, std::filesystem::path sourceRoot, TextPainter& painter,
               std::set<char32_t> textChars);

    void writeAll();
    void bootstrap();
    void menu();
    void common();
    void battle();
    void map();
    void soldier();
    void effect();
    void weapons();
    // Warnings for art names that the tables use and no pack holds.
    std::vector<std::string> checkTables() const;

private:
    struct AnimPlan {
        std::string name;
        Act act;
        int frames;
        std::vector<int> hits;
    };
    std::filesystem::path pack(const std::string& name) const { return out_ / name; }
    std::string tableValue(const std::string& table, const std::string& id, const std::string& attr,
                           const std::string& fallback) const;
    // A unit sheet: body (or only the hero's weapon) for every animation, cropped so the
    // sheet's top is the top of its idle animation; the anchor is the feet.
    void unitSheet(const std::filesystem::path& packDir, const std::string& sheet, const FigureLook& look,
                   const std::vector<AnimPlan>& anims, const WeaponLook* weaponOnly, double frameRate);
    Canvas photo(int w, int h, const FigureLook& look, Rgba bg);
    Canvas portrait(int w, int h, const FigureLook& look, bool faceLeft, Rgba bg);
    void writeFonts();

    std::filesystem::path out_, src_;
    TextPainter& tp_;
    UiArt ui_;
    std::set<char32_t> chars_;
    std::set<std::string> sheets_;  // "pack/sheet" of every sheet written
};
