/*
 * Turns the files of an asset pack into plain structures the tests can compare. Nothing is cached:
 * the one member is the asset folder, and each call opens its files again. A sheet joins two
 * files, the frames and anchor from the XML and the atlas size from the header of the PNG beside
 * it. Missing or broken input is reported by an exception, except in the asset lookup, where an
 * empty optional means not found.
 */
#include "tests/assets/PackReader.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include <openssl/evp.h>
#include <pugixml.hpp>

namespace fs = std::filesystem;

// Reads the size without decoding the picture. In a PNG the 8-byte signature and the 8-byte head
// of the IHDR chunk come first, so the width is at byte 16 and the height at byte 20, both
// big-endian: 00 00 02 1C gives 2 * 256 + 28 = 540.
std::pair<int, int> PackReader::pngSize(const fs::path& png) {
    std::ifstream in(png, std::ios::binary);
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), 24) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G')
        throw std::runtime_error("not a PNG: " + png.string());
    auto be = [&](int o) { return int(h[o]) << 24 | int(h[o + 1]) << 16 | int(h[o + 2]) << 8 | int(h[o + 3]); };
    return {be(16), be(20)};
}

std::string PackReader::md5Hex(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr);
    std::vector<char> buf(1 << 16);
    // The last block usually comes up short, which makes read() fail although bytes arrived;
    // gcount() keeps that tail in the digest. A file of 70000 bytes goes in as 65536 and then
    // 4464.
    while (in.read(buf.data(), std::streamsize(buf.size())) || in.gcount() > 0)
        EVP_DigestUpdate(ctx.get(), buf.data(), size_t(in.gcount()));
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_DigestFinal_ex(ctx.get(), md, &len);
    std::string s;
    const char* hex = "0123456789abcdef";
    for (unsigned i = 0; i < len; ++i) {
        s += hex[md[i] >> 4];
        s += hex[md[i] & 15];
    }
    return s;
}

std::set<char32_t> PackReader::utf8Chars(const std::string& s) {
    std::set<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte give the length of the sequence. For 级, bytes E7 BA A7, E7
        // >> 4 is 14, so n is 3; the lead leaves 7, and the two following bytes add six bits each:
        // 0x1FA, then 0x7EA7.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        // Control characters such as tabs and line breaks need no glyph.
        if (cp >= 0x20) out.insert(cp);
        i += size_t(n);
    }
    return out;
}

PackReader::Sheet PackReader::sheet(const std::string& pack, const std::string& name) const {
    fs::path xml = dir_ / pack / (name + ".xml"), png = dir_ / pack / (name + ".png");
    if (!fs::exists(xml)) throw std::runtime_error("missing descriptor " + pack + "/" + name + ".xml");
    if (!fs::exists(png)) throw std::runtime_error("missing atlas " + pack + "/" + name + ".png");
    pugi::xml_document doc;
    auto r = doc.load_file(xml.c_str());
    if (!r) throw std::runtime_error("broken descriptor " + xml.string() + ": " + r.description());
    Sheet s;
    auto root = doc.document_element();
    s.anchorX = root.attribute("anchorX").as_int();
    s.anchorY = root.attribute("anchorY").as_int();
    std::tie(s.atlasW, s.atlasH) = pngSize(png);
    std::string current;
    bool started = false;
    for (auto f : root.children()) {
        std::string n = f.attribute("n").value();
        auto slash = n.rfind('/');
        std::string anim = slash == std::string::npos ? "" : n.substr(0, slash);
        auto dot = n.rfind('.');
        Frame fr;
        // "idle/0000.png" gives the animation "idle" and the key "idle/0000". A name that starts
        // with its only dot is kept whole.
        fr.key = (dot == std::string::npos || dot == 0) ? n : n.substr(0, dot);
        fr.x = f.attribute("x").as_int();
        fr.y = f.attribute("y").as_int();
        fr.w = f.attribute("w").as_int();
        fr.h = f.attribute("h").as_int();
        fr.rotated = std::string(f.attribute("r").value()) == "y";
        fr.oX = f.attribute("oX").as_int();
        fr.oY = f.attribute("oY").as_int();
        fr.oW = f.attribute("oW").as_int();
        fr.oH = f.attribute("oH").as_int();
        // A new run starts whenever the folder changes; a name that comes back keeps its last run.
        if (anim != current || (!started && !anim.empty())) {
            current = anim;
            // For a/0, b/0, a/1 the second run of "a" empties the list, leaving a/1 alone, while
            // animOrder stays a, b.
            s.anims[anim].clear();
            if (std::find(s.animOrder.begin(), s.animOrder.end(), anim) == s.animOrder.end()) s.animOrder.push_back(anim);
            started = true;
        }
        // Names without a folder that come before the first folder belong to no animation, because
        // current starts out empty too. A sheet made only of such names has an empty animOrder.
        if (started) s.anims[anim].push_back(fr);
        // Frames dropped from an animation by a later run can still be found here by key; for a
        // repeated key the last one counts.
        s.frames[fr.key] = fr;
    }
    return s;
}

PackReader::Font PackReader::font(const std::string& pack, const std::string& fntPath) const {
    std::ifstream in(dir_ / pack / fntPath);
    if (!in) throw std::runtime_error("missing font " + pack + "/" + fntPath);
    Font f;
    std::string line;
    auto value = [](const std::string& l, const std::string& key) -> std::string {
        // The space before and the equals sign after make the match whole, so "x" does not stop at
        // "xoffset".
        auto p = l.find(" " + key + "=");
        if (p == std::string::npos) return "";
        p += key.size() + 2;
        if (l[p] == '"') return l.substr(p + 1, l.find('"', p + 1) - p - 1);
        return l.substr(p, l.find(' ', p) - p);
    };
    while (std::getline(in, line)) {
        if (line.rfind("common ", 0) == 0) {
            f.pageW = std::stoi(value(line, "scaleW"));
            f.pageH = std::stoi(value(line, "scaleH"));
        } else if (line.rfind("page ", 0) == 0) {
            f.pageFile = value(line, "file");
        } else if (line.rfind("char ", 0) == 0) {
            f.chars.insert(char32_t(std::stoul(value(line, "id"))));
            int x = std::stoi(value(line, "x")), y = std::stoi(value(line, "y"));
            int w = std::stoi(value(line, "width")), h = std::stoi(value(line, "height"));
            // The page size must already be known, so the "common" line has to come before the
            // "char" lines. A glyph that ends exactly on the page edge is still inside.
            if (x < 0 || y < 0 || x + w > f.pageW || y + h > f.pageH) f.glyphsInsidePage = false;
        }
    }
    return f;
}

std::optional<std::string> PackReader::fileForAsset(const std::string& pack, const std::string& asset) const {
    fs::path base = dir_ / pack;
    if (!fs::is_directory(base)) return std::nullopt;
    for (auto& e : fs::recursive_directory_iterator(base)) {
        if (!e.is_regular_file()) continue;
        // The generic form has forward slashes on every platform, as the asset names do. If two
        // files differ only in extension, the first one the directory walk meets is returned.
        std::string rel = fs::relative(e.path(), base).generic_string();
        auto dot = rel.rfind('.');
        if (dot != std::string::npos && rel.substr(0, dot) == asset) return rel;
    }
    return std::nullopt;
}
