/*
 * Plays the ranking screen against replies built in memory and checks what ends up on it. A test
 * opens the screen, hands it a body made by rows(), then presses keys, taps or lets the 2 s
 * timeout pass, and reads the scene's own state. A page holds five rows, so the expected page
 * counts and first ranks follow from the number of rows. The order of reply, timeout and leaving
 * matters, since a reply counts only while the screen is open and still waiting.
 */
#include <climits>
#include <nlohmann/json.hpp>

#include "game/HttpSystem.h"
#include "game/gui/KeyboardButton.h"
#include "game/movie/TextureImage.h"
#include "game/scene/CoinPanel.h"
#include "game/scene/rankScene/RankingItemTV.h"
#include "tests/game/rank/RankWorld.h"

namespace {

using nlohmann::json;

// A reply with result: n rows ranked 1..n, the own row ranked 4.
std::string rows(int n, const std::function<void(json&, int)>& edit = nullptr) {
    json tops = json::array();
    for (int i = 0; i < n; ++i) {
        json row = {{"rank", i + 1}, {"id", "U" + std::to_string(i + 1)}, {"name", "n" + std::to_string(i + 1)},
                    {"avatar", "3"}, {"score", 60 - i}, {"xp", 20}, {"source", "tv"}};
        // The edit runs before the row is added, so it can overwrite any member with a value of
        // another type; i counts from 0 while ranks start at 1.
        if (edit) edit(row, i);
        tops.push_back(row);
    }
    // The own row is separate from the list and differs from the row ranked 4 there (score 33
    // against 57, xp 9 against 20), so a panel filled from the wrong place shows up.
    return json{{"out", {{"topme", {{"rank", 4}, {"name", "我"}, {"xp", 9}, {"score", 33}}}, {"tops", tops}}}}.dump();
}

// When the reply comes, relative to the 2 s timeout and to the player leaving the screen.
enum class When { InTime, Late, AfterLeaving };

struct ReplyCase {
    const char* name;
    std::string body;
    When when;
    int dataLength;   // -1: no result taken
    int shown;        // rows on the first page
    bool tip012;      // shown on the reply
    bool tip011;      // shown at the 2 s mark
    // Further checks for one case, run after the common ones; may be null.
    std::function<void(RankSceneTV&)> check;
};

class RankReplies : public RankWorld, public ::testing::WithParamInterface<ReplyCase> {};

// Runs one reply through the screen: the toast is read right after the reply and again past the
// timeout, because a refused reply shows tip 012 first and tip 011 later.
TEST_P(RankReplies, RowsAndToasts) {
    const ReplyCase& c = GetParam();
    RankSceneTV& rank = open();
    if (c.when == When::Late) passTimeout();
    // Another scene takes over and the garbage is collected before the reply arrives, so the reply
    // finds its screen gone. From here on `rank` must not be read.
    if (c.when == When::AfterLeaving) {
        ctx->enterShopScene(false);
        driver.step();
        engine::collectGarbage();
    }
    reply(c.body);
    if (c.when == When::AfterLeaving) {
        EXPECT_EQ(toastText(), "");
        // Returns early because the checks below read the scene; the counts given in the
        // AfterLeaving case are therefore not compared.
        return;
    }
    // Compares two booleans: with tip012 false, an empty toast or any other text passes.
    EXPECT_EQ(toastText() == tip("012"), c.tip012) << toastText();
    // A late case has already spent the timeout. For the others it passes now, to show that a
    // reply with usable rows keeps tip 011 away and a refused one does not.
    if (c.when == When::InTime) passTimeout();
    EXPECT_EQ(toastText() == tip("011"), c.tip011) << toastText();
    // A pageNum of -1 marks that no result was taken, and dataLength is then left out of the
    // comparison. An empty list is different: it is a result, with length 0.
    EXPECT_EQ(rank.pageNum == -1 ? -1 : rank.dataLength, c.dataLength);
    EXPECT_EQ(static_cast<int>(rank.rankingItemArray.size()), c.shown);
    // Portrait ids have to land in 1..29 whatever the reply says; the HostileAvatars case sends -1
    // and 30, one on each side of that range.
    for (RankingItemTV* row : rank.rankingItemArray) {
        EXPECT_GE(row->data.portraitId, 1);
        EXPECT_LE(row->data.portraitId, 29);
    }
    if (c.check) c.check(rank);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, RankReplies,
    ::testing::Values(
        ReplyCase{"Good", rows(12), When::InTime, 12, 5, false, false,
                  [](RankSceneTV& r) {
                      // Twelve rows at five a page make pages of 5, 5 and 2.
                      EXPECT_EQ(r.pageNum, 3);
                      EXPECT_EQ(r.selfRankNum->text(), "4");
                      EXPECT_EQ(r.nameSelf->text(), "我");
                      EXPECT_EQ(r.heroLvl->text(), "9");
                      EXPECT_EQ(r.selfStarNum->text(), "33");
                      EXPECT_TRUE(r.pageTxt->visible);
                  }},
        ReplyCase{"Late", rows(12), When::Late, -1, 0, false, true,
                  [](RankSceneTV& r) {
                      // A reply after the timeout is dropped whole: the own panel keeps its
                      // placeholder as well.
                      EXPECT_EQ(r.selfRankNum->text(), "--");
                      EXPECT_FALSE(r.pageTxt->visible);
                  }},
        ReplyCase{"AfterLeaving", rows(12), When::AfterLeaving, -1, 0, false, false, nullptr},
        ReplyCase{"NotJson", "<html>", When::InTime, -1, 0, true, true, nullptr},
        ReplyCase{"OutMissing", R"({"err":"x"})", When::InTime, -1, 0, true, true, nullptr},
        ReplyCase{"TopsNotAnArray", R"({"out":{"topme":{},"tops":"x"}})", When::InTime, -1, 0, true, true, nullptr},
        ReplyCase{"HostileAvatars",
                  rows(2, [](json& row, int i) { row["avatar"] = i == 0 ? json(-1) : json(30); }), When::InTime, 2,
                  2, false, false, nullptr},
        ReplyCase{"HostileRanks", rows(2, [](json& row, int i) { row["rank"] = i == 0 ? json("12") : json(1e30); }),
                  When::InTime, 2, 2, false, false,
                  [](RankSceneTV& r) {
                      // A rank sent as text is read as a number, and 1e30, far too large for an
                      // int, is held at INT_MAX.
                      EXPECT_EQ(r.rankingItemArray[0]->data.rank, 12);
                      EXPECT_EQ(r.rankingItemArray[1]->data.rank, INT_MAX);
                  }},
        ReplyCase{"HostileNames",
                  rows(2, [](json& row, int i) { row["name"] = i == 0 ? std::string("a\nb") : std::string(40, 'w'); }),
                  When::InTime, 2, 2, false, false,
                  [](RankSceneTV& r) {
                      // The line break is dropped, and forty letters are cut to eight.
                      EXPECT_EQ(r.rankingItemArray[0]->data.name, "ab");
                      EXPECT_EQ(r.rankingItemArray[1]->data.name, std::string(8, 'w'));
                  }},
        // Within the game server's reply cap: the first 100 rows are kept.
        ReplyCase{"TwoThousandRows", rows(2000), When::InTime, 100, 5, false, false,
                  [](RankSceneTV& r) {
                      // The 100 rows kept fill 100 / 5 = 20 pages, and arrayBtn has one button for
                      // each of them.
                      EXPECT_EQ(r.pageNum, 20);
                      EXPECT_EQ(r.arrayBtn.size(), 20u);
                  }},
        // Megabytes past the cap never reach the screen: as no reply.
        ReplyCase{"HundredThousandRows", rows(100000), When::InTime, -1, 0, false, true, nullptr},
        ReplyCase{"Empty", rows(0), When::InTime, 0, 0, false, false,
                  [](RankSceneTV& r) {
                      // An empty list is a valid reply: no toast, no page buttons and neither
                      // arrow.
                      EXPECT_TRUE(r.arrayBtn.empty());
                      EXPECT_FALSE(r.prevBtn->sprite->visible);
                      EXPECT_FALSE(r.nextBtn->sprite->visible);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// Walks three pages with the remote: Down enters the page buttons, Right turns the page, Up goes
// back to the top bar.
TEST_F(RankWorld, PagesThroughTwelveRows) {
    RankSceneTV& rank = open();
    reply(rows(12));
    EXPECT_FALSE(rank.prevBtn->sprite->visible);
    EXPECT_TRUE(rank.nextBtn->sprite->visible);
    key("Down");
    EXPECT_TRUE(rank.kbg2->isActive());
    EXPECT_TRUE(rank.blowContainer->sprite()->visible);
    EXPECT_EQ(rank.kbg2->get_currentButton(), rank.arrayBtn[0]);

    std::vector<RankingItemTV*> page1 = rank.rankingItemArray;
    key("Right");
    // curPage counts from 0 and the text on screen from 1.
    EXPECT_EQ(rank.curPage, 1);
    EXPECT_EQ(rank.pageNumTxt->text(), "2");
    ASSERT_EQ(rank.rankingItemArray.size(), 5u);
    // The second page starts at rank 5 * 1 + 1 = 6.
    EXPECT_EQ(rank.rankingItemArray[0]->data.rank, 6);
    EXPECT_TRUE(rank.prevBtn->sprite->visible);
    // The old page fades out and goes; the new one slides in row by row.
    driver.step(60);
    engine::collectGarbage();
    EXPECT_DOUBLE_EQ(rank.rankingItemArray[0]->alpha.get(), 1);
    // The row has to end fully opaque at its resting place; earlier in the slide both values may
    // still be on their way.
    EXPECT_DOUBLE_EQ(rank.rankingItemArray[0]->x.get(), 387 + 30);
    std::size_t rowsOnScreen = 0;
    // Counts by entity name among the scene's children, so a row of the first page left behind
    // would raise the count above five.
    for (engine::Entity* e : top()->children()) rowsOnScreen += e->name == "rankingItem";
    EXPECT_EQ(rowsOnScreen, 5u);

    // The last page holds what is left, 12 - 10 = 2 rows.
    key("Right");
    ASSERT_EQ(rank.rankingItemArray.size(), 2u);
    EXPECT_EQ(rank.rankingItemArray[1]->data.rank, 12);
    EXPECT_FALSE(rank.nextBtn->sprite->visible);
    // Right on the last page must neither wrap around nor run past the end.
    key("Right");
    EXPECT_EQ(rank.curPage, 2);
    key("Up");
    EXPECT_TRUE(rank.kbg1->isActive());
    EXPECT_FALSE(rank.blowContainer->sprite()->visible);
    EXPECT_EQ(rank.kbg1->get_currentButton(), rank.coinPanel->backBtn);
}

// Nothing below is shown before the reply: Down keeps the top bar's focus in sight.
TEST_F(RankWorld, DownBeforeTheReplyStaysThenTheRowsTakeTheFocus) {
    RankSceneTV& rank = open();
    key("Down");
    EXPECT_TRUE(rank.kbg1->isActive());
    EXPECT_FALSE(rank.kbg2->isActive());
    reply(rows(7));
    // The arriving rows do not pull the focus down by themselves; it takes another Down.
    EXPECT_FALSE(rank.kbg2->isActive());
    key("Down");
    EXPECT_TRUE(rank.kbg2->isActive());
    EXPECT_EQ(rank.kbg2->get_currentButton(), rank.arrayBtn[0]);
    key("Right");
    EXPECT_EQ(rank.curPage, 1);
    // Seven rows leave 7 - 5 = 2 for the second page.
    EXPECT_EQ(rank.rankingItemArray.size(), 2u);
}

// No rows, or no server: the focus stays on the top bar, where it is seen,
// and the panel says why once the wait is over.
TEST_F(RankWorld, WithoutRowsTheFocusStaysInTheTopBar) {
    // Both passes run in the same world, so the second one opens the ranking again and must not
    // depend on what the first left behind.
    for (bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "an empty reply" : "no reply");
        RankSceneTV& rank = open();
        if (answered) reply(rows(0));
        passTimeout();
        // Pressed twice, so that a focus lost on the first press would also show on the second.
        for (const char* k : {"Down", "Down"}) key(k);
        EXPECT_TRUE(rank.kbg1->isActive());
        EXPECT_FALSE(rank.kbg2->isActive());
        EXPECT_EQ(ctx->getFocusKeyboardButtonGroup(), rank.kbg1);
        // Only the missing reply puts up the notice; an empty reply was an answer.
        EXPECT_EQ(rank.owner()->find("noList") != nullptr, !answered);
    }
}

TEST_F(RankWorld, OwnRowHasItsOwnBackground) {
    const std::string me = HttpSystem::get_singleton().userId;
    RankSceneTV& rank = open();
    // Only the second row gets the player's id, so the first serves as the ordinary row to compare
    // with.
    reply(rows(2, [&](json& row, int i) {
        if (i == 1) row["id"] = me;
    }));
    driver.step();
    ASSERT_EQ(rank.rankingItemArray.size(), 2u);
    EXPECT_NE(rank.rankingItemArray[0]->owner()->find("rank/listBg"), nullptr);
    // The own background replaces the ordinary one and is not laid over it.
    EXPECT_EQ(rank.rankingItemArray[1]->owner()->find("rank/listBg"), nullptr);
    EXPECT_NE(rank.rankingItemArray[1]->owner()->find("rank/listBg2"), nullptr);
}

// The page arrows are in no group: a pointer press pages, the remote's focus stays.
struct ArrowCase {
    const char* name;
    int rows;
    const char* presses;  // n: the next arrow, p: the previous one, at their drawn places
    // Counted from 0, like curPage; prev and next say which arrows are visible after the last
    // press.
    int page;
    bool prev, next;
};

class RankArrows : public RankWorld, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(RankArrows, TurnThePages) {
    const ArrowCase& c = GetParam();
    RankSceneTV& rank = open();
    reply(rows(c.rows));
    for (const char* p = c.presses; *p; ++p) {
        // Taps fixed points whether or not an arrow is drawn there, which is how the cases with
        // hidden arrows press them.
        tapAt(*p == 'n' ? 894 : 380, 407);
        driver.step(30);
    }
    EXPECT_EQ(rank.curPage, c.page);
    EXPECT_EQ(rank.pageNumTxt->text(), std::to_string(c.page + 1));
    ASSERT_FALSE(rank.rankingItemArray.empty());
    // With five rows a page, page 2 must start at rank 5 * 2 + 1 = 11.
    EXPECT_EQ(rank.rankingItemArray[0]->data.rank, 5 * c.page + 1);
    EXPECT_EQ(rank.prevBtn->sprite->visible, c.prev);
    EXPECT_EQ(rank.nextBtn->sprite->visible, c.next);
    EXPECT_TRUE(rank.kbg1->isActive());
    EXPECT_EQ(rank.kbg1->get_currentButton(), rank.coinPanel->backBtn);
}

// With twelve rows the last page is 2, so "nnn" taps once more where the next arrow is already
// hidden and stays on 2.
INSTANTIATE_TEST_SUITE_P(
    Table, RankArrows,
    ::testing::Values(ArrowCase{"NextTurnsToPageTwo", 12, "n", 1, true, true},
                      ArrowCase{"NextTwiceReachesTheLastPage", 12, "nn", 2, true, false},
                      ArrowCase{"TheHiddenNextArrowDoesNothing", 12, "nnn", 2, true, false},
                      ArrowCase{"PreviousComesBack", 12, "nnp", 1, true, true},
                      ArrowCase{"TheHiddenPreviousArrowDoesNothing", 12, "p", 0, false, true},
                      ArrowCase{"OnePageHasNoArrows", 5, "np", 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
