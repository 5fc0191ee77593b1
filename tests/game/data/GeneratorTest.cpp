// The checked-in tables are exactly what the table generator writes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line endings untouched for the byte comparison. A file that cannot be opened
// reads as an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keeps bare file names in a sorted set, so two directories compare equal whatever their paths or
// listing order.
std::set<std::string> xmlFiles(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".xml") out.insert(e.path().filename().string());
    return out;
}

}  // namespace

TEST(TableGenerator, WritesTheCheckedInTablesByteForByte) {
    if (std::system("python3 -c pass >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 not available";
    const fs::path root = SG_SOURCE_ROOT;
    const fs::path shipped = root / "assets/common/cfg";
    // The process id keeps test runs going on at the same time out of each other's output.
    const fs::path out = fs::temp_directory_path() / ("sg_tablegen_" + std::to_string(::getpid()));
    // Stale tables left under a reused process id would otherwise be counted as generated.
    fs::remove_all(out);
    const std::string cmd = "python3 \"" + (root / "tools/tablegen/tablegen.py").string() + "\" \"" +
                            out.string() + "\"";
    // Fatal on failure, since the comparisons below need the generator's output.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    const auto generated = xmlFiles(out);
    EXPECT_EQ(generated.size(), 20u);
    EXPECT_EQ(generated, xmlFiles(shipped));
    for (const auto& name : generated)
        EXPECT_TRUE(slurp(out / name) == slurp(shipped / name)) << name << " differs from the generator's output";
    fs::remove_all(out);
}
