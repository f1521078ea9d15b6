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
    // Lines that follow each other in the first 650 frames.
    const char* lines;
};

const Pair Pairs[] = {
    // Two collisions that reverse polygon 5 twice: it goes on as before.
    {POLYHIT_EDGES, SIM_EDGES,
     "{\"frame\": 383, \"event\": \"collision\", \"polygons\": [5, 6], \"test\": \"edges\", "
     "\"crossings\": [{\"edges\": [[5, 1], [6, 4]], \"at\": [179, 288.90909090909093]}, "
     "{\"edges\": [[5, 1], [6, 5]], \"at\": [178.83333333333334, 289]}], \"found\": 2}\n"
     "{\"frame\": 383, \"event\": \"velocity\", \"polygon\": 3, \"before\": [-1, 1], "
     "\"after\": [1, -1], \"reversed_by\": [[3, 5]], \"outcome\": \"reversed\"}\n"
     "{\"frame\": 383, \"event\": \"velocity\", \"polygon\": 5, \"before\": [1, -1], "
     "\"after\": [1, -1], \"reversed_by\": [[3, 5], [5, 6]], \"outcome\": \"cancelled\"}\n"},
    // A collision of the circles, and what it did to the two velocities.
    {POLYHIT_CIRCLES, SIM_CIRCLES,
     "{\"frame\": 644, \"event\": \"collision\", \"polygons\": [2, 5], \"test\": "
     "\"circles\", \"centres\": [[53, 314], [127.99344978165931, 383.28602620087338]], "
     "\"radii\": [47.853944456021594, 55.096134504147194], \"distance\": 102.1007881304663, "
     "\"radius_sum\": 102.95007896016878}\n"
     "{\"frame\": 644, \"event\": \"velocity\", \"polygon\": 2, \"before\": [1, 1], "
     "\"after\": [-1, -1], \"reversed_by\": [[2, 5]], \"outcome\": \"reversed\"}\n"},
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
