// Pause and step as the keys drive them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/pause_state.h"

namespace {

struct FrameKeys {
    // A count rather than a flag, since two presses in one frame cancel: from running, 2 leaves it
    // running and 3 pauses it.
    int toggles;
    int steps;
    bool runs;  // whether the frame's update runs
    // Read after Frame returns, so a stepped frame both runs and stays paused, as in {0, 1, true,
    // true}.
    bool paused;
};

// Each case is a run of frames with the presses seen before each.
struct PauseCase {
    // Becomes part of the test's name, so it must be unique in its suite and hold no spaces or
    // punctuation.
    const char* name;
    std::vector<FrameKeys> frames;
};

class PauseRun : public ::testing::TestWithParam<PauseCase> {};

// One state lives through all of a case's frames, so each expectation rests on the presses before
// it as well as its own.
TEST_P(PauseRun, UpdatesRunAsThePressesSay) {
    platform::PauseState state;
    int frame = 0;
    for (const FrameKeys& keys : GetParam().frames) {
        SCOPED_TRACE("frame " + std::to_string(++frame));
        EXPECT_EQ(state.Frame(keys.toggles, keys.steps), keys.runs);
        EXPECT_EQ(state.paused(), keys.paused);
    }
}

// Steps wait their turn: 3 given in one paused frame run that frame and the next two, and the
// fourth stands still. Resuming throws the waiting ones away: of 4 given with the pause one is
// taken, and after a resume and another pause nothing runs.
INSTANTIATE_TEST_SUITE_P(
    Keys, PauseRun,
    ::testing::Values(
        PauseCase{"NoKeysAlwaysRuns", {{0, 0, true, false}, {0, 0, true, false}}},
        PauseCase{"SpacePausesAndResumes",
                  {{1, 0, false, true}, {0, 0, false, true}, {1, 0, true, false}}},
        PauseCase{"StepWhilePausedRunsOneFrame",
                  {{1, 0, false, true}, {0, 1, true, true}, {0, 0, false, true}}},
        PauseCase{"StepAndPauseInOneFrameSteps", {{1, 1, true, true}, {0, 0, false, true}}},
        PauseCase{"StepsFasterThanFramesRunOneAFrame",
                  {{1, 0, false, true},
                   {0, 3, true, true},
                   {0, 0, true, true},
                   {0, 0, true, true},
                   {0, 0, false, true}}},
        PauseCase{"StepWhileRunningIsIgnored",
                  {{0, 5, true, false}, {1, 0, false, true}, {0, 0, false, true}}},
        PauseCase{"ResumingDropsStepsNotTaken",
                  {{1, 4, true, true}, {1, 0, true, false}, {1, 0, false, true}}},
        PauseCase{"TwoPressesOfSpaceInOneFrameCancel", {{2, 0, true, false}, {3, 0, false, true}}}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

// Two frames in a row bring the largest int, so a plain sum with steps still waiting would
// overflow.
TEST(PauseState, PendingStepsAreBoundedAndNeverOverflow) {
    platform::PauseState state;
    // Pausing first is what lets the loop below end, as a running state returns true from every
    // Frame without keys.
    state.Frame(1, 0);
    state.Frame(0, 2147483647);
    state.Frame(0, 2147483647);
    int runs = 0;
    while (state.Frame(0, 0)) {
        ++runs;
    }
    // The second large frame fills the count to MaxPending and takes one step itself, which leaves
    // MaxPending - 1 for the loop.
    EXPECT_EQ(runs, platform::PauseState::MaxPending - 1);
}

// The run to the next collision: each frame's presses, then the collision
// its update found (0 and 0: none), and what the frame and the collision
// leave.
struct SeekFrame {
    int toggles;
    int steps;
    int seeks;
    int first;  // the update's collision
    int second;
    bool runs;
    // A frame whose update ran can still end paused, as {0, 0, 0, 3, 5, true, true, false} does
    // when its collision ends the seek.
    bool paused;   // after the update's collision
    bool seeking;  // after it
};

struct SeekCase {
    const char* name;
    // The order within the pair does not matter: with 2 and 7 wanted, a collision of 7 and 2 ends
    // the run, while 2 and 6 does not.
    int wantFirst;  // the one pair wanted; 0 and 0: any
    int wantSecond;
    std::vector<SeekFrame> frames;
};

class SeekRun : public ::testing::TestWithParam<SeekCase> {};

// Each round keeps the order of a real frame: the presses, then the update's collision, then a
// look at what both left.
TEST_P(SeekRun, RunsUntilTheWantedCollisionThenPauses) {
    platform::PauseState state;
    state.WantPair(GetParam().wantFirst, GetParam().wantSecond);
    int frame = 0;
    for (const SeekFrame& f : GetParam().frames) {
        SCOPED_TRACE("frame " + std::to_string(++frame));
        EXPECT_EQ(state.Frame(f.toggles, f.steps, f.seeks), f.runs);
        // A first of 0 means no collision, and Collided is then not called at all.
        bool ended = f.first != 0 && state.Collided(f.first, f.second);
        // Collided returns true just when it ends a seek, so a collision that leaves the state
        // running, or still seeking, must give false.
        EXPECT_EQ(ended, f.first != 0 && f.paused && !f.seeking && f.runs);
        EXPECT_EQ(state.paused(), f.paused);
        EXPECT_EQ(state.seeking(), f.seeking);
    }
}

// A seek overrides steps pressed with it: 3 steps and a seek in one frame run to the collision of
// 4 and 5, and the next frame stands still. A toggle during a seek ends it at once, without
// running that frame.
INSTANTIATE_TEST_SUITE_P(
    Keys, SeekRun,
    ::testing::Values(
        SeekCase{
            "CollisionWithoutASeekChangesNothing", 0, 0, {{0, 0, 0, 1, 2, true, false, false}}},
        SeekCase{"SeekWhilePausedRunsUntilACollision",
                 0,
                 0,
                 {{1, 0, 0, 0, 0, false, true, false},
                  {0, 0, 1, 0, 0, true, false, true},
                  {0, 0, 0, 0, 0, true, false, true},
                  {0, 0, 0, 3, 5, true, true, false},
                  {0, 0, 0, 0, 0, false, true, false}}},
        SeekCase{"SeekWhileRunningAlsoPausesAtTheCollision",
                 0,
                 0,
                 {{0, 0, 1, 0, 0, true, false, true}, {0, 0, 0, 1, 8, true, true, false}}},
        SeekCase{"OnlyTheWantedPairEndsIt",
                 2,
                 7,
                 {{0, 0, 1, 1, 2, true, false, true},
                  {0, 0, 0, 2, 6, true, false, true},
                  {0, 0, 0, 7, 2, true, true, false}}},
        SeekCase{"SpaceDuringTheRunPausesThere",
                 0,
                 0,
                 {{0, 0, 1, 0, 0, true, false, true}, {1, 0, 0, 0, 0, false, true, false}}},
        SeekCase{"StepsGivenWithTheSeekAreDropped",
                 0,
                 0,
                 {{1, 0, 0, 0, 0, false, true, false},
                  {0, 3, 1, 4, 5, true, true, false},
                  {0, 0, 0, 0, 0, false, true, false}}}),
    [](const ::testing::TestParamInfo<SeekCase>& info) { return std::string(info.param.name); });

}  // namespace
