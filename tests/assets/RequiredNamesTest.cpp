// Every name the game fetches exists in the generated packs, with the frames it needs.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/assets/PackReader.h"

namespace fs = std::filesystem;

namespace {
// One entry of the required-names list. The line number is kept only so that a failure can point
// back to the list.
struct Need {
    std::string pack, kind, file, name;
    int minFrames = 0;
    bool first = false;
    int line = 0;
};

fs::path requiredNamesFile() {
    // The shared list wins when it sits beside the repository; the copy here keeps the test whole.
    fs::path shared = fs::path(SG_SOURCE_ROOT) / ".." / "shared" / "assets" / "required-names.txt";
    if (fs::exists(shared)) return shared;
    return fs::path(SG_SOURCE_ROOT) / "tests" / "assets" / "required-names.txt";
}

std::vector<Need> readNeeds() {
    std::ifstream in(requiredNamesFile());
    std::vector<Need> out;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Blank lines and '#' lines are counted as well, so the number agrees with the one an
        // editor shows.
        ++n;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> col;
        std::stringstream ss(line);
        std::string c;
        while (std::getline(ss, c, '\t')) col.push_back(c);
        // The columns are pack, kind, file and name, then optionally the least number of frames
        // and the word "first". Two tabs in a row give an empty column, so the later ones keep
        // their places, but an empty column at the very end is not produced.
        if (col.size() < 4) continue;
        Need need{col[0], col[1], col[2], col[3], 0, false, n};
        if (col.size() > 4) need.minFrames = std::stoi(col[4]);
        need.first = col.size() > 5 && col[5] == "first";
        out.push_back(need);
    }
    return out;
}

// The list is read once for the whole suite and shared through the static pointer. The reader and
// the sheet cache belong to the fixture object, which GoogleTest builds anew for each test, so no
// test sees sheets loaded by another.
class RequiredNames : public ::testing::Test {
protected:
    static void SetUpTestSuite() { needs_ = new std::vector<Need>(readNeeds()); }
    static void TearDownTestSuite() { delete needs_; }
    // Parses a sheet on first use and then answers from the cache. The returned reference stays
    // valid while more sheets are added, because std::map does not move its elements. A sheet that
    // throws is not stored.
    const PackReader::Sheet& sheet(const std::string& pack, const std::string& name) {
        auto key = pack + "/" + name;
        auto it = sheets_.find(key);
        if (it == sheets_.end()) it = sheets_.emplace(key, reader_.sheet(pack, name)).first;
        return it->second;
    }
    static std::vector<Need>* needs_;
    PackReader reader_{SG_ASSET_DIR};
    std::map<std::string, PackReader::Sheet> sheets_;
};
std::vector<Need>* RequiredNames::needs_ = nullptr;

std::string where(const Need& n) { return "required-names line " + std::to_string(n.line) + ": " + n.pack + " " + n.file + " " + n.name; }
}  // namespace

TEST_F(RequiredNames, ListIsReadable) {
    // The other tests loop over the list and would pass on an empty one; this bound shows when the
    // list was not found or its lines were skipped.
    ASSERT_GT(needs_->size(), 700u) << requiredNamesFile();
}

TEST_F(RequiredNames, SheetAnimationsHaveTheirFramesInOneRun) {
    for (const Need& n : *needs_) {
        if (n.kind != "sheet-anim") continue;
        SCOPED_TRACE(where(n));
        const PackReader::Sheet* s = nullptr;
        ASSERT_NO_THROW(s = &sheet(n.pack, n.file));
        ASSERT_FALSE(s->animOrder.empty()) << "a sprite starts on the first animation; the sheet has none";
        // A name of "*" accepts any animation, and the sheet's first one stands for it.
        std::string anim = n.name == "*" ? s->animOrder.front() : n.name;
        auto it = s->anims.find(anim);
        ASSERT_NE(it, s->anims.end()) << "animation missing";
        // Only the last unbroken run of the folder is counted, so frames split by another folder
        // in the descriptor show up here as too few.
        EXPECT_GE(int(it->second.size()), n.minFrames);
        if (n.first) {
            EXPECT_EQ(s->animOrder.front(), anim);
        }
        // Numbered frames of one run come in play order 0000, 0001 ... (image sheets' folders aside).
        std::string prefix = anim.empty() ? "" : anim + "/";
        // front() has a frame to return because the reader adds one right after it opens a run.
        // The order is checked only when the run begins with 0000.
        bool numbered = it->second.front().key == prefix + "0000";
        for (size_t i = 0; numbered && i < it->second.size(); ++i) {
            char num[32];
            // For "idle" and i = 12 the expected key is "idle/0012"; a gap or a swapped pair fails
            // at that index.
            std::snprintf(num, sizeof num, "%04zu", i);
            EXPECT_EQ(it->second[i].key, prefix + num);
        }
    }
}

TEST_F(RequiredNames, UnitSheetsStartOnIdle) {
    // A new unit starts looping the sheet's first animation, so it must be "idle".
    for (const Need& n : *needs_) {
        // rfind with position 0 is a prefix test, so every pack whose name begins with "weapon" is
        // included.
        if (n.kind == "sheet-anim" && n.name == "idle" && (n.pack == "soldier" || n.pack.rfind("weapon", 0) == 0)) {
            SCOPED_TRACE(where(n));
            const auto& s = sheet(n.pack, n.file);
            EXPECT_EQ(s.animOrder.front(), "idle");
            // The HP bar stands on the idle frames' stored height: they keep their top, and the
            // feet (the anchor) lie inside the box.
            for (auto& f : s.anims.at("idle")) {
                EXPECT_EQ(f.oY, 0) << f.key;
                EXPECT_GT(s.anchorY, 0);
                EXPECT_LE(s.anchorY, f.oH) << f.key;
            }
        }
    }
}

TEST_F(RequiredNames, FrameKeysExistAndLieInsideTheAtlas) {
    for (const Need& n : *needs_) {
        if (n.kind != "sheet-frame") continue;
        SCOPED_TRACE(where(n));
        const auto& s = sheet(n.pack, n.file);
        auto it = s.frames.find(n.name);
        ASSERT_NE(it, s.frames.end()) << "frame key missing";
        EXPECT_EQ(s.anchorX, 0) << "image sources keep a zero anchor";
        EXPECT_EQ(s.anchorY, 0) << "image sources keep a zero anchor";
    }
    // Loads the animation sheets for their effect on the cache alone. Together with the sheets
    // fetched above, the loop below then covers each sheet the list names under either kind.
    for (const Need& n : *needs_)
        if (n.kind == "sheet-anim") sheet(n.pack, n.file);
    for (auto& [key, s] : sheets_)
        for (auto& [k, f] : s.frames) {
            SCOPED_TRACE(key + " " + k);
            EXPECT_GT(f.w, 0);
            EXPECT_GT(f.h, 0);
            // Here w and h are taken as stored, since a turned frame also occupies the atlas in
            // its turned shape.
            EXPECT_LE(f.x + f.w, s.atlasW);
            EXPECT_LE(f.y + f.h, s.atlasH);
            // The stored rectangle sits inside the untrimmed upright box.
            int uw = f.rotated ? f.h : f.w, uh = f.rotated ? f.w : f.h;
            // A turned frame stored 30 wide and 80 high is 80 by 30 upright, so with oX = 5 its
            // box must be at least 85 wide.
            EXPECT_LE(f.oX + uw, f.oW);
            EXPECT_LE(f.oY + uh, f.oH);
        }
}

TEST_F(RequiredNames, ImageSourceSheetsStoreSomeFramesTurned) {
    for (auto [pack, name] : {std::pair{"common", "common"}, std::pair{"menu", "menu2"}, std::pair{"battle", "battleUI"},
                              std::pair{"bootstrap", "preloading"}}) {
        const auto& s = sheet(pack, name);
        int turned = 0;
        // The flag adds 1 for each turned frame; one in the sheet is enough.
        for (auto& [k, f] : s.frames) turned += f.rotated;
        EXPECT_GT(turned, 0) << name;
    }
    // Animation sheets are trimmed: some frames are smaller than their box.
    const auto& hero = sheet("soldier", "hero1");
    int trimmed = 0;
    for (auto& [k, f] : hero.frames) trimmed += (f.w < f.oW || f.h < f.oH);
    EXPECT_GT(trimmed, 0);
}

TEST_F(RequiredNames, FilesImagesSoundsAndFontsExist) {
    for (const Need& n : *needs_) {
        SCOPED_TRACE(where(n));
        fs::path packDir = fs::path(SG_ASSET_DIR) / n.pack;
        if (n.kind == "image" || n.kind == "data") {
            EXPECT_TRUE(fs::is_regular_file(packDir / n.file));
        } else if (n.kind == "sound") {
            // Sounds keep their asset name; the file may be any format the mixer plays.
            auto f = reader_.fileForAsset(n.pack, n.name);
            ASSERT_TRUE(f.has_value()) << "no sound named " << n.name;
            std::string ext = f->substr(f->rfind('.') + 1);
            EXPECT_TRUE(ext == "wav" || ext == "ogg" || ext == "mp3") << *f;
        } else if (n.kind == "font") {
            PackReader::Font font;
            ASSERT_NO_THROW(font = reader_.font(n.pack, n.file));
            fs::path page = (packDir / n.file).parent_path() / font.pageFile;
            ASSERT_TRUE(fs::is_regular_file(page)) << page;
            EXPECT_EQ(page.filename().string(), fs::path(n.file).stem().string() + "_0.png");
            auto [w, h] = PackReader::pngSize(page);
            EXPECT_EQ(w, font.pageW);
            EXPECT_EQ(h, font.pageH);
            // Powers of two: a glyph's texture coordinates are exact, so the
            // software renderer's nearest texel never falls in the next column.
            EXPECT_TRUE(std::has_single_bit(static_cast<unsigned>(w)) && std::has_single_bit(static_cast<unsigned>(h)))
                << page << " is " << w << "x" << h;
            EXPECT_TRUE(font.glyphsInsidePage);
            for (char c = '0'; c <= '9'; ++c) {
                EXPECT_TRUE(font.chars.count(char32_t(c))) << "digit " << c;
            }
        }
    }
}
