// The event log from the outside: the programs' logs (to standard output
// here) and the simulation tools' are the same lines, and a log that cannot
// be written ends a program with one line and status 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/process.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* Data = POLYHIT_SOURCE_DIR "/data";

struct Pair {
    const char* program;
    const char* tool;
    // Two lines that follow each other in the first 650 frames.
    const char* lines;
};

const Pair Pairs[] = {
    {POLYHIT_EDGES, SIM_EDGES,
     "{\"frame\": 383, \"event\": \"collision\", \"polygons\": [3, 5]}\n"
     "{\"frame\": 383, \"event\": \"collision\", \"polygons\": [5, 6]}\n"},
    // A collision, then the border reversal of one of its Moves.
    {POLYHIT_CIRCLES, SIM_CIRCLES,
     "{\"frame\": 644, \"event\": \"collision\", \"polygons\": [2, 5]}\n"
     "{\"frame\": 644, \"event\": \"border\", \"polygon\": 2, \"axis\": \"x\"}\n"},
    {POLYHIT_CIRCLES_SHOWN, SIM_CIRCLES_SHOWN,
     "{\"frame\": 607, \"event\": \"border\", \"polygon\": 1, \"axis\": \"x\"}\n"
     "{\"frame\": 607, \"event\": \"border\", \"polygon\": 5, \"axis\": \"y\"}\n"},
};

TEST(EventLog, ProgramsWriteTheSameLinesAsTheirSimulationTools) {
    for (const Pair& pair : Pairs) {
        SCOPED_TRACE(pair.program);
        ScratchDir scratch;
        fs::path gif = scratch.path() / "out.gif";
        e2e::Result program = e2e::RunToEnd({pair.program, "--dir", Data, "--capture", gif.string(),
                                             "--frames", "650", "--events", "-"},
                                            {}, scratch.path());
        ASSERT_EQ(program.status, 0) << program.err;
        EXPECT_EQ(program.err, "");
        // The capture's Escape, pressed in its last recorded frame, ends the
        // program after one more frame, whose update runs unrecorded.
        fs::path events = scratch.path() / "events.jsonl";
        e2e::Result tool =
            e2e::RunToEnd({pair.tool, "--dir", Data, "--frames=651", "--events=" + events.string()},
                          {}, scratch.path());
        ASSERT_EQ(tool.status, 0) << tool.err;
        EXPECT_EQ(tool.out, "");
        std::string lines = e2e::ReadFile(events);
        EXPECT_EQ(program.out, lines);
        EXPECT_NE(lines.find(pair.lines), std::string::npos) << lines;
    }
}

TEST(EventLog, AFullDiskEndsTheProgramWithOneLineAndStatusOne) {
    if (access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full";
    }
    // Failing as the log is closed at the end; failing on the way is the
    // shell tests' (it takes thousands of frames).
    ScratchDir scratch;
    fs::path gif = scratch.path() / "out.gif";
    e2e::Result run = e2e::RunToEnd({POLYHIT_EDGES, "--dir", Data, "--capture", gif.string(),
                                     "--frames", "30", "--events", "/dev/full"},
                                    {}, scratch.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "polyhit-edges: cannot write events to /dev/full: No space left on device\n");
}

}  // namespace
