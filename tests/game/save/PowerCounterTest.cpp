/*
 * Checks how stamina grows back with time, both for the time the game was closed and while it
 * runs. A save is prepared with a stamina and a clock stamp, a counter is built over it and
 * catches up at once, and later ticks go on from the stamp. At the cap of 80 the clock stands,
 * which the save shows as a stamp of 0.
 */
#include <gtest/gtest.h>

#include "game/PowerCounter.h"
#include "tests/game/save/SaveWorld.h"

namespace {

class PowerCounterTest : public ::testing::Test {
protected:
    // A save with this stamina and a clock started `ago` ms before now (none: standing).
    std::unique_ptr<SaveData> saveWith(double power, std::optional<double> ago) {
        // Kept in the fixture because tests read its store after loading; the next call replaces
        // it.
        plain = w.fresh();
        plain->store.set("power", power);
        if (ago) {
            const double stamp = now() - *ago;
            // The stamp is stored in two parts split at ten million: 1700000012345 becomes 170000
            // and 12345.
            const double high = std::floor(stamp / 10000000.0);
            plain->store.set("powerTimeStampHigh", high);
            plain->store.set("powerTimeStampLow", stamp - high * 10000000.0);
        }
        return plain->load();
    }
    double now() { return w.driver.clock().nowMs(); }

    SaveWorld w;
    std::unique_ptr<PlainSave> plain;
};

}  // namespace

TEST_F(PowerCounterTest, ClosedFor650SecondsCatchesUpThreePoints) {
    // 660 s at 200 s a point give three points and leave 60 s. The stamp moves on by just 600 s,
    // so the rest is not lost.
    auto save = saveWith(70, 660000);  // started 10 s before closing
    const double stamp = save->powerTimeStamp;
    PowerCounter counter(*save, 200, 1);
    EXPECT_EQ(save->power.get(), 73);
    EXPECT_EQ(save->powerTimeStamp, stamp + 600000);
    EXPECT_EQ(plain->store.flushes, 1);  // one save for the whole catch-up
    EXPECT_EQ(counter.needTime.get(), 0);

    w.driver.clock().advance(1000);
    counter.tick();
    // 61 s have run, so 139 s remain; the counter shows the whole seconds left plus one.
    EXPECT_EQ(counter.needTime.get(), 140);
    EXPECT_EQ(counter.deltaTime, 61000);
}

TEST_F(PowerCounterTest, CatchUpStopsAtTheCapAndTheClockStands) {
    struct Case {
        const char* what;
        double power;
        std::optional<double> ago;
        int step;
    };
    // All three must end at 80: twenty points due with room for ten, a step of five with room for
    // one, and no room at all.
    const Case cases[] = {
        {"closed long enough for 20 points", 70, 20 * 200000.0, 1},
        {"a step larger than the room left", 79, 200000.0, 5},
        {"full with the clock standing", 80, std::nullopt, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto save = saveWith(c.power, c.ago);
        PowerCounter counter(*save, 200, c.step);
        EXPECT_EQ(save->power.get(), 80);
        EXPECT_EQ(save->powerTimeStamp, 0);
        EXPECT_EQ(save->powerTimeStampHigh, 0);
        w.driver.advanceMs(3000);  // the ticks do nothing
        EXPECT_EQ(counter.needTime.get(), 0);
        EXPECT_EQ(save->power.get(), 80);
    }
}

TEST_F(PowerCounterTest, TheTickAtExactlyOneIntervalAddsThePoint) {
    auto save = saveWith(70, 0);
    PowerCounter counter(*save, 200, 1);
    const double start = save->powerTimeStamp;
    // 1000 ms remain, which shows as 2; at 199999 ms no whole second is left and it shows 1.
    w.driver.clock().set(start + 199000);
    counter.tick();
    EXPECT_EQ(counter.needTime.get(), 2);
    w.driver.clock().set(start + 199999);
    counter.tick();
    EXPECT_EQ(counter.needTime.get(), 1);
    EXPECT_EQ(save->power.get(), 70);
    w.driver.clock().set(start + 200000);
    counter.tick();
    EXPECT_EQ(counter.needTime.get(), 1);
    EXPECT_EQ(save->power.get(), 71);
    EXPECT_EQ(save->powerTimeStamp, start + 200000);  // the clock restarts at the tick

    // And the timer runs it every second on the game loop.
    w.driver.advanceMs(1100);
    // A tick exactly 1 s after the restart shows 200 and a slightly later one 199, so both are
    // accepted.
    EXPECT_GE(counter.needTime.get(), 199);
    EXPECT_LE(counter.needTime.get(), 200);
}

TEST_F(PowerCounterTest, AStampInTheFutureCountsFromNow) {
    // A negative age puts the stamp 500 s ahead of the clock; it is pulled back to now and no
    // stamina is lost.
    auto save = saveWith(60, -500000.0);
    PowerCounter counter(*save, 200, 1);
    EXPECT_EQ(save->powerTimeStamp, now());
    EXPECT_EQ(save->power.get(), 60);
    w.driver.clock().advance(1000);
    counter.tick();
    EXPECT_EQ(counter.needTime.get(), 200);
}

TEST_F(PowerCounterTest, AnIntervalOrStepBelowOneDoesNothing) {
    // Either value below one is enough to switch the counter off.
    for (auto [interval, step] : {std::pair{0, 1}, std::pair{200, 0}, std::pair{-5, -1}}) {
        SCOPED_TRACE(std::to_string(interval) + "/" + std::to_string(step));
        loggedLines().clear();
        // 900 s would be worth four points at a working 200 s interval, so an unchanged 50 shows
        // that the catch-up is skipped too.
        auto save = saveWith(50, 900000.0);
        const double stamp = save->powerTimeStamp;
        PowerCounter counter(*save, interval, step);
        w.driver.advanceMs(2000);
        EXPECT_EQ(save->power.get(), 50);
        EXPECT_EQ(save->powerTimeStamp, stamp);
        EXPECT_TRUE(w.logged("stamina")) << "no configuration error logged";
    }
}
