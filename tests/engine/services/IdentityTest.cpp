/*
 * Tests the services that identify the running app and record what happens in it: the utility
 * calls with their stored device id, and two analytics back ends. Tests that write files share a
 * fixture with a fresh temporary directory, and build a second object on the same directory to
 * stand for the next run. The others work without files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Driver.h"
#include "engine/core/Log.h"
#include "engine/services/Json.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/UtilsExtension.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class IdentityTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/sg-identity-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        setLogQuiet(true);
    }
    void TearDown() override {
        setLogQuiet(false);
        fs::remove_all(dir);
    }
    std::string dir;
};

}  // namespace

TEST_F(IdentityTest, UtilsCallsAndADeviceIdMadeOnceAndKept) {
    UtilsExtension utils(dir, {"app-7", "channel-3", "tv"});
    const auto id = utils.call("getDeviceID");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->size(), 32u);
    EXPECT_EQ(utils.call("getDeviceID"), id);
    EXPECT_EQ(utils.call("getAppID"), "app-7");
    EXPECT_EQ(utils.call("getChannelID"), "channel-3");
    EXPECT_EQ(utils.call("getDeviceMode"), "tv");
    // An unknown call gives an empty result, which differs from an empty string.
    EXPECT_FALSE(utils.call("getSomethingElse"));

    struct stat st {};
    ASSERT_EQ(stat((dir + "/device-id").c_str(), &st), 0);
    // Only the owner may read or write the file. The mask drops the file-type bits that st_mode
    // also holds.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(UtilsExtension(dir).deviceId(), *id);  // the next run
    EXPECT_EQ(UtilsExtension(dir).call("getAppID"), "sanguo-gates");

    // A damaged file gives way to a new id.
    std::ofstream(dir + "/device-id") << "garbage\n";
    // The stream above was a temporary, closed at the end of its statement, so the garbage is on
    // disk before this object reads it.
    const std::string fresh = UtilsExtension(dir).deviceId();
    EXPECT_NE(fresh, *id);
    // The replacement must be saved too, or each run would get another id.
    EXPECT_EQ(UtilsExtension(dir).deviceId(), fresh);
}

TEST(UtilsClose, ClosingTheApplicationEndsTheLoop) {
    Driver driver;
    EXPECT_FALSE(driver.app().quitting());
    UtilsExtension::closeApplication();
    EXPECT_TRUE(driver.app().quitting());
}

TEST_F(IdentityTest, LocalAnalyticsAppendsJsonLines) {
    Driver driver;
    {
        // Destroyed before the next object opens the same directory, which must add to the file
        // and not replace it: 3 lines and 3 more give the 6 checked below.
        LocalAnalytics a(dir);
        a.configure(90, true, "0.9.2");
        a.start("app", "ch");
        a.resume();
    }
    LocalAnalytics a(dir);
    a.itemBought("解锁英雄", "解锁角色", 1, 15, "玉璧", "home");
    a.currencySpent("解锁英雄", "玉璧", 15, 2.5);
    a.levelFail("3", "die");
    std::ifstream in(a.path());
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line, "analytics line"));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1]["event"], "start");
    EXPECT_EQ(lines[1]["version"], "0.9.2");
    // The driver has not stepped, so the time is still the simulated clock's start.
    EXPECT_EQ(lines[1]["time"], SimClock::kDefaultStartMs);
    EXPECT_EQ(lines[3]["item"], "解锁英雄");
    EXPECT_EQ(lines[3]["price"], 15);
    EXPECT_EQ(lines[4]["balance"], 2.5);
    EXPECT_EQ(lines[5]["reason"], "die");
}

TEST(RecordingAnalyticsFake, KeepsTheCallsInOrder) {
    RecordingAnalytics a;
    a.start("app", "ch");
    a.pause();
    a.resume();
    a.coinBalance("金币", 120);
    a.levelBegin("1");
    a.levelComplete("1");
    a.accountLevel(5);
    a.exit();
    EXPECT_EQ(a.names(), (std::vector<std::string>{"start", "pause", "resume", "coinBalance", "levelBegin",
                                                   "levelComplete", "accountLevel", "exit"}));
    // Indices count from 0: coinBalance is the fourth call and accountLevel the seventh.
    EXPECT_EQ(a.events[3]["balance"], 120);
    EXPECT_EQ(a.events[6]["level"], 5);
}
