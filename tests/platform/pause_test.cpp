// Pause and step as the keys drive them, and the hint a refusal gets where
// the program was started on no polygon files at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/installed_polygons.h"
#include "platform/pause_state.h"
#include "tests/support/scratch_dir.h"

namespace {

// The presses counted since the frame before, and what the frame must do with them. runs and
// paused are separate because a step runs the update of one frame while the pause stays on.
struct FrameKeys {
    int toggles;
    int steps;
    bool runs;  // whether the frame's update runs
    bool paused;
};

// Each case is a run of frames with the presses seen before each.
struct PauseCase {
    const char* name;
    std::vector<FrameKeys> frames;
};

class PauseRun : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PauseRun, UpdatesRunAsThePressesSay) {
    // One state lasts through all frames of a case, as steps still waiting carry over from frame
    // to frame.
    platform::PauseState state;
    int frame = 0;
    for (const FrameKeys& keys : GetParam().frames) {
        SCOPED_TRACE("frame " + std::to_string(++frame));
        EXPECT_EQ(state.Frame(keys.toggles, keys.steps), keys.runs);
        // Read after Frame, which is the call that takes in the presses.
        EXPECT_EQ(state.paused(), keys.paused);
    }
}

// Presses of the toggle count by parity: 2 change nothing, 3 pause. They take effect before the
// steps of the same frame, so {1, 1} pauses and then steps. Three steps at once run one update in
// that frame and leave two waiting, which run in the next two frames; the frame after that stands
// still. Resuming drops what waits: {1, 4} runs one and leaves three, and after a resume and a new
// pause none of them runs.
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

TEST(PauseState, PendingStepsAreBoundedAndNeverOverflow) {
    platform::PauseState state;
    // Pauses first, since steps pressed while running are ignored.
    state.Frame(1, 0);
    state.Frame(0, 2147483647);
    // Steps are still waiting from the call before, so adding this count to them in a plain int
    // would overflow.
    state.Frame(0, 2147483647);
    int runs = 0;
    // Ends because a paused frame with no step waiting doesn't run; each turn uses up one waiting
    // step.
    while (state.Frame(0, 0)) {
        ++runs;
    }
    // The last of the two large counts fills the store to MaxPending, and that same frame already
    // takes one step from it.
    EXPECT_EQ(runs, platform::PauseState::MaxPending - 1);
}

namespace fs = std::filesystem;

// A working folder and an installed one, entered for the test.
class InstalledHint : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(work_.path() / "work");
        fs::create_directory(work_.path() / "share");
        // Saved before the change below. The working folder belongs to the whole process, so
        // TearDown has to put it back for the tests that follow.
        previous_ = fs::current_path();
        fs::current_path(work_.path() / "work");
    }
    void TearDown() override { fs::current_path(previous_); }

    std::string Installed() const { return (work_.path() / "share").string(); }
    void Put(const std::string& folder, const std::string& name) const {
        work_.Write(folder + "/" + name, "3 0 0 1 0 0 1");
    }

    ScratchDir work_;
    fs::path previous_;
};

// The files are added as the test goes on, so the order of the checks matters: each refusal
// differs from the case that gives a hint in one condition.
TEST_F(InstalledHint, OnlyWithoutDirWhereNoPolygonFileIsAndTheDefaultsAreInstalled) {
    EXPECT_EQ(platform::InstalledPolygonsHint("", Installed()), "") << "nothing installed";
    Put("share", "poly1.txt");
    EXPECT_EQ(
        platform::InstalledPolygonsHint("", Installed()),
        "; the installed default polygons are in " + Installed() + ": add --dir " + Installed());
    EXPECT_EQ(platform::InstalledPolygonsHint("elsewhere", Installed()), "") << "--dir given";
    EXPECT_EQ(platform::InstalledPolygonsHint("", ""), "") << "no installed folder known";
    // The hint looks in the working folder, which is "work" here, so this one file silences the
    // call that gave a hint above.
    Put("work", "poly8.txt");
    EXPECT_EQ(platform::InstalledPolygonsHint("", Installed()), "") << "a polygon file is here";
}

// Run from its build folder (this test's executable lies under "/", not
// under the scratch folder), a program names the source tree's defaults,
// relative to the working folder when that is shorter.
TEST_F(InstalledHint, FromTheBuildFolderNamesTheSourceTreesDefaults) {
    EXPECT_EQ(platform::BuiltPolygonsHint("", Installed(), "/"), "") << "no defaults there";
    Put("share", "poly1.txt");
    EXPECT_EQ(platform::BuiltPolygonsHint("", Installed(), "/"),
              "; the default polygons are in ../share: add --dir ../share");
    // From the root, the relative path is the absolute one without its leading slash, one
    // character shorter, and so it is the one named.
    fs::current_path("/");
    // Resolved through symbolic links, so that the text expected matches even where the scratch
    // folder is reached through one.
    std::string absolute = fs::canonical(Installed()).string();
    EXPECT_EQ(platform::BuiltPolygonsHint("", Installed(), "/"),
              "; the default polygons are in " + absolute.substr(1) + ": add --dir " +
                  absolute.substr(1));
    // Back to the folder without polygon files, where the defaults are in place and each check
    // below takes away one condition.
    fs::current_path(work_.path() / "work");
    EXPECT_EQ(platform::BuiltPolygonsHint("", Installed(), work_.str()), "")
        << "not run from the build folder";
    EXPECT_EQ(platform::BuiltPolygonsHint("", Installed(), ""), "") << "no build folder known";
    EXPECT_EQ(platform::BuiltPolygonsHint("data", Installed(), "/"), "") << "--dir given";
    Put("work", "poly8.txt");
    EXPECT_EQ(platform::BuiltPolygonsHint("", Installed(), "/"), "") << "a polygon file is here";
}

}  // namespace
