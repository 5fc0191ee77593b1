/*
 * Checks how a ranking reply is turned into rows, without any screen. Tables of cases feed raw
 * text or single members to the reader and compare the outcome: unusable replies give no result,
 * while a bad member inside a good reply is clamped, cleaned or replaced and its row kept. The
 * reader takes a random source for portraits, so each call gets a seeded one and runs repeat
 * exactly.
 */
#include <gtest/gtest.h>

#include <climits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Random.h"
#include "game/scene/rankScene/RankingReply.h"

namespace {

using nlohmann::json;

// A reply whose outer shape is wrong, so that nothing of it may be used.
struct NoResultCase {
    const char* name;
    std::string reply;
};

class RankingReplyNoResult : public ::testing::TestWithParam<NoResultCase> {};

TEST_P(RankingReplyNoResult, ShowsNothing) {
    engine::Random random(1);
    const RankingReply r = RankingReply::read(GetParam().reply, random);
    EXPECT_FALSE(r.result);
    EXPECT_TRUE(r.rows.empty());
    // Not even the own rank is set, so a half-valid reply cannot update part of the screen.
    EXPECT_FALSE(r.selfRank);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, RankingReplyNoResult,
    ::testing::Values(NoResultCase{"NotJson", "<html>502</html>"}, NoResultCase{"Empty", ""},
                      NoResultCase{"NotAnObject", "[1,2]"}, NoResultCase{"OutMissing", R"({"err":1})"},
                      NoResultCase{"OutNotAnObject", R"({"out":"x"})"},
                      NoResultCase{"TopmeMissing", R"({"out":{"tops":[]}})"},
                      NoResultCase{"TopsNotAnArray", R"({"out":{"topme":{},"tops":{"0":{}}}})"},
                      NoResultCase{"TopsNull", R"({"out":{"topme":{},"tops":null}})"}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of tops with the given members, read on its own.
RankingVo readRow(const json& row, std::uint64_t seed = 1) {
    // Wraps the row in the smallest reply that counts as a result: topme may be empty but must be
    // there. The seed matters only for rows that end up with a random portrait.
    engine::Random random(seed);
    const RankingReply r =
        RankingReply::read(json{{"out", {{"topme", json::object()}, {"tops", json::array({row})}}}}.dump(), random);
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.rows.size(), 1u);
    return r.rows.at(0);
}

TEST(RankingReply, ReadsAGoodRowAsSent) {
    const RankingVo row = readRow(
        {{"rank", 3}, {"id", "U9"}, {"name", "张飞"}, {"avatar", "7"}, {"score", 41}, {"xp", 12}, {"source", "tv"}});
    EXPECT_EQ(row.rank, 3);
    EXPECT_EQ(row.id, "U9");
    EXPECT_EQ(row.name, "张飞");
    EXPECT_EQ(row.portraitId, 7);
    EXPECT_EQ(row.star, 41);
    EXPECT_EQ(row.level, 12);
    EXPECT_EQ(row.source, "tv");
}

// A JSON value and the int it should become; a null value stands for nothing usable and gives 0.
struct NumberCase {
    const char* name;
    json value;
    int expected;
};

class RankingReplyNumbers : public ::testing::TestWithParam<NumberCase> {};

// Rank, score and xp never reach a plain cast.
TEST_P(RankingReplyNumbers, SaturateAndTruncate) {
    // The same value goes into all three members, since they must follow one conversion rule. So
    // 12.9 becomes 12, 1e30 becomes INT_MAX, and 2 to the power 63, one more than a signed 64-bit
    // integer holds, is clamped as well.
    const RankingVo row = readRow({{"rank", GetParam().value}, {"score", GetParam().value}, {"xp", GetParam().value}});
    EXPECT_EQ(row.rank, GetParam().expected);
    EXPECT_EQ(row.star, GetParam().expected);
    EXPECT_EQ(row.level, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, RankingReplyNumbers,
                         ::testing::Values(NumberCase{"Integer", 12, 12}, NumberCase{"NumericText", "12", 12},
                                           NumberCase{"Fraction", 12.9, 12}, NumberCase{"Huge", 1e30, INT_MAX},
                                           NumberCase{"HugeNegative", -1e30, INT_MIN},
                                           NumberCase{"HugeInteger", json(std::uint64_t{1} << 63), INT_MAX},
                                           NumberCase{"HugeText", "1e30", INT_MAX}, NumberCase{"Word", "abc", 0},
                                           NumberCase{"Absent", nullptr, 0}, NumberCase{"Object", json::object(), 0},
                                           NumberCase{"Bool", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AvatarCase {
    const char* name;
    json avatar;
    int expected;  // 0: a random portrait
};

class RankingReplyAvatars : public ::testing::TestWithParam<AvatarCase> {};

TEST_P(RankingReplyAvatars, PortraitInRange) {
    // A random portrait could match a wrong rule by luck under one seed, so 40 are tried.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        json row = {{"rank", 1}};
        // A null case leaves the member out of the row instead of sending a JSON null.
        if (!GetParam().avatar.is_null()) row["avatar"] = GetParam().avatar;
        const int portrait = readRow(row, seed).portraitId;
        // Zero can serve as the marker because portraits start at 1.
        if (GetParam().expected) {
            ASSERT_EQ(portrait, GetParam().expected);
        } else {
            ASSERT_GE(portrait, 1);
            ASSERT_LE(portrait, 29);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Values, RankingReplyAvatars,
                         ::testing::Values(AvatarCase{"Text", "29", 29}, AvatarCase{"Number", 5, 5},
                                           AvatarCase{"Absent", nullptr, 0}, AvatarCase{"MinusOneText", "-1", 0},
                                           AvatarCase{"MinusOneNumber", -1, 0}, AvatarCase{"EmptyText", "", 0},
                                           AvatarCase{"Thirty", 30, 0}, AvatarCase{"Zero", "0", 0},
                                           AvatarCase{"Word", "abc", 0}, AvatarCase{"Huge", 1e30, 0},
                                           AvatarCase{"Object", json::object(), 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RankingReply, RandomPortraitsCoverTheRange) {
    // Thirty entries let portraits 1 to 29 index the array directly; entry 0 is not checked.
    bool seen[30] = {};
    // Each seed gives one draw, so 2000 seeds make about 69 per portrait if they are evenly
    // spread. A range one short at either end would leave a gap.
    for (std::uint64_t seed = 1; seed <= 2000; ++seed) seen[readRow({{"avatar", "-1"}}, seed).portraitId] = true;
    for (int p = 1; p <= 29; ++p) EXPECT_TRUE(seen[p]) << "portrait " << p;
}

TEST(RankingReply, NamesLoseControlsAndAreCut) {
    // Line break, tab and DEL are dropped, and the characters around them close up.
    EXPECT_EQ(readRow({{"name", "关\n羽\t\x7f"}}).name, "关羽");
    EXPECT_EQ(readRow({{"name", std::string(40, 'x')}}).name, std::string(8, 'x'));
    // The limit counts characters, not bytes: these take three bytes each in UTF-8, so the eight
    // kept are 24 bytes long.
    EXPECT_EQ(readRow({{"name", "一二三四五六七八九十"}}).name, "一二三四五六七八");
    // C1 controls are control characters too.
    EXPECT_EQ(readRow({{"name", "a\u0085b"}}).name, "ab");
    // A number is shown as its digits, while a value with no plain text form gives an empty name.
    EXPECT_EQ(readRow({{"name", 42}}).name, "42");
    EXPECT_EQ(readRow({{"name", json::array()}}).name, "");
}

TEST(RankingReply, IdsAreComparedAsText) {
    EXPECT_EQ(readRow({{"id", 12345}}).id, "12345");
    EXPECT_EQ(readRow({{"id", "12345"}}).id, "12345");
    // The largest unsigned 64-bit value must keep all its digits; going through a double or a
    // signed integer would change it and two ids could then match wrongly.
    EXPECT_EQ(readRow({{"id", json(std::uint64_t{18446744073709551615ull})}}).id, "18446744073709551615");
    EXPECT_EQ(readRow({{"id", nullptr}}).id, "");
}

TEST(RankingReply, OwnRowTextsAndRowLimit) {
    json tops = json::array();
    for (int i = 0; i < 100000; ++i) tops.push_back({{"rank", i + 1}});
    // The stray entry is skipped and takes no place in the limit: the kept rows run from rank 1 to
    // 100. Had it been counted, the last would have been 99.
    tops.insert(tops.begin(), "not a row");
    engine::Random random(1);
    const RankingReply r = RankingReply::read(
        json{{"out", {{"topme", {{"rank", 1e30}, {"name", "a\nb"}, {"xp", "7"}}}, {"tops", tops}}}}.dump(), random);
    ASSERT_TRUE(r.result);
    ASSERT_EQ(r.rows.size(), RankingReply::kMaxRows);
    EXPECT_EQ(r.rows.front().rank, 1);
    EXPECT_EQ(r.rows.back().rank, 100);
    // The own rank is stored as text but is clamped as a number first.
    EXPECT_EQ(r.selfRank, std::to_string(INT_MAX));
    EXPECT_EQ(r.selfName, "ab");
    // Text is accepted for a level just as a number is.
    EXPECT_EQ(r.selfLevel, "7");
    // Absent: the screen keeps what it shows.
    EXPECT_FALSE(r.selfStars);
}

}  // namespace
