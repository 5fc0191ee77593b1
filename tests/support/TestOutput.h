#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace gametest {

// A folder of the running test's own under the build tree, for the pictures
// and files it writes (never a fixed path in /tmp, which two builds share).
inline std::string testOutputDir() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string own = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside-tests";
    for (char& c : own)
        if (c == '/') c = '_';  // parameterised names
    const std::string dir = std::string(SG_TEST_OUTPUT_DIR) + "/" + own;
    std::filesystem::create_directories(dir);
    return dir;
}

// A text file's lines (none when it cannot be read).
inline std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

}  // namespace gametest
