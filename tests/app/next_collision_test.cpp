// The run to the next collision through the whole program on the
// instrumented backend: N (or --until from the start) runs the updates,
// unpaced, and pauses at the first frame with a collision of any pair, or
// of the pair --until names, as the event log and the scene run alone
// both tell it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "accel/acceleration.h"
#include "app/exploration.h"
#include "platform/run_control.h"
#include "scene/scene_observer.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/logged_collisions.h"

namespace {

// The frame of the first collision after update `after` (of places first
// and second in either order, or any when they are 0), running the scene
// alone; 0 when none comes within `limit` updates.
long FirstCollisionAlone(const std::string& folder, long after, int first, int second, long limit) {
    struct Watch : SceneObserver {
        long update = 0;
        long after = 0;
        int first = 0;
        int second = 0;
        long found = 0;
        void Collided(int a, int b) override {
            bool wanted = first == 0 || (a == first && b == second) || (a == second && b == first);
            if (found == 0 && update > after && wanted) {
                found = update;
            }
        }
        void Reversed(int, char) override {}
    } watch;
    watch.after = after;
    watch.first = first;
    watch.second = second;
    World alone(folder.c_str());
    Accelerate(alone);
    alone.observer = &watch;
    for (watch.update = 1; watch.update <= limit && watch.found == 0; ++watch.update) {
        alone.Update();
    }
    return watch.found;
}

// The whole of a file the program wrote.
std::string WholeFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct SeekCase {
    const char* name;
    bool fromStart;  // --until collision[:I-J]
    int first;       // the pair --until names; 0 and 0: any
    int second;
    long pauseAt;  // a pump to press Space at first; 0: none
    long pressAt;  // a pump to press N at; 0: none
};

class NextCollision : public ShellTest, public ::testing::WithParamInterface<SeekCase> {
  protected:
    void TearDown() override {
        exploration.events.Close();
        ShellTest::TearDown();
    }
};

TEST_P(NextCollision, PausesAtTheFirstCollisionFrameUnpacedUntilThen) {
    const SeekCase& c = GetParam();
    std::string path = scratch.str() + "/events.jsonl";
    platform::SetRunRequests(0, path);
    platform::SetRunUntil(c.fromStart, c.first, c.second);
    platform::SetJournal(nullptr);
    long updatesAtPress = 0;
    long endAt = -1;
    RunWinMain(
        [&](long pump) {
            if (pump == c.pauseAt && c.pauseAt > 0) {
                backend.PressKey(VK_SPACE);
            }
            if (pump == c.pressAt && c.pressAt > 0) {
                updatesAtPress = exploration.updatesRun;
                backend.PressKey(NextCollisionKey);
            }
            // Paused, a while, then the end.
            if (endAt < 0 && pump > c.pressAt && MotionPaused() && pump > c.pauseAt + 1) {
                endAt = pump + 20;
            }
            if (pump == endAt) {
                backend.PressKey(VK_ESCAPE);
            }
        },
        3000);
    exploration.events.Close();
    long expected = FirstCollisionAlone(scratch.str(), updatesAtPress, c.first, c.second, 2000);
    ASSERT_GT(expected, 0);
    EXPECT_EQ(exploration.updatesRun, expected);
    // The log goes no further than the pause, and its first collision past
    // the press is that frame.
    std::vector<long> logged = LoggedCollisions(WholeFile(path), c.first, c.second);
    std::vector<long> after;
    for (long frame : logged) {
        if (frame > updatesAtPress) {
            after.push_back(frame);
        }
    }
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), expected);
    EXPECT_EQ(after.back(), expected);
    EXPECT_TRUE(MotionPaused());
    // Each run told the backend to stop pacing, and to pace again at the
    // pause.
    std::vector<bool> unpaced;
    for (int run = 0; run < (c.fromStart ? 1 : 0) + (c.pressAt > 0 ? 1 : 0); ++run) {
        unpaced.insert(unpaced.end(), {true, false});
    }
    EXPECT_EQ(backend.unpacedRuns(), unpaced);
    ASSERT_FALSE(backend.pausedShown().empty());
    EXPECT_TRUE(backend.pausedShown().back());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, NextCollision,
    ::testing::Values(SeekCase{"UntilAnyFromTheStart", true, 0, 0, 0, 0},
                      SeekCase{"UntilOnePairFromTheStartEitherOrder", true, 7, 2, 0, 0},
                      SeekCase{"NWhilePaused", false, 0, 0, 100, 110},
                      SeekCase{"NWhileRunning", false, 0, 0, 0, 100},
                      SeekCase{"NAfterUntilRunsToThatPairAgain", true, 4, 8, 0, 200}),
    [](const ::testing::TestParamInfo<SeekCase>& info) { return std::string(info.param.name); });

// Space during a run to the next collision ends it, paused, where it is.
TEST_F(ShellTest, SpaceDuringTheRunPausesAtOnce) {
    platform::SetRunUntil(true, 2, 7);
    platform::SetJournal(nullptr);
    long pausedAt = 0;
    RunWinMain([&](long pump) {
        if (pump == 50) {
            backend.PressKey(VK_SPACE);
        }
        if (pump == 60) {
            pausedAt = exploration.updatesRun;
        }
        if (pump == 80) {
            backend.PressKey(VK_ESCAPE);
        }
    });
    EXPECT_TRUE(MotionPaused());
    EXPECT_LT(pausedAt, 60);
    EXPECT_EQ(exploration.updatesRun, pausedAt);
    EXPECT_EQ(backend.unpacedRuns(), (std::vector<bool>{true, false}));
}

}  // namespace
