// The simulation tools from the outside: their frames, their exit statuses
// and their messages.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/frame_hash.h"
#include "tests/support/logged_collisions.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// One byte per pixel, so 307200 bytes a page. A raw file is such pages back to back with no
// header, which lets the tests find a frame by its offset alone.
constexpr size_t PageBytes = 640 * 480;

// What one run left behind. RunTool fills this by position, and err comes before out: both are
// strings, so swapping the two fields would still compile.
struct ToolRun {
    int status;
    std::string err;
    std::string out;
};

// Reads in binary so that sizes and hashes are exact. A file that cannot be opened gives an empty
// string rather than an error, so callers notice a missing file by its size or content.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs the tool with arguments (already quoted for the shell).
ToolRun RunTool(const std::string& tool, const std::string& arguments, const ScratchDir& scratch) {
    // Both capture files sit directly in the scratch folder and are truncated by each run, so a
    // second run in the same folder shows only its own output.
    std::string errFile = scratch.str() + "/stderr.txt";
    std::string outFile = scratch.str() + "/stdout.txt";
    // The quotes let paths hold spaces, but a path must not hold a single quote itself. The
    // arguments go in as they are, which is why callers quote their own paths.
    std::string command = "'" + tool + "' " + arguments + " 2>'" + errFile + "' >'" + outFile + "'";
    int raw = std::system(command.c_str());
    // std::system gives a wait status, not an exit status, so it has to be decoded. -1 stands for
    // a shell that did not exit normally; a tool ended by a signal may also show as the shell's
    // 128 plus the signal number. Neither can pass for the 0, 1 or 2 the tests expect.
    ToolRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(errFile), ReadAll(outFile)};
    return run;
}

// Gives a test its own poly1.txt to poly8.txt to spoil, leaving the source folder untouched.
// copy_file throws if a source is missing or a target already exists, so call this once, on a
// folder without them.
void CopyDefaults(const ScratchDir& scratch) {
    for (int i = 1; i <= 8; ++i) {
        std::string name = "poly" + std::to_string(i) + ".txt";
        std::filesystem::copy_file(std::filesystem::path(POLYHIT_SOURCE_DIR "/data") / name,
                                   scratch.path() / name);
    }
}

// The hashes of a tool's first and hundredth page. In the table below the first two tools share
// their frame 1 hash, so only frame 100 tells them apart; the third differs from the start.
struct ToolFrames {
    const char* tool;
    uint64_t frame1;
    uint64_t frame100;
};

// The frames the World gives for the default polygons, as pinned by the
// determinism test: the tools must show exactly these.
const ToolFrames Frames[] = {
    {SIM_EDGES, 0xbcffa6f866dc143dull, 0xb9c75df462f2fc9dull},
    {SIM_CIRCLES, 0xbcffa6f866dc143dull, 0xfebd851b639e727dull},
    {SIM_CIRCLES_SHOWN, 0xd0f861a55c357069ull, 0xc0311073f0a52c09ull},
};

// Hashes only the first and last page of each run; the pages between are held to account by the
// file's total size.
TEST(SimTool, RawFileHoldsEveryFrameOfTheWorld) {
    for (const ToolFrames& expected : Frames) {
        SCOPED_TRACE(expected.tool);
        ScratchDir scratch;
        std::string raw = scratch.str() + "/frames.raw";
        ToolRun run = RunTool(
            expected.tool, "--dir '" POLYHIT_SOURCE_DIR "/data' --frames 100 --raw '" + raw + "'",
            scratch);
        ASSERT_EQ(run.status, 0) << run.err;
        std::string bytes = ReadAll(raw);
        // Asserted, not just expected, because the hashes below read at fixed offsets: the last
        // page ends at byte 30720000 and would run past the end of a shorter file.
        ASSERT_EQ(bytes.size(), 100 * PageBytes);
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        EXPECT_EQ(FrameHash(data, PageBytes), expected.frame1);
        // Frame n starts after n - 1 pages, so frame 100 is at 99 * 307200 = 30412800.
        EXPECT_EQ(FrameHash(data + 99 * PageBytes, PageBytes), expected.frame100);
    }
}

// The frame of the first collision line of a log (of the pair, in either
// order, when given); 0 when there is none.
long FirstCollision(const std::string& log, int first = 0, int second = 0) {
    // The frames come in the log's order, so the front one is the earliest as long as the log is
    // written frame by frame.
    std::vector<long> frames = LoggedCollisions(log, first, second);
    return frames.empty() ? 0 : frames.front();
}

// The log's lines of the frames up to `last`.
std::string LinesUpTo(const std::string& log, long last) {
    std::istringstream lines(log);
    std::string line;
    std::string kept;
    while (std::getline(lines, line)) {
        long frame = 0;
        // Only the frame number is scanned, so every kind of event is kept, not just collisions; a
        // line that does not start with a frame is dropped. getline strips the newline, and it is
        // put back so that the result compares byte for byte with a log file.
        if (std::sscanf(line.c_str(), "{\"frame\": %ld", &frame) == 1 && frame <= last) {
            kept += line + "\n";
        }
    }
    return kept;
}

// --until ends the run at the frame of the first collision asked for,
// its events and frames the same as a run without it up to there; with
// none in --frames, at --frames.
TEST(SimTool, UntilEndsAtTheFrameOfTheCollision) {
    // The pair is given twice, as the tool's option text and as the numbers to look up in the
    // reference log; 0 and 0 mean any pair. frames is the --frames limit.
    struct Case {
        const char* until;
        int first;
        int second;
        long frames;
    };
    // The second and third rows name one pair in both orders and so must stop at the same frame.
    // The last row lowers the limit to 50, to let --frames end the run before a collision does.
    const Case cases[] = {{"collision", 0, 0, 1000},
                          {"collision:2-7", 2, 7, 1000},
                          {"collision:7-2", 2, 7, 1000},
                          {"collision", 0, 0, 50}};
    ScratchDir scratch;
    std::string whole = scratch.str() + "/whole.jsonl";
    // One run without --until serves all the cases. Its 1000 frames must cover the largest limit
    // in the table, or the expected lines would be cut short.
    ToolRun reference = RunTool(
        SIM_EDGES, "--dir '" POLYHIT_SOURCE_DIR "/data' --frames 1000 --events '" + whole + "'",
        scratch);
    ASSERT_EQ(reference.status, 0) << reference.err;
    std::string log = ReadAll(whole);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.until) + " --frames " + std::to_string(c.frames));
        long collision = FirstCollision(log, c.first, c.second);
        // Without this a pair that never meets would give 0, and the case would then expect an
        // empty recording.
        ASSERT_GT(collision, 0);
        // Whichever comes first ends the run: a collision at frame 300 gives 300 under a limit of
        // 1000, but 50 under a limit of 50.
        long last = std::min(collision, c.frames);
        // The cases reuse both file names in one scratch folder, so the checks below also need the
        // tool to replace an old file rather than append to it.
        std::string raw = scratch.str() + "/frames.raw";
        std::string events = scratch.str() + "/events.jsonl";
        ToolRun run =
            RunTool(SIM_EDGES,
                    "--dir '" POLYHIT_SOURCE_DIR "/data' --frames " + std::to_string(c.frames) +
                        " --until " + c.until + " --raw '" + raw + "' --events '" + events + "'",
                    scratch);
        ASSERT_EQ(run.status, 0) << run.err;
        // The frame of the collision is itself recorded, so the file holds exactly `last` pages
        // and not one fewer.
        EXPECT_EQ(ReadAll(raw).size(), static_cast<size_t>(last) * PageBytes);
        EXPECT_EQ(ReadAll(events), LinesUpTo(log, last));
    }
}

TEST(SimTool, PngFramesAreNumberedFromOne) {
    ScratchDir scratch;
    ToolRun run = RunTool(
        SIM_CIRCLES_SHOWN,
        "--dir '" POLYHIT_SOURCE_DIR "/data' --frames 2 --png '" + scratch.str() + "'", scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* name : {"frame-00001.png", "frame-00002.png"}) {
        std::string png = ReadAll(scratch.path() / name);
        // A missing file reads as empty, so this is also the check that the frame was written at
        // all.
        ASSERT_GE(png.size(), 8u) << name;
        // Only the eight-byte PNG signature is compared; the picture itself is not decoded here.
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "frame-00003.png"));
}

// The PNG folder is made when it is missing, one level as mkdir makes it,
// and only once the polygon files are accepted.
TEST(SimTool, PngFolderIsMadeWhenMissing) {
    ScratchDir scratch;
    fs::path frames = scratch.path() / "frames";
    // Uses the --option=value spelling, where the other runs that record frames put a space; the
    // shell joins the quoted path to the option as one argument.
    ToolRun run = RunTool(
        SIM_CIRCLES_SHOWN,
        "--dir='" POLYHIT_SOURCE_DIR "/data' --frames=1 --png='" + frames.string() + "'", scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::is_regular_file(frames / "frame-00001.png"));

    fs::path refused = scratch.path() / "refused";
    // The scratch folder has no polygon files, so naming it as --dir makes the tool refuse before
    // it has a reason to make the PNG folder.
    run = RunTool(SIM_EDGES,
                  "--dir '" + scratch.str() + "' --frames 1 --png '" + refused.string() + "'",
                  scratch);
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(fs::exists(refused)) << "made for polygon files that were refused";
}

TEST(SimTool, PngFolderThatCannotBeMadeIsOneLineAndStatusOne) {
    struct Case {
        const char* folder;  // under the scratch folder
        const char* reason;
    };
    // SCRATCH is filled in below, as the folder's path is known only at run time. The message
    // names the immediate parent, missing/deeper in the second row, not the topmost folder that is
    // absent.
    const Case cases[] = {
        {"missing/frames", "cannot make the folder: no such folder SCRATCH/missing"},
        {"missing/deeper/frames", "cannot make the folder: no such folder SCRATCH/missing/deeper"},
        {"file", "not a folder"},
        {"file/frames", "cannot make the folder: Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        ScratchDir scratch;
        // A plain file for the last two rows: one asks for it as the PNG folder itself, the other
        // for a folder inside it.
        scratch.Write("file", "not a folder");
        std::string folder = scratch.str() + "/" + c.folder;
        ToolRun run = RunTool(
            SIM_EDGES, "--dir '" POLYHIT_SOURCE_DIR "/data' --frames 1 --png '" + folder + "'",
            scratch);
        EXPECT_EQ(run.status, 1);
        std::string reason = c.reason;
        // Only the first two reasons hold the placeholder; replacing at npos would throw for the
        // others. 7 is the length of SCRATCH.
        if (reason.find("SCRATCH") != std::string::npos) {
            reason.replace(reason.find("SCRATCH"), 7, scratch.str());
        }
        EXPECT_EQ(run.err, "polyhit-sim-edges: " + folder + ": " + reason + "\n");
        // A refused run must not leave part of the path behind, such as the outer folder of
        // missing/deeper/frames.
        EXPECT_FALSE(fs::exists(scratch.path() / "missing"));
    }
}

// A folder holding an earlier run's frames is refused as the programs'
// capture refuses it, naming the first of them, before the polygons are
// read, and left as it was; other files are no reason to refuse.
TEST(SimTool, PngFolderHoldingFramesIsRefused) {
    // Rows that leave out dir get the default polygons. The row that sets it names a folder that
    // does not exist, so the expected message appears only if the PNG folder is checked before the
    // polygons.
    struct Case {
        std::vector<std::string> present;  // made in this order
        const char* named;                 // null: not refused
        const char* dir = POLYHIT_SOURCE_DIR "/data";
    };
    // The first row makes its files from the highest number down, so naming frame-00005.png shows
    // that first means lowest, not oldest. Six digits still count as a frame; another extension or
    // a name without a number does not.
    const Case cases[] = {
        {{"frame-00600.png", "frame-00599.png", "frame-00042.png", "frame-00005.png"},
         "frame-00005.png"},
        {{"frame-123456.png", "notes.txt"}, "frame-123456.png"},
        {{"frame-00001.png"}, "frame-00001.png", "/nonexistent/polygons"},
        {{"notes.txt", "frame-00001.gif", "frame-x.png"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.present.front());
        ScratchDir scratch;
        // A folder of its own, so that the captured stdout.txt and stderr.txt are not among the
        // entries counted below.
        fs::path folder = scratch.path() / "frames";
        fs::create_directory(folder);
        for (const std::string& name : c.present) {
            std::ofstream(folder / name) << "earlier run";
        }
        ToolRun run =
            RunTool(SIM_EDGES,
                    std::string("--dir '") + c.dir + "' --frames 5 --png '" + folder.string() + "'",
                    scratch);
        size_t count = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            (void)entry;
            ++count;
        }
        if (c.named == nullptr) {
            EXPECT_EQ(run.status, 0) << run.err;
            // The files already there stay and five frames join them: 3 + 5 = 8 for the last row.
            EXPECT_EQ(count, c.present.size() + 5);
            continue;
        }
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "polyhit-sim-edges: " + folder.string() +
                               ": already holds frame files (" + c.named +
                               "); record into a new or empty folder\n");
        EXPECT_EQ(count, c.present.size()) << "a frame was written";
        for (const std::string& name : c.present) {
            // The count alone would miss an overwritten file: five frames would include
            // frame-00005.png, which the first row already has.
            EXPECT_EQ(ReadAll(folder / name), "earlier run") << name;
        }
    }
}

// --dir naming no folder says so, not that its poly1.txt cannot be opened.
TEST(SimTool, MissingDirFolderIsNamed) {
    ScratchDir scratch;
    std::string missing = scratch.str() + "/missing";
    ToolRun run =
        RunTool(SIM_CIRCLES, "--dir '" + missing + "' --frames 1 --raw '" + scratch.str() + "/raw'",
                scratch);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "polyhit-sim-circles: " + missing + ": no such folder\n");
    // The folder is checked before the recording is opened, so a refused run leaves no empty raw
    // file.
    EXPECT_FALSE(fs::exists(scratch.path() / "raw"));
}

// --explain: each frame's collisions in words on standard output, the
// frame's number first, alone or beside the other records.
TEST(SimTool, ExplainPrintsEachFramesCollisionsInWords) {
    // In frame 383 polygon 5 meets both 3 and 6, so its two reversals cancel while 3 and 6 are
    // reversed once each. In frame 384 a single pair is found from both sides, which cancels for
    // both polygons.
    const std::string at383 =
        "frame 383: 3 and 5: edge 4 of polygon 3 crosses edge 2 of polygon 5 at (211.8, 321.0) "
        "and one more pair of edges crosses; 3 is reversed; 5 was reversed by 3 and by 6 in "
        "this update, so its velocity is as before\n"
        "frame 383: 5 and 6: edge 1 of polygon 5 crosses edge 4 of polygon 6 at (179.0, 288.9) "
        "and one more pair of edges crosses; 5 was reversed by 3 and by 6 in this update, so "
        "its velocity is as before; 6 is reversed\n";
    const std::string at384 =
        "frame 384: 3 and 5: edge 4 of polygon 3 crosses edge 2 of polygon 5 at (212.2, 319.0) "
        "and one more pair of edges crosses; found both ways round, so the two reversals "
        "cancel and they go on\n";
    // The second round adds another record, to show that the words on standard output stay the
    // same beside it.
    for (const char* more : {"", " --raw frames.raw"}) {
        SCOPED_TRACE(more);
        ScratchDir scratch;
        ToolRun run = RunTool(
            SIM_EDGES,
            "--dir '" POLYHIT_SOURCE_DIR "/data' --frames 384 --explain" + std::string(more),
            scratch);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        size_t start = run.out.find("frame 383: ");
        ASSERT_NE(start, std::string::npos) << run.out;
        // Compares from frame 383 to the very end, so nothing may follow the lines of frame 384.
        // Lines of earlier frames are not checked.
        EXPECT_EQ(run.out.substr(start), at383 + at384);
    }
}

TEST(SimTool, HelpPrintsTheUsageOnStdout) {
    // The last row shows that --help wins over a command line that would otherwise be refused for
    // having nothing to record.
    for (const char* arguments : {"--help", "-h", "--frames 3 --help"}) {
        SCOPED_TRACE(arguments);
        ScratchDir scratch;
        ToolRun run = RunTool(SIM_CIRCLES_SHOWN, arguments, scratch);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        // rfind with position 0 can match only at the start, so this asks whether the output
        // begins with the usage line.
        EXPECT_EQ(run.out.rfind("usage: polyhit-sim-circles-shown [--dir DIR] --frames N", 0), 0u)
            << run.out;
        EXPECT_NE(run.out.find("--png DIR"), std::string::npos) << run.out;
    }
}

// A usage error is one line naming the problem, never the whole usage.
TEST(SimTool, BadArgumentsGiveOneLineAndStatusTwo) {
    struct Case {
        const char* arguments;
        const char* problem;
    };
    // A value that is absent and one that is empty are told apart: --frames alone needs a value,
    // while --frames= has one that is no number. The empty row lacks both --frames and a record,
    // and only --frames is reported.
    const Case cases[] = {
        {"", "--frames N is needed"},
        {"--dir . --raw x", "--frames N is needed"},
        {"--frames", "--frames needs a value"},
        {"--frames ten", "--frames needs a whole number of at least 1"},
        {"--frames -1", "--frames needs a whole number of at least 1"},
        {"--frames=5x", "--frames needs a whole number of at least 1"},
        {"--frames=", "--frames needs a whole number of at least 1"},
        {"--frames 1 --colour red", "unknown option --colour"},
        {"--frames 1 --colour=red", "unknown option --colour"},
        {"--frames 1 extra", "unknown option extra"},
        {"--frames 1 --dir=", "--dir needs a folder"},
        {"--frames 1 --events", "--events needs a value"},
        {"--frames 1 --events=", "--events needs a file (- for standard output)"},
        {"--frames 1 --raw=", "--raw needs a file"},
        {"--frames 1 --windowed", "--windowed is for the Linux and Windows programs only"},
        {"--frames 1 --explain=yes", "--explain takes no value"},
        {"--frames 1", "nothing to record: add --raw FILE, --png DIR, --events FILE or --explain"},
        {"--frames 1 --dir .",
         "nothing to record: add --raw FILE, --png DIR, --events FILE or --explain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ScratchDir scratch;
        ToolRun run = RunTool(SIM_EDGES, c.arguments, scratch);
        // Status 2 sets a wrong command line apart from status 1, which the other tests expect for
        // files and folders that are refused.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "polyhit-sim-edges: " + std::string(c.problem) + "; try --help\n");
    }
}

// An event log that cannot be made or written, as the tool's one record:
// one line naming it, status 1, whether writing fails at the end or on the
// way.
TEST(SimTool, EventLogThatCannotBeWrittenIsOneLineAndStatusOne) {
    struct Case {
        const char* file;  // under the scratch folder unless absolute
        const char* frames;
        const char* reason;
    };
    // The first row fails on opening, its folder being absent. /dev/full opens normally and then
    // refuses writes with a full-disk error; its two rows differ only in how much is written.
    const Case cases[] = {
        {"missing/events.jsonl", "1", "No such file or directory"},
        {"/dev/full", "30", "No space left on device"},
        {"/dev/full", "20000", "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ", " + c.frames + " frames");
        ScratchDir scratch;
        std::string file = c.file[0] == '/' ? c.file : scratch.str() + "/" + c.file;
        // Not every system has this device, so its rows are passed over where it cannot be
        // written.
        if (file == "/dev/full" && access("/dev/full", W_OK) != 0) {
            continue;
        }
        ToolRun run = RunTool(SIM_EDGES,
                              "--dir '" POLYHIT_SOURCE_DIR "/data' --frames " +
                                  std::string(c.frames) + " --events '" + file + "'",
                              scratch);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err,
                  "polyhit-sim-edges: cannot write events to " + file + ": " + c.reason + "\n");
    }
}

TEST(SimTool, RefusedFileGivesOneLineAndStatusOne) {
    struct Case {
        const char* file;
        // Null and "" differ: null leaves no file at all, while "" writes an empty one, and each
        // has its own message.
        const char* bytes;  // null: the file is missing
        const char* reason;
    };
    const Case cases[] = {
        {"poly3.txt", nullptr, "cannot open: No such file or directory"},
        {"poly5.txt", "", "no vertex count"},
        {"poly8.txt", "0 1 2", "vertex count 0 is below 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ScratchDir scratch;
        // Starts from a full valid set, so that the one file changed below is the only one the
        // tool can object to.
        CopyDefaults(scratch);
        std::filesystem::remove(scratch.path() / c.file);
        if (c.bytes != nullptr) {
            scratch.Write(c.file, c.bytes);
        }
        std::string raw = scratch.str() + "/frames.raw";
        ToolRun run = RunTool(
            SIM_EDGES, "--dir '" + scratch.str() + "' --frames 3 --raw '" + raw + "'", scratch);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "polyhit-sim-edges: " + (scratch.path() / c.file).string() + ": " +
                               c.reason + "\n");
        // Opening a file in a mode that creates it would leave an empty polygon file behind, so
        // the missing one must still be missing after the run.
        if (c.bytes == nullptr) {
            EXPECT_FALSE(std::filesystem::exists(scratch.path() / c.file))
                << "a missing polygon file was created";
        }
    }
}

}  // namespace
