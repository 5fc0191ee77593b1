/*
 * Builds one sorted set of code points from XML tables, C++ string literals, fixed texts and
 * earlier character files, and saves it as UTF-8. Each source ends in addText(), which filters
 * through of(), except addAsciiPrintable(), which inserts its range directly. The add calls only
 * ever enlarge chars_, so their order and any repeats do not matter, but write() saves just what
 * was added before it. Because the set is ordered, equal characters give equal bytes, and write()
 * relies on this to detect an unchanged file.
 */
#include "tools/assetgen/TextCollector.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <pugixml.hpp>

#include "tools/assetgen/TextPainter.h"

namespace {
// Visits the tree depth first. Element names are not collected, only attribute values and text; a
// node with neither attributes nor children adds nothing.
void walk(const pugi::xml_node& n, TextCollector& c) {
    for (auto a : n.attributes()) c.addText(a.value());
    for (auto ch : n.children()) {
        if (ch.type() == pugi::node_pcdata || ch.type() == pugi::node_cdata) c.addText(ch.value());
        else walk(ch, c);
    }
}
}  // namespace

// Drops control characters and DEL, so line breaks and tabs in a source never become characters a
// font must hold.
std::set<char32_t> TextCollector::of(const std::string& utf8) {
    std::set<char32_t> s;
    for (char32_t cp : TextPainter::decode(utf8))
        if (cp >= 0x20 && cp != 0x7F) s.insert(cp);
    return s;
}

// The line break that write() puts at the end is dropped again by of(), so reading a file back
// adds exactly the characters that were saved.
void TextCollector::addFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the character file " + file.string());
    std::stringstream ss;
    ss << in.rdbuf();
    addText(ss.str());
}

// Encodes by hand, with the branch giving the number of bytes. U+4E91 takes three: 0xE0 | 4, 0x80
// | 0x3A and 0x80 | 0x11, which is E4 BA 91.
bool TextCollector::write(const std::filesystem::path& file) const {
    std::string text;
    for (char32_t c : chars_) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (c >> 18));
            text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    text += '\n';
    {
        // A file that cannot be opened counts as changed and is written. The block closes the
        // reader before the rename below replaces the file.
        std::ifstream in(file, std::ios::binary);
        std::stringstream old;
        if (in) old << in.rdbuf();
        if (in && old.str() == text) return false;
    }
    // The new text goes to a neighbour first and takes the real name by rename, so a failed write
    // reported here leaves the old file in place. The inner block closes the stream before the
    // rename.
    const std::filesystem::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw std::runtime_error("cannot write the character file " + part.string());
    }
    std::filesystem::rename(part, file);
    return true;
}

void TextCollector::addText(const std::string& utf8) {
    auto s = of(utf8);
    chars_.insert(s.begin(), s.end());
}

// A missing folder gives an empty list, but a table that does not parse throws and ends the run
// through the folder; characters from tables before it stay in the set.
std::vector<std::string> TextCollector::addTables(const std::filesystem::path& cfgDir) {
    std::vector<std::string> read;
    if (!std::filesystem::is_directory(cfgDir)) return read;
    std::vector<std::filesystem::path> files;
    for (auto& e : std::filesystem::directory_iterator(cfgDir))
        if (e.is_regular_file() && e.path().extension() == ".xml") files.push_back(e.path());
    // Directory order is unspecified; sorting makes the returned list, and the table named in an
    // error, the same on each run.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        pugi::xml_document doc;
        auto r = doc.load_file(f.c_str());
        if (!r) throw std::runtime_error("table " + f.filename().string() + " is broken: " + r.description());
        walk(doc, *this);
        read.push_back(f.filename().string());
    }
    return read;
}

void TextCollector::addSources(const std::filesystem::path& dir) {
    if (!std::filesystem::is_directory(dir)) return;
    std::vector<std::filesystem::path> files;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        auto ext = e.path().extension();
        if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    // Files are scanned one at a time, so an unclosed comment or literal cannot swallow text from
    // the next file.
    for (auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        for (auto& lit : stringLiterals(ss.str())) addText(lit);
    }
}

// A small scanner, not a parser: at each position it recognises a comment, character literal, raw
// string, plain string or name, and moves i past it. Comments are skipped so that their text adds
// no characters. Quoted include paths count as strings, and adjacent literals are returned
// separately.
std::vector<std::string> TextCollector::stringLiterals(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0, n = s.size();
    while (i < n) {
        char c = s[i];
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            size_t e = s.find("*/", i + 2);
            i = e == std::string::npos ? n : e + 2;
        } else if (c == '\'') {
            // Steps over an escape as a pair, so an escaped quote does not end the literal.
            // Skipping the whole literal also keeps a double quote inside it from opening a
            // string.
            ++i;
            while (i < n && s[i] != '\'' && s[i] != '\n') i += (s[i] == '\\') ? 2 : 1;
            ++i;
        } else if (c == 'R' && i + 1 < n && s[i + 1] == '"') {
            size_t open = s.find('(', i + 2);
            if (open == std::string::npos) break;
            // The end mark is built from the text between the quote and the parenthesis: R"x(ab)x"
            // searches for )x" and yields ab. An unclosed raw string ends the scan with what was
            // found so far.
            std::string delim(")");
            delim.append(s, i + 2, open - i - 2);
            delim.push_back('"');
            size_t close = s.find(delim, open + 1);
            if (close == std::string::npos) break;
            out.push_back(s.substr(open + 1, close - open - 1));
            i = close + delim.size();
        } else if (c == '"') {
            std::string lit;
            ++i;
            while (i < n && s[i] != '"' && s[i] != '\n') {
                if (s[i] == '\\' && i + 1 < n) {
                    char e = s[i + 1];
                    // Escaped line breaks and tabs become a space; for an escaped quote or
                    // backslash the character itself is kept.
                    lit += (e == 'n' || e == 't' || e == 'r') ? ' ' : e;
                    i += 2;
                } else {
                    lit += s[i++];
                }
            }
            ++i;
            out.push_back(lit);
        } else if ((std::isalnum(static_cast<unsigned char>(c)) || c == '_')) {
            // Skip identifiers whole so a name ending in R is not taken for a raw string.
            size_t j = i;
            while (j < n && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
            // u8R is the longest raw prefix, hence the limit of 3. Stepping back to the R lets the
            // next pass take the raw branch, while a plain prefix such as u8 stops at its quote.
            if (j < n && s[j] == '"' && j - i <= 3 && s[j - 1] == 'R') i = j - 1;  // u8R"(...)"
            else if (j < n && s[j] == '"' && j - i <= 2) i = j;                    // u8"...", L"..."
            else i = j;
        } else {
            ++i;
        }
    }
    return out;
}

void TextCollector::addAsciiPrintable() {
    // Inserts 95 characters, from the space at 0x20 to the tilde at 0x7E.
    for (char32_t c = 0x20; c < 0x7F; ++c) chars_.insert(c);
}

void TextCollector::addGameTexts() {
    // Only the characters count, not the wording. The button captions and stat labels are listed
    // too, so the full set also covers the fonts built from them.
    static const char* const texts[] = {
        "赵云", "许褚", "夏侯淳", "张辽", "吕布", "龙卷风", "回血", "穿云箭", "枪阵", "寒冰阵",
        "涯角枪", "蟠龙枪", "湛金枪", "青蒺枪", "雷霆枪", "体力不足！", "通过第…关解锁", "英雄…级解锁",
        "升级兵士可大幅提升战力！", "升级武器攻击更强劲！", "高级技能助你战斗更顺利！",
        "花费15玉璧解锁吗？", "金币不足！", "再按一次返回键退出游戏。", "需要通过第关！",
        kButtonCaptions, kStatLabels, "级∞",
        "将军，前方告急，请速速前往！按住遥控器上的左键或右键，即可向左或向右移动，贴近敌人时即会自动攻击。",
        "攻击或被打时，都能积攒怒气，当怒气值满时，就能放大招了！",
        "敌将吕布来袭，快按遥控器的确定按钮放大招对付他！",
        "上阵可不能单枪匹马向前冲，将军请带兵出征！",
        "兵士已经摩拳擦掌，将军快带领将士们出征沙场吧！",
        "将军英勇！可还不知将军英名？",
        "将军请点击骰子选择您的名字和头像。",
        "将军请点击确定，留下您的英名！",
        "兵士面板中显示当前所选兵种的各项属性，将军日后要多加善用。",
        "请点击这里带兵出征。",
        "请按遥控器的确定键，回到主城。",
        "前方告急，将军请点击第二个关卡进入战役。",
    };
    for (const char* t : texts) addText(t);
}
