// The 60 Hz flip schedule against simulated displays: a program that
// works, waits for its slot and flips, where the flip waits for the
// display's next refresh (or, without vertical sync, shows at once).
#include "platform/common/frame_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using platform::FrameSchedule;

constexpr double Second = 1e9;

struct Display {
    double refreshHz;  // 0: no vertical sync, the flip shows at once
    double phaseNs;    // the first refresh
};

// The times the flips show over `frames` frames, each frame taking
// workNs before its wait (stallNs more in frame stallFrame).
std::vector<double> ShownTimes(const Display& display, double workNs, int frames,
                               int stallFrame = -1, double stallNs = 0, int rate = 60) {
    FrameSchedule schedule(rate);
    std::vector<double> shown;
    double now = 1000.0 * Second;  // any start: the clock is monotonic, not zero-based
    double period = display.refreshHz > 0 ? Second / display.refreshHz : 0;
    for (int frame = 0; frame < frames; ++frame) {
        now += workNs + (frame == stallFrame ? stallNs : 0);
        double due = static_cast<double>(schedule.Next(static_cast<int64_t>(now)));
        now = std::max(now, due);
        if (period > 0) {
            double refreshes = std::ceil((now - 1000.0 * Second - display.phaseNs) / period);
            now = 1000.0 * Second + display.phaseNs + refreshes * period;
        }
        shown.push_back(now);
    }
    return shown;
}

// How many intervals between flips last how many refreshes, after the
// first few flips (the schedule and the refresh settle into step).
std::map<long, int> RefreshesPerFlip(const Display& display, double workNs, int frames) {
    std::vector<double> shown = ShownTimes(display, workNs, frames);
    std::map<long, int> count;
    double period = Second / display.refreshHz;
    for (size_t i = 10; i < shown.size(); ++i) {
        ++count[std::lround((shown[i] - shown[i - 1]) / period)];
    }
    return count;
}

struct RefreshCase {
    double refreshHz;
    std::map<long, int> expected;  // refreshes per flip -> intervals, of 2990
};

class ScheduleOnARefreshRate : public ::testing::TestWithParam<RefreshCase> {};

// A 60 Hz display shows every frame on its next refresh: the schedule
// neither halves the rate nor leaves refreshes without a new frame, also
// when the display is a little slower than the schedule (59.94 Hz), which
// leaves the schedule behind again and again. Faster displays show a frame
// on every second (120 Hz) or fourth (240 Hz) refresh.
TEST_P(ScheduleOnARefreshRate, EveryFrameTakesTheRefreshesItShould) {
    const RefreshCase& c = GetParam();
    for (double phase : {0.0, 0.05e6, 8e6, 16.6e6}) {
        for (double work : {0.5e6, 10e6}) {
            EXPECT_EQ(RefreshesPerFlip({c.refreshHz, phase}, work, 3000), c.expected)
                << "phase " << phase << " ns, work " << work << " ns";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FrameSchedule, ScheduleOnARefreshRate,
                         ::testing::Values(RefreshCase{60.0, {{1, 2990}}},
                                           RefreshCase{60000.0 / 1001.0, {{1, 2990}}},
                                           RefreshCase{120.0, {{2, 2990}}},
                                           RefreshCase{240.0, {{4, 2990}}}));

// At 144 Hz no whole number of refreshes makes 1/60 s: frames take two or
// three, sixty of them a second.
TEST(FrameSchedule, At144HzShowsSixtyFramesASecond) {
    for (double phase : {0.0, 3e6}) {
        std::vector<double> shown = ShownTimes({144.0, phase}, 1e6, 601);
        EXPECT_NEAR(shown[600] - shown[0], 10 * Second, Second / 144);
        std::map<long, int> count = RefreshesPerFlip({144.0, phase}, 1e6, 601);
        EXPECT_EQ(count.size(), 2u);
        EXPECT_GT(count[2], 0);
        EXPECT_GT(count[3], 0);
    }
}

// Without vertical sync every flip shows on its slot: 1/60 s apart to the
// nanosecond, with no rounding carried from one slot to the next.
TEST(FrameSchedule, WithoutVerticalSyncFlipsShowOnTheirSlots) {
    std::vector<double> shown = ShownTimes({0, 0}, 2e6, 6001);
    for (size_t i = 1; i < shown.size(); ++i) {
        double interval = shown[i] - shown[i - 1];
        ASSERT_GE(interval, 16666666) << i;
        ASSERT_LE(interval, 16666667) << i;
    }
    EXPECT_EQ(shown[6000] - shown[0], 100 * Second);
}

// At any rate the user picks, the flips without vertical sync are 1/rate s
// apart to the nanosecond (the whole part of it or one more) and every
// `rate` flips take exactly one second: no rounding accumulates, even
// where 1e9 / rate is not whole.
TEST(FrameSchedule, OtherRatesKeepTheirSlotsExactly) {
    for (int rate : {1, 7, 24, 30, 144, 999, 1000}) {
        SCOPED_TRACE("rate " + std::to_string(rate));
        const int64_t period = static_cast<int64_t>(Second) / rate;
        const int seconds = rate < 24 ? 3 : 10;
        // Work well within the shortest slot, so that no flip is late.
        std::vector<double> shown = ShownTimes({0, 0}, 0.2e6, rate * seconds + 1, -1, 0, rate);
        for (size_t i = 1; i < shown.size(); ++i) {
            int64_t interval = static_cast<int64_t>(shown[i] - shown[i - 1]);
            ASSERT_GE(interval, period) << i;
            ASSERT_LE(interval, period + 1) << i;
        }
        EXPECT_EQ(shown.back() - shown.front(), seconds * Second);
    }
}

// Rates out of range are brought into it; a 60 Hz display at 30 frames a
// second shows each frame for two refreshes.
TEST(FrameSchedule, RateIsKeptInRangeAndHalvesOnA60HzDisplay) {
    EXPECT_EQ(FrameSchedule(0).rate(), FrameSchedule::MinRate);
    EXPECT_EQ(FrameSchedule(-5).rate(), FrameSchedule::MinRate);
    EXPECT_EQ(FrameSchedule(100000).rate(), FrameSchedule::MaxRate);
    std::vector<double> shown = ShownTimes({60.0, 3e6}, 1e6, 300, -1, 0, 30);
    for (size_t i = 10; i < shown.size(); ++i) {
        EXPECT_EQ(std::lround((shown[i] - shown[i - 1]) / (Second / 60)), 2) << i;
    }
}

// A frame that takes far longer than a slot (the window moved, the machine
// busy) is followed by no burst of flips to catch up: the schedule goes on
// a frame apart from the late flip.
TEST(FrameSchedule, AStallIsNotMadeUpByABurst) {
    for (double stall : {40e6, 49e6, 58e6, 1000e6}) {
        std::vector<double> shown = ShownTimes({0, 0}, 1e6, 200, 100, stall);
        for (size_t i = 102; i < shown.size(); ++i) {
            EXPECT_NEAR(shown[i] - shown[i - 1], Second / 60, 1.0) << "stall " << stall;
        }
    }
}

}  // namespace
