// The programs write only what they are asked to: run in a working folder
// that holds the polygon files, with their output sent elsewhere, they
// leave that folder exactly as it was, whether they run or refuse a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Counted on the steady clock from just after the fork. A program that passes it is killed and
// keeps status -1, which no row expects, so a hang fails its row instead of stalling the suite.
constexpr auto RunLimit = std::chrono::seconds(60);

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What can be seen of one entry of a folder, its access time apart.
struct Entry {
    // Holds the file type as well as the permission bits, so a file replaced by a folder or a link
    // differs too.
    mode_t mode;
    int64_t modified;  // nanoseconds
    // Moves on a change of mode, name or content even where the modification time is set back
    // afterwards.
    int64_t changed;   // nanoseconds, status change
    // Filled for regular files only; a folder or a link leaves it empty.
    std::string bytes;
    bool operator==(const Entry& other) const {
        return mode == other.mode && modified == other.modified && changed == other.changed &&
               bytes == other.bytes;
    }
};

// Gives the number of bytes rather than the bytes, to keep a failed comparison readable. The
// stream goes back to decimal after the mode, or the times would print in octal.
std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << "mode " << std::oct << e.mode << std::dec << ", modified " << e.modified
               << ", changed " << e.changed << ", " << e.bytes.size() << " bytes";
}

// The seconds are widened before the multiplication, so the product is formed in 64 bits: 2 s and
// 5 ns give 2000000005.
int64_t Nanoseconds(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The folder itself (as ".") and everything below it.
std::map<std::string, Entry> Snapshot(const fs::path& dir) {
    std::map<std::string, Entry> entries;
    // An entry that cannot be examined fails the test but does not stop the walk; it is then
    // absent from the map.
    auto add = [&](const fs::path& path, const std::string& name) {
        struct stat info {};
        // lstat describes a link itself, not what it points to, so a link to nothing still gets an
        // entry.
        if (lstat(path.c_str(), &info) != 0) {
            ADD_FAILURE() << "cannot stat " << path;
            return;
        }
        Entry entry{info.st_mode, Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim), ""};
        if (S_ISREG(info.st_mode)) {
            // This read may move the file's access time, which is why Entry does not hold it: the
            // snapshot would otherwise cause a difference itself.
            entry.bytes = ReadAll(path);
        }
        entries[name] = entry;
    };
    // The folder's own times matter: a file created and deleted again during the run leaves no
    // entry, but it does move the modification time of the folder that held it.
    add(dir, ".");
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(dir)) {
        add(item.path(), fs::relative(item.path(), dir).string());
    }
    return entries;
}

// Every entry below dir, with its size (0 for a folder).
std::map<std::string, uintmax_t> Listing(const fs::path& dir) {
    std::map<std::string, uintmax_t> files;
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(dir)) {
        // Names are relative to dir, such as "frames/frame-00001.png", so they compare with a
        // row's outputs wherever the scratch folder lies.
        files[fs::relative(item.path(), dir).string()] =
            item.is_regular_file() ? item.file_size() : 0;
    }
    return files;
}

struct RunResult {
    // The exit code, or 128 plus the signal that ended the program. It also stays -1 where fork
    // fails; 126 means the child could not open its logs or enter cwd, 127 that execv failed.
    int status = -1;  // -1: killed after RunLimit
    std::string err;
};

// Runs argv in folder cwd with HOME and TMPDIR pointing there as well, so
// that a cache or a temporary file would show too; its output goes to
// files in logDir.
RunResult RunIn(const fs::path& cwd, const std::vector<std::string>& argv, const fs::path& logDir) {
    // logDir must lie outside cwd, or the two logs would themselves show up as changes to the
    // watched folder.
    std::string errPath = (logDir / "stderr.txt").string();
    std::string outPath = (logDir / "stdout.txt").string();
    std::string home = "HOME=" + cwd.string();
    std::string tmp = "TMPDIR=" + cwd.string();
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        // execv wants pointers to non-const characters. They point into argv, which outlives the
        // call.
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    RunResult run;
    pid_t pid = fork();
    if (pid < 0) {
        return run;
    }
    if (pid == 0) {
        // Both logs are opened before chdir, so a relative logDir is still taken from the caller's
        // working folder.
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || chdir(cwd.c_str()) != 0) {
            // _exit skips the exit handlers and the stdio buffers copied from the test process,
            // which would otherwise run or be flushed a second time.
            _exit(126);
        }
        dup2(out, 1);
        dup2(err, 2);
        // putenv keeps the pointer and makes no copy. The string lives in this frame, which lasts
        // until execv replaces the process.
        putenv(const_cast<char*>(home.c_str()));
        putenv(const_cast<char*>(tmp.c_str()));
        // No PATH search is made, and a relative program path would be taken from cwd, entered
        // above. execv returns only on failure.
        execv(args[0], args.data());
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + RunLimit;
    int raw = 0;
    // With WNOHANG, waitpid returns 0 while the child is still running, so the loop can check the
    // deadline every 5 ms.
    while (waitpid(pid, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            // Waits for the killed child to be gone, so that no zombie stays behind and its error
            // log is complete when read.
            waitpid(pid, &raw, 0);
            run.err = ReadAll(errPath);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // An exit code is kept as it is; a program ended by signal 11 gives 139.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    run.err = ReadAll(errPath);
    fs::remove(errPath);
    fs::remove(outPath);
    return run;
}

// Stands for the output folder at the start of an argument.
const std::string Outside = "@OUT";

struct WriteCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* program;
    std::vector<std::string> arguments;  // Outside stands for the output folder
    int missing;                         // the polygon file left out, or 0
    int status;
    // Compared whole. Only the first Outside in it is replaced by the real folder.
    std::string err;  // all of standard error
    // What the output folder then holds: each entry's size, 0 for a
    // folder, AnySize for a file that must only not be empty.
    std::map<std::string, uintmax_t> outputs;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

// The size of one raw frame at a byte a pixel, 307200; five frames make 1536000.
constexpr uintmax_t PageBytes = 640 * 480;
// The largest value of the type, which no real file's size reaches, so it cannot be mistaken for
// an exact size.
constexpr uintmax_t AnySize = UINTMAX_MAX;

// frame-00001.png onward, in folder (none: at the top).
std::map<std::string, uintmax_t> PngFrames(const std::string& folder, int frames) {
    std::map<std::string, uintmax_t> files;
    if (!folder.empty()) {
        // Listing reports folders too, so the folder itself has to be expected beside its frames.
        files[folder] = 0;
    }
    for (int i = 1; i <= frames; ++i) {
        char name[32];
        // Frame 5 becomes "frame-00005.png", 15 characters and the closing NUL, well within the
        // buffer.
        std::snprintf(name, sizeof name, "frame-%05d.png", i);
        files[folder.empty() ? name : folder + "/" + name] = AnySize;
    }
    return files;
}

// The event log of the first 20 frames of polyhit-edges beside files.
std::map<std::string, uintmax_t> EventLogAnd(std::map<std::string, uintmax_t> files) {
    // An exact size, unlike the PNG files: a longer, shorter or second line fails the row.
    files["events.jsonl"] = 60;  // frame 17's one line
    return files;
}

class WrittenFiles : public ::testing::TestWithParam<WriteCase> {};

// Three separate folders keep the effects apart: work is snapshotted before and after the run,
// outside receives the requested output, and logs takes the program's own streams.
TEST_P(WrittenFiles, TheWorkingFolderStaysAsItWas) {
    const WriteCase& c = GetParam();
    ScratchDir work;
    ScratchDir outside;
    ScratchDir logs;
    for (int k = 1; k <= 8; ++k) {
        // A missing of 0 matches no k, so all eight files are copied.
        if (k != c.missing) {
            std::string name = "poly" + std::to_string(k) + ".txt";
            fs::copy_file(fs::path(POLYHIT_SOURCE_DIR "/data") / name, work.path() / name);
        }
    }
    std::vector<std::string> argv = {c.program};
    for (const std::string& argument : c.arguments) {
        // Searching backward from position 0 can match only at the start. "@OUT/frames" becomes
        // the output folder's path plus "/frames", and "@OUT" alone becomes the folder itself.
        argv.push_back(argument.rfind(Outside, 0) == 0
                           ? outside.str() + argument.substr(Outside.size())
                           : argument);
    }
    // Taken after the polygon files are copied, so that they belong to the state that must not
    // change.
    std::map<std::string, Entry> before = Snapshot(work.path());
    // A change made within the clock's resolution would keep the times.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    RunResult run = RunIn(work.path(), argv, logs.path());
    EXPECT_EQ(run.status, c.status) << run.err;
    std::string err = c.err;  // which may name the output folder as well
    if (size_t at = err.find(Outside); at != std::string::npos) {
        err.replace(at, Outside.size(), outside.str());
    }
    EXPECT_EQ(run.err, err);

    std::map<std::string, Entry> after = Snapshot(work.path());
    EXPECT_EQ(after, before);
    if (c.missing != 0) {
        EXPECT_FALSE(fs::exists(work.path() / ("poly" + std::to_string(c.missing) + ".txt")));
    }
    // The output folder holds what was asked and nothing else.
    std::map<std::string, uintmax_t> written = Listing(outside.path());
    // Sizes are changed in place to AnySize where the row asks for that, so one comparison of
    // whole maps can check everything. An empty file keeps its 0 and an unexpected one its real
    // size, and both then fail.
    for (auto& [name, size] : written) {
        auto expected = c.outputs.find(name);
        if (expected != c.outputs.end() && expected->second == AnySize && size > 0) {
            size = AnySize;
        }
    }
    EXPECT_EQ(written, c.outputs);
}

const std::string Missing6 = "poly6.txt: cannot open: No such file or directory\n";
// Begins with "./" because its row passes --dir ".", while the capture rows that use Missing6 give
// no --dir and expect the bare name.
const std::string Missing3 = "./poly3.txt: cannot open: No such file or directory\n";

// The rows that expect a failure have empty outputs: a refused run must not leave even the frames
// folder or an empty file behind. Status 1 goes with a file that cannot be opened or made, 2 with
// arguments that ask for no output.
INSTANTIATE_TEST_SUITE_P(
    Runs, WrittenFiles,
    ::testing::Values(WriteCase{"CaptureToAFolder",
                                POLYHIT_EDGES,
                                {"--capture", "@OUT/frames", "--frames", "5"},
                                0,
                                0,
                                "",
                                PngFrames("frames", 5)},
                      WriteCase{"CaptureToAGif",
                                POLYHIT_EDGES,
                                {"--capture", "@OUT/demo.gif", "--frames", "5"},
                                0,
                                0,
                                "",
                                {{"demo.gif", AnySize}}},
                      WriteCase{"CaptureToAGifNamedInCapitals",
                                POLYHIT_EDGES,
                                {"--capture", "@OUT/ONE.GIF", "--frames", "5"},
                                0,
                                0,
                                "",
                                {{"ONE.GIF", AnySize}}},
                      WriteCase{"CaptureWithAFileMissing",
                                POLYHIT_EDGES,
                                {"--capture", "@OUT/frames", "--frames", "5"},
                                6,
                                1,
                                "polyhit-edges: " + Missing6,
                                {}},
                      WriteCase{"GifCaptureWithAFileMissing",
                                POLYHIT_EDGES,
                                {"--capture", "@OUT/demo.gif", "--frames", "5"},
                                6,
                                1,
                                "polyhit-edges: " + Missing6,
                                {}},
                      WriteCase{"SimulationToARawFile",
                                SIM_EDGES,
                                {"--dir", ".", "--frames", "5", "--raw", "@OUT/frames.raw"},
                                0,
                                0,
                                "",
                                {{"frames.raw", 5 * PageBytes}}},
                      WriteCase{"SimulationToPngFrames",
                                SIM_EDGES,
                                {"--dir", ".", "--frames", "5", "--png", "@OUT"},
                                0,
                                0,
                                "",
                                PngFrames("", 5)},
                      WriteCase{"SimulationToAPngFolderItMakes",
                                SIM_EDGES,
                                {"--dir", ".", "--frames", "5", "--png", "@OUT/frames"},
                                0,
                                0,
                                "",
                                PngFrames("frames", 5)},
                      WriteCase{"CaptureWithAnEventLog",
                                POLYHIT_EDGES,
                                {"--capture", "@OUT/frames", "--frames", "20", "--events",
                                 "@OUT/events.jsonl"},
                                0,
                                0,
                                "",
                                EventLogAnd(PngFrames("frames", 20))},
                      WriteCase{"CaptureWithAnEventLogThatCannotBeMade",
                                POLYHIT_EDGES,
                                {"--capture", "@OUT/frames", "--frames", "5", "--events",
                                 "@OUT/missing/events.jsonl"},
                                0,
                                1,
                                "polyhit-edges: cannot write events to @OUT/missing/events.jsonl: "
                                "No such file or directory\n",
                                {}},
                      WriteCase{"SimulationToAnEventLog",
                                SIM_EDGES,
                                {"--dir", ".", "--frames", "20", "--events", "@OUT/events.jsonl"},
                                0,
                                0,
                                "",
                                EventLogAnd({})},
                      WriteCase{"SimulationWithNoOutput",
                                SIM_EDGES,
                                {"--frames", "5"},
                                0,
                                2,
                                "polyhit-sim-edges: nothing to record: add --raw FILE, --png DIR, "
                                "--events FILE or --explain; try --help\n",
                                {}},
                      WriteCase{"SimulationWithAFileMissing",
                                SIM_EDGES,
                                {"--dir", ".", "--frames", "5", "--raw", "@OUT/frames.raw"},
                                3,
                                1,
                                "polyhit-sim-edges: " + Missing3,
                                {}}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

}  // namespace
