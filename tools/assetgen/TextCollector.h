#pragma once
#include <filesystem>
#include <set>
#include <string>
#include <vector>

// Gathers the characters the game can draw with its bitmap fonts: every attribute value and
// text of the tables, every string literal of the game's sources, and the fixed texts below.
class TextCollector {
public:
    void addText(const std::string& utf8);
    // Every *.xml file of the folder; returns the files read.
    std::vector<std::string> addTables(const std::filesystem::path& cfgDir);
    // Every .h and .cpp below the folder (missing folder: nothing).
    void addSources(const std::filesystem::path& dir);
    void addAsciiPrintable();
    void addGameTexts();  // the texts every build needs even before the tables and screens exist
    // The characters of a file written by write().
    void addFile(const std::filesystem::path& file);
    // Writes the characters as UTF-8, leaving the file as it is when it already
    // holds them (so what depends on it is not rebuilt); true when written.
    bool write(const std::filesystem::path& file) const;

    const std::set<char32_t>& chars() const { return chars_; }
    static std::set<char32_t> of(const std::string& utf8);

    // The captions of the text buttons (font_button) and the labels of the
    // stat rows (font_infoLabel): those fonts hold these and printable ASCII.
    static constexpr const char* kButtonCaptions = "确定取消选择带兵收兵升级装备铸造领取";
    static constexpr const char* kStatLabels = "生命能量攻击暴击溅射等级：:";
    static std::vector<std::string> stringLiterals(const std::string& source);

private:
    std::set<char32_t> chars_;
};
