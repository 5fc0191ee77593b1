/*
 * Checks the battle rules that can run without entering a battle: the averaged frame step, the
 * camera offset, the damage of a normal hit, the win or loss decision and the timing of waves.
 * Most are tables, where a parameterised test feeds one row's inputs to the rule and compares the
 * result with the values the row expects. The clock and outcome tests replay a run of ticks or
 * events on a fresh object, because the answer depends on what came before. The spawn tests drive
 * a small world in steps of 1/60 s and note the frame in which a callback runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Script.h"
#include "engine/core/TimeScale.h"
#include "game/battle/BattleClock.h"
#include "game/battle/BattleOutcome.h"
#include "game/battle/GameObject.h"
#include "game/battle/SpawnSchedule.h"
#include "game/scene/GameScene.h"
#include "game/tables/CfgXML.h"
#include "game/vo/TollgateObjVo.h"

namespace {

// --- battle clock ---

struct ClockCase {
    double dt;
    int frame;  // after this many ticks
    double averageDt;
};

class BattleClockTable : public ::testing::TestWithParam<ClockCase> {};

// The average changes when the summed time of a window reaches one second and keeps its value in
// between, so frames 60 and 119 both expect 0.016. Frame 0 pins the starting value, 0.020. An odd
// millisecond count goes up to the next even one: 1000 / 60 rounds to 17 and is stored as 18.
TEST_P(BattleClockTable, MeanOfTheLastWindowInEvenMilliseconds) {
    const ClockCase& c = GetParam();
    BattleClock clock;
    for (int i = 0; i < c.frame; ++i) clock.tick(c.dt);
    EXPECT_DOUBLE_EQ(clock.averageDt, c.averageDt) << "frame " << c.frame;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BattleClockTable,
    ::testing::Values(
        // 1/60: the first window divides by 61 frames (16 ms), later ones by 60 (17 made even).
        ClockCase{1.0 / 60, 0, 0.020}, ClockCase{1.0 / 60, 1, 0.020}, ClockCase{1.0 / 60, 59, 0.020},
        ClockCase{1.0 / 60, 60, 0.016}, ClockCase{1.0 / 60, 119, 0.016}, ClockCase{1.0 / 60, 120, 0.018},
        ClockCase{1.0 / 60, 600, 0.018},
        // 1/30: thirty steps sum to one rounding short of 1 s in double, so each
        // window takes 31 frames: 1033 ms / 32 = 32 ms, then 1033 / 31 = 33, made even.
        ClockCase{1.0 / 30, 30, 0.020}, ClockCase{1.0 / 30, 31, 0.032}, ClockCase{1.0 / 30, 61, 0.032},
        ClockCase{1.0 / 30, 62, 0.034}, ClockCase{1.0 / 30, 300, 0.034}));

TEST(BattleClock, OneLongFrameLengthensNoStepUntilItsWindowCloses) {
    BattleClock clock;
    // These 120 ticks close two windows, so the long frame below opens a third while the average
    // stands at 0.018.
    for (int i = 0; i < 120; ++i) clock.tick(1.0 / 60);
    clock.tick(0.5);
    EXPECT_DOUBLE_EQ(clock.averageDt, 0.018);
    // The window now holds 0.5 + 29/60 s, about 0.983 s, and is still open; one more tick brings
    // it to 1 s.
    for (int i = 0; i < 29; ++i) clock.tick(1.0 / 60);
    EXPECT_DOUBLE_EQ(clock.averageDt, 0.018);
    clock.tick(1.0 / 60);
    // 0.5 + 30/60 s over the 31 frames of this window: 32 ms.
    EXPECT_DOUBLE_EQ(clock.averageDt, 0.032);
}

// --- camera ---

struct CameraCase {
    double x;
    int mapWidth;
    double offset;
};

class CameraTable : public ::testing::TestWithParam<CameraCase> {};

// The offset is x less 480, held between 0 and mapWidth less 960: at width 2560, x 700.5 gives
// 220.5. On a map narrower than 960 these bounds cross, and the side x falls on decides: at width
// 800 the right-end limit applies past x 320, so 321 gives 800 - 960 = -160 while 300 gives 0. A
// plain nesting of min and max would give both the same offset.
TEST_P(CameraTable, FollowsTheHeroBetweenTheMapEnds) {
    const CameraCase& c = GetParam();
    EXPECT_DOUBLE_EQ(GameScene::cameraOffset(c.x, c.mapWidth), c.offset) << "x " << c.x;
}

INSTANTIATE_TEST_SUITE_P(Offsets, CameraTable,
                         ::testing::Values(CameraCase{0, 2560, 0}, CameraCase{480, 2560, 0},
                                           CameraCase{481, 2560, 1}, CameraCase{700.5, 2560, 220.5},
                                           CameraCase{2080, 2560, 1600}, CameraCase{2081, 2560, 1600},
                                           CameraCase{5000, 2560, 1600},
                                           // Narrower than the stage: the world moves right.
                                           CameraCase{321, 800, -160}, CameraCase{300, 800, 0}));

// --- the normal-hit rule ---

struct DamageCase {
    double amount, defense, r;
    double damage;
};

class NormalDamageTable : public ::testing::TestWithParam<DamageCase> {};

// The random draw r is passed in, which makes the result repeatable; it scales the hit by 0.9 +
// 0.2 r. Defence comes off before the scaling and the floor of 1 is applied last, so 87 against 86
// at r 0 works out at 0.9 and still deals 1.
TEST_P(NormalDamageTable, AmountLessDefenceTimesJitterAtLeastOne) {
    const DamageCase& c = GetParam();
    EXPECT_NEAR(GameObject::normalDamage(c.amount, c.defense, c.r), c.damage, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Hits, NormalDamageTable,
                         ::testing::Values(DamageCase{1000, 0, 0.5, 1000}, DamageCase{1000, 0, 0, 900},
                                           DamageCase{1000, 0, 0.999999, 1099.9998},
                                           // A spearman against a shieldman: 1000 x 1.25 less its defence 173.
                                           DamageCase{1250, 173, 0.5, 1077}, DamageCase{50, 86, 0.5, 1},
                                           DamageCase{86, 86, 0.9, 1}, DamageCase{87, 86, 0, 1}));

// --- outcome ---

// Events: 'h' the hero dies, 'c' a counted unit dies, 'o' another unit dies,
// 't' time is up, 'r' a revive opens the battle again.
struct OutcomeCase {
    const char* task;
    // In the kill rows, the number of s004 deaths that wins.
    int param2;
    const char* events;
    std::optional<bool> result;  // the decision that held (true a win)
    int kills;
    bool locked;
};

class OutcomeTable : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(OutcomeTable, FirstDecisionHoldsUntilARevive) {
    const OutcomeCase& c = GetParam();
    BattleOutcome o(c.task, "s004", c.param2);
    std::optional<bool> held;
    // Lets the first decision stand. lock() succeeds once until the next unlock(), so in "hc" the
    // hero's death locks in a loss and the kill that meets the task cannot turn it into a win. r
    // is tested first because calling lock() without a decision would close the battle with no
    // result.
    auto decide = [&](std::optional<bool> r) {
        if (r && o.lock()) held = r;
    };
    for (const char* e = c.events; *e; ++e) {
        switch (*e) {
            case 'h': decide(o.onDeath("h001", true)); break;
            case 'c': decide(o.onDeath("s004", false)); break;
            case 'o': decide(o.onDeath("s005", false)); break;
            case 't': decide(o.timeUp()); break;
            case 'r':
                // The unlock must come before the decision on taskMet(), or lock() would refuse
                // the win. The kill counter survives a revive: in "hcr" it is already 1 of 1 and
                // wins here, while in "tcrc" it is 1 of 2 and the next death wins.
                held.reset();
                o.unlock();
                decide(o.taskMet());
                break;
        }
    }
    EXPECT_EQ(held, c.result) << c.events;
    EXPECT_EQ(o.curKillNum, c.kills);
    EXPECT_EQ(o.showResultDialogLock, c.locked);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OutcomeTable,
    ::testing::Values(OutcomeCase{"kill", 2, "cc", true, 2, true}, OutcomeCase{"kill", 2, "coo", std::nullopt, 1, false},
                      OutcomeCase{"kill", 2, "ch", false, 1, true},
                      // The hero dies first: the counted death after moves only the counter.
                      OutcomeCase{"kill", 1, "hc", false, 1, true}, OutcomeCase{"kill", 2, "ct", false, 1, true},
                      OutcomeCase{"protect", 1, "t", true, 0, true}, OutcomeCase{"protect", 1, "c", false, 1, true},
                      OutcomeCase{"protect", 2, "hc", false, 1, true},
                      // A revive after a loss: open again, and a task met in the ending wins at once.
                      OutcomeCase{"kill", 1, "hr", std::nullopt, 0, false}, OutcomeCase{"kill", 1, "hcr", true, 1, true},
                      OutcomeCase{"kill", 2, "thr", std::nullopt, 0, false},
                      OutcomeCase{"kill", 2, "tcrc", true, 2, true}));

TEST(BattleOutcome, TaskTextCountsOnKillGatesOnly) {
    BattleOutcome kill("kill", "s004", 20);
    kill.onDeath("s004", false);
    kill.onDeath("s004", false);
    kill.onDeath("s004", false);
    EXPECT_EQ(kill.taskText("击退20个枪兵"), "击退20个枪兵 3/20");
    EXPECT_EQ(BattleOutcome("protect", "b001", 1).taskText("保护"), "保护");
}

// --- spawning ---

TollgateObjVo row(const std::string& attributes) { return TollgateObjVo(CfgXML("<object " + attributes + "/>")); }

struct SpawnCase {
    // Pasted into the object element as written, so each value carries its own quotes.
    const char* attributes;
    int frames;
    // Frames at which world time stops and resumes. Frames count from 1, so -1 is never reached
    // and means no pause.
    int pauseFrom, pauseTo;
    std::vector<double> seconds;  // of frame time at which the waves came
};

class SpawnTable : public ::testing::TestWithParam<SpawnCase> {};

// A row waits its appear time, spawns, waits its interval and starts over, so 5 and 5 put waves 10
// s apart. With repeat 2 the run goes on far past 6 s, so the size check also proves that no third
// wave comes.
TEST_P(SpawnTable, WavesComeInWorldTime) {
    const SpawnCase& c = GetParam();
    engine::Entity world("world");
    auto& script = world.add<engine::Script>();
    std::vector<double> got;
    int frame = 0;
    engine::ActionPtr wave = SpawnSchedule::wave(row(c.attributes), [&] { got.push_back(frame / 60.0); });
    // A row that spawns nothing yields a null action, so the test stops here before handing one to
    // the script.
    ASSERT_TRUE(wave);
    script.run(std::move(wave));
    // The loop advances the outer variable, which the callback captured by reference; a new loop
    // variable would leave each recorded time at 0.
    for (frame = 1; frame <= c.frames; ++frame) {
        // A scale of 0 on the world holds back the script's waits although update() still receives
        // 1/60 s.
        if (frame == c.pauseFrom) world.add<engine::TimeScale>(0);
        if (frame == c.pauseTo) world.remove(*world.get<engine::TimeScale>());
        world.update(1.0 / 60);
    }
    ASSERT_EQ(got.size(), c.seconds.size()) << c.attributes;
    // One and a half frames of slack cover rounding in the summed steps, and a wave due at 0 that
    // fires in the first update.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.seconds[i], 1.5 / 60) << "wave " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SpawnTable,
    ::testing::Values(SpawnCase{"appear=\"5\" interval=\"5\" repeat=\"50\"", 30 * 60, -1, -1, {5, 15, 25}},
                      // A 2 s pause at 7 s moves every later wave by 2 s.
                      SpawnCase{"appear=\"5\" interval=\"5\" repeat=\"50\"", 30 * 60, 7 * 60, 9 * 60, {5, 17, 27}},
                      SpawnCase{"", 10 * 60, -1, -1, {3, 6, 9}}, SpawnCase{"repeat=\"2\"", 20 * 60, -1, -1, {3, 6}},
                      SpawnCase{"appear=\"0\" interval=\"4\" repeat=\"3\"", 20 * 60, -1, -1, {0, 4, 8}}));

// An empty refusal means the row is accepted. A zero appear is fine as long as the interval lets
// time pass, but 0 with 0 would repeat waves without any time between them.
TEST(SpawnSchedule, RowsThatCannotSpawnAreRefusedOrGiveNothing) {
    EXPECT_EQ(SpawnSchedule::wave(row("repeat=\"0\""), [] {}), nullptr);
    EXPECT_FALSE(SpawnSchedule::refusal(row("appear=\"0\" interval=\"0\"")).empty());
    EXPECT_FALSE(SpawnSchedule::refusal(row("appear=\"-2\" interval=\"1\"")).empty());
    EXPECT_TRUE(SpawnSchedule::refusal(row("appear=\"0\" interval=\"2\"")).empty());
    EXPECT_TRUE(SpawnSchedule::refusal(row("")).empty());
}

// Adding 25.3 to 3.3 gives 28.6 and then 53.9; a fourth call would fall at 79.2 s, after the 60 s
// run, hence exactly three.
TEST(SpawnSchedule, ReinforcementsComeAt3Point3AndThenEvery25Point3Seconds) {
    engine::Entity world("world");
    auto& script = world.add<engine::Script>();
    std::vector<double> got;
    int frame = 0;
    script.run(SpawnSchedule::reinforcement([&] { got.push_back(frame / 60.0); }));
    for (frame = 1; frame <= 60 * 60; ++frame) world.update(1.0 / 60);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NEAR(got[0], 3.3, 1.5 / 60);
    EXPECT_NEAR(got[1], 28.6, 1.5 / 60);
    EXPECT_NEAR(got[2], 53.9, 1.5 / 60);
}

}  // namespace
