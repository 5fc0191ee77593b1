// The asset list names every file of the ten packs, with the right sizes and digests.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "tests/assets/PackReader.h"

namespace fs = std::filesystem;

namespace {
// Throws when the list is absent or is not valid JSON, which fails the calling test; the first
// message names the folder.
nlohmann::json readList(const fs::path& dir) {
    std::ifstream in(dir / "asset-list.json");
    if (!in) throw std::runtime_error("missing asset list in " + dir.string());
    return nlohmann::json::parse(in);
}

// Tables that are not written yet are the only files allowed to be absent.
int missingTables() {
    static const char* const tables[] = {"building", "buildingUpgrade", "goods", "hero", "heroUpgrade", "name", "publicTip",
                                         "rankList", "restriction", "setting", "skill", "skillUpgrade", "soldier",
                                         "soldierUpgrade", "stageTalk", "tollgate", "tollgateObject", "unlock", "weapon",
                                         "weaponUpgrade"};
    // Counts in the source tree, not in the generated packs, so a table that exists but was not
    // packed still fails the count test.
    int n = 0;
    for (const char* t : tables) n += !fs::exists(fs::path(SG_SOURCE_ROOT) / "assets/common/cfg" / (std::string(t) + ".xml"));
    return n;
}
}  // namespace

TEST(AssetList, HoldsTheTenPacksWithTheirFileCounts) {
    auto list = readList(SG_ASSET_DIR);
    // The counts assume all twenty tables exist and add up to 231.
    const std::map<std::string, int> expected = {{"bootstrap", 4}, {"menu", 22},    {"common", 85},  {"battle", 16},
                                                 {"map", 12},      {"soldier", 36}, {"effect", 26},  {"weapon1", 10},
                                                 {"weapon2", 10},  {"weapon3", 10}};
    // Equal sizes, together with the lookup of each expected name below, rule out an extra pack.
    ASSERT_EQ(list.size(), expected.size());
    int total = 0;
    for (auto& [pack, count] : expected) {
        // Has to stop the test here: indexing a missing key of this non-const JSON object would
        // insert a null entry.
        ASSERT_TRUE(list.contains(pack)) << pack;
        // The tables belong to the common pack alone. With two of them missing, common should hold
        // 83 files and the total should be 229.
        int want = count - (pack == "common" ? missingTables() : 0);
        EXPECT_EQ(int(list[pack].size()), want) << pack;
        total += int(list[pack].size());
    }
    EXPECT_EQ(total, 231 - missingTables());
}

// Checks both directions: each listed file must exist with its size and digest, and each file on
// disk must be listed.
TEST(AssetList, SizesAndDigestsMatchTheFilesAndNothingIsUnlisted) {
    auto list = readList(SG_ASSET_DIR);
    for (auto& [pack, entries] : list.items()) {
        std::set<std::string> listed;
        for (auto& e : entries) {
            std::string name = e.at("name");
            SCOPED_TRACE(pack + "/" + name);
            // Recorded before the checks, so a wrong size or digest is not reported a second time
            // as an unlisted file.
            listed.insert(name);
            // Names use forward slashes on every platform, the form the directory walk below
            // compares against.
            EXPECT_EQ(name.find('\\'), std::string::npos);
            fs::path f = fs::path(SG_ASSET_DIR) / pack / name;
            // A fatal check, because file_size throws for a missing file and would hide which
            // entry was at fault.
            ASSERT_TRUE(fs::is_regular_file(f));
            EXPECT_EQ(e.at("bytes").get<uint64_t>(), fs::file_size(f));
            std::string md5 = e.at("md5");
            // An MD5 digest is 128 bits, hence 32 hex digits.
            EXPECT_EQ(md5.size(), 32u);
            EXPECT_EQ(md5, PackReader::md5Hex(f));
        }
        for (auto& f : fs::recursive_directory_iterator(fs::path(SG_ASSET_DIR) / pack)) {
            if (f.is_regular_file()) {
                // The path is taken relative to the pack and in generic form, so a file in a
                // subfolder reads as "cfg/name.xml", just as it is listed.
                EXPECT_TRUE(listed.count(fs::relative(f.path(), fs::path(SG_ASSET_DIR) / pack).generic_string())) << f.path();
            }
        }
    }
}

// Starts from the source tables, so one that is not written yet is not demanded. Equal digests
// stand for equal bytes.
TEST(AssetList, TablesAreCopiedUnchanged) {
    for (auto& e : fs::directory_iterator(fs::path(SG_SOURCE_ROOT) / "assets/common/cfg")) {
        if (e.path().extension() != ".xml") continue;
        fs::path copy = fs::path(SG_ASSET_DIR) / "common/cfg" / e.path().filename();
        ASSERT_TRUE(fs::exists(copy)) << copy;
        EXPECT_EQ(PackReader::md5Hex(copy), PackReader::md5Hex(e.path())) << copy;
    }
}

TEST(AssetList, AFreshRunWritesTheBytesOfTheBuild) {
    // The generator is deterministic: a run of its own over the same sources
    // writes what the build wrote. Its folder is in the build tree.
    const fs::path out = fs::path(SG_ASSET_DIR).parent_path() / "test-output" / "assetgen-fresh";
    // Clears what an earlier run left behind; a fatal failure below skips the clean-up at the end,
    // and stale files must not pass for fresh output.
    fs::remove_all(out);
    // The quotes keep paths with spaces whole. The redirection relies on a POSIX shell and drops
    // the generator's error output.
    const std::string cmd = std::string("\"") + SG_ASSETGEN + "\" --source \"" + SG_SOURCE_ROOT + "\" --out \"" +
                            out.string() + "\" 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    // Only the two lists are compared, by name and digest; the test above ties the built list to
    // the files on disk.
    const nlohmann::json fresh = readList(out);
    const nlohmann::json built = readList(SG_ASSET_DIR);
    for (auto& [pack, entries] : built.items()) {
        ASSERT_TRUE(fresh.contains(pack)) << pack;
        std::map<std::string, std::string> second;
        for (auto& e : fresh[pack]) second[e.at("name")] = e.at("md5");
        // Equal counts catch files added by the fresh run. A name it lacks looks up as an empty
        // digest below and so fails the comparison.
        EXPECT_EQ(second.size(), entries.size()) << pack;
        for (auto& e : entries) EXPECT_EQ(second[e.at("name")], e.at("md5").get<std::string>()) << pack << "/" << e.at("name");
    }
    fs::remove_all(out);
}

// Runs the generator three times on one file: to create it, to leave it alone, and to replace it
// after a change.
TEST(AssetList, TheFontCharacterFileIsRewrittenOnlyWhenTheSetChanges) {
    const fs::path dir = fs::path(SG_ASSET_DIR).parent_path() / "test-output" / "font-chars";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path chars = dir / "font-chars.txt";
    const std::string collect = std::string("\"") + SG_ASSETGEN + "\" --source \"" + SG_SOURCE_ROOT +
                                "\" --collect-text \"" + chars.string() + "\" 2>/dev/null";
    ASSERT_EQ(std::system(collect.c_str()), 0) << collect;
    // Opened in binary so that the length of text equals the file's size in bytes, which the last
    // check relies on.
    std::ifstream in(chars, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\xE5\x85\xB3"), std::string::npos) << "the 关 of the gate names";

    // Same sources, same set: the file keeps its time, so the packs are not rebuilt.
    const auto written = fs::last_write_time(chars);
    // Moving the time back an hour makes any rewrite visible, even where file times are coarse or
    // the second run follows at once.
    fs::last_write_time(chars, written - std::chrono::hours(1));
    // Read back from the disk, since the file system may round the time it was given.
    const auto aged = fs::last_write_time(chars);
    ASSERT_EQ(std::system(collect.c_str()), 0);
    EXPECT_EQ(fs::last_write_time(chars), aged);

    // A character file that differs is replaced.
    std::ofstream(chars, std::ios::trunc) << "x\n";
    // The temporary stream above closes at the end of its statement, so the two-byte file is
    // complete before the generator reads it.
    ASSERT_EQ(std::system(collect.c_str()), 0);
    // Returning from 2 bytes to the first run's length shows that the file was written again.
    EXPECT_EQ(fs::file_size(chars), text.size());
    fs::remove_all(dir);
}
