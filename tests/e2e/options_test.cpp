// The programs' options and exit statuses from the outside, and what a
// run that cannot start leaves behind: one line on stderr and nothing in
// the working folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/common/option_table.h"
#include "tests/e2e/process.h"
#include "tests/support/frame_hash.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const char* const Program = POLYHIT_EDGES;
const std::string ProgramName = "polyhit-edges";

void CopyDefaults(const fs::path& dir) {
    for (int i = 1; i <= 8; ++i) {
        std::string name = "poly" + std::to_string(i) + ".txt";
        fs::copy_file(fs::path(POLYHIT_SOURCE_DIR "/data") / name, dir / name);
    }
}

std::vector<std::string> Split(const std::string& arguments) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start < arguments.size()) {
        size_t end = arguments.find(' ', start);
        if (end == std::string::npos) {
            end = arguments.size();
        }
        if (end > start) {
            words.push_back(arguments.substr(start, end - start));
        }
        start = end + 1;
    }
    return words;
}

size_t Lines(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

// Everything in a folder, with a fingerprint of each entry, to see that a
// run changed nothing there.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
        struct stat info {};
        lstat(entry.path().c_str(), &info);
        std::string print = std::to_string(info.st_mode) + " " + std::to_string(info.st_size) +
                            " " + std::to_string(info.st_mtim.tv_sec) + "." +
                            std::to_string(info.st_mtim.tv_nsec);
        if (S_ISREG(info.st_mode)) {
            std::string bytes = e2e::ReadFile(entry.path());
            print += " " + std::to_string(FrameHash(
                               reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
        }
        entries[fs::relative(entry.path(), dir).string()] = print;
    }
    return entries;
}

// A folder to run in, holding the default polygons, and one for the
// runs' output streams, kept apart from it.
struct Folders {
    ScratchDir scratch;
    fs::path work = scratch.path() / "work";
    fs::path logs = scratch.path() / "logs";
    Folders() {
        fs::create_directory(work);
        fs::create_directory(logs);
        CopyDefaults(work);
    }
    e2e::Result Run(const std::vector<std::string>& arguments, e2e::SpawnOptions options = {},
                    const char* program = Program) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        options.cwd = work.string();
        return e2e::RunToEnd(argv, options, logs);
    }
};

TEST(Options, HelpPrintsTheUsageOnStdout) {
    for (const char* arguments : {"--help", "-h", "--windowed --help"}) {
        SCOPED_TRACE(arguments);
        Folders folders;
        e2e::Result run = folders.Run(Split(arguments));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind("usage: " + ProgramName + " ", 0), 0u) << run.out;
        EXPECT_NE(run.out.find("--capture PATH"), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

TEST(Options, BadOptionsGiveOneLineWithTheReasonOnStderrAndStatusTwo) {
    struct Case {
        const char* arguments;
        const char* reason;  // the line names it
    };
    const Case cases[] = {
        {"--bogus", "unknown option --bogus"},
        {"--windowed extra", "unknown option extra"},
        {"--frames 0", "--frames needs a whole number of at least 1"},
        {"--frames -5", "--frames needs a whole number of at least 1"},
        {"--frames x", "--frames needs a whole number of at least 1"},
        {"--frames 12x", "--frames needs a whole number of at least 1"},
        {"--frames 99999999999999999999", "--frames needs a whole number of at least 1"},
        {"--frames", "--frames needs a value"},
        {"--capture", "--capture needs a value"},
        {"--capture out.gif", "--capture needs --frames N"},
        {"--capture out.gif --frames 0", "--frames needs a whole number of at least 1"},
        {"--dir", "--dir needs a value"},
        {"--events", "--events needs a value"},
        {"--fps 0", "--fps needs a whole number from 1 to 1000"},
        {"--fps 1001 --capture out.gif --frames 5", "--fps needs a whole number from 1 to 1000"},
        {"--scale smooth", "--scale needs sharp or integer"},
        {"--fps=0", "--fps needs a whole number from 1 to 1000"},
        {"--windowed=yes", "--windowed takes no value"},
        {"--show bogus", "unknown overlay bogus in --show (circles, collisions, ids, hud, why)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        Folders folders;
        auto before = Snapshot(folders.work);
        e2e::Result run = folders.Run(Split(c.arguments));
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, ProgramName + ": " + c.reason + "; try --help\n");
        EXPECT_EQ(Snapshot(folders.work), before);
    }
}

// The same command lines through every entry: the three programs and the
// three simulation tools as processes, and the web page's and the Windows
// programs through the parse their entries make (tests/windows/wine_test.py
// runs the Windows ones). Each gives the same answer where it takes the
// option, and refuses one not its own the same way everywhere.
TEST(Options, EveryEntryGivesTheSameAnswer) {
    struct Case {
        const char* arguments;
        const char* programs;           // the programs' answer, on Linux and in the page
        const char* tools;              // the simulation tools'; null: the programs'
        const char* page;               // the page's; null: the programs'
        const char* windows = nullptr;  // the Windows programs'; null: the programs'
    };
    const char* const Until =
        "--until needs collision or collision:I-J, I and J two different places from 1 to 8";
    const char* const NotForPage =
        "--help is for the Linux and Windows programs and the simulation tools only";
    const Case cases[] = {
        {"--frames 0", "--frames needs a whole number of at least 1", nullptr, nullptr},
        {"--frames=-1", "--frames needs a whole number of at least 1", nullptr, nullptr},
        {"--help=x", "--help takes no value", nullptr, NotForPage},
        {"--version=", "--version takes no value", nullptr,
         "--version is for the Linux and Windows programs and the simulation tools only"},
        {"--fps=abc", "--fps needs a whole number from 1 to 1000", "--fps is for the programs only",
         nullptr},
        {"--foo", "unknown option --foo", nullptr, nullptr},
        {"--foo=1", "unknown option --foo", nullptr, nullptr},
        {"--frames", "--frames needs a value", nullptr, nullptr},
        {"--frames 5 --events", "--events needs a value", nullptr, nullptr},
        {"--events= --frames 5", "--events needs a file (- for standard output)", nullptr, nullptr},
        {"--raw out.raw", "--raw is for the simulation tools only", "--frames N is needed",
         nullptr},
        {"--until collision:9-1", Until, nullptr, nullptr},
        {"--until foo", Until, nullptr, nullptr},
        {"--until=collision:3-3", Until, nullptr, nullptr},
        {"--until collision:1-2-3", Until, nullptr, nullptr},
        {"--capture out.gif", "--capture needs --frames N",
         "--capture is for the Linux programs only", "--capture is for the Linux programs only",
         "--capture is for the Linux programs only"},
    };
    const char* const programs[] = {POLYHIT_EDGES, POLYHIT_CIRCLES, POLYHIT_CIRCLES_SHOWN};
    const char* const tools[] = {SIM_EDGES, SIM_CIRCLES, SIM_CIRCLES_SHOWN};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        Folders folders;
        auto before = Snapshot(folders.work);
        for (const char* path : programs) {
            e2e::Result run = folders.Run(Split(c.arguments), {}, path);
            std::string name = fs::path(path).filename().string();
            EXPECT_EQ(run.status, 2) << name;
            EXPECT_EQ(run.out, "") << name;
            EXPECT_EQ(run.err, name + ": " + c.programs + "; try --help\n");
        }
        for (const char* path : tools) {
            e2e::Result run = folders.Run(Split(c.arguments), {}, path);
            std::string name = fs::path(path).filename().string();
            EXPECT_EQ(run.status, 2) << name;
            EXPECT_EQ(run.out, "") << name;
            EXPECT_EQ(run.err, name + ": " + (c.tools ? c.tools : c.programs) + "; try --help\n");
        }
        EXPECT_EQ(Snapshot(folders.work), before);
        std::vector<std::string> words = Split(c.arguments);
        words.insert(words.begin(), "polyhit-edges");
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        for (auto [entry, answer] : {std::pair{platform::PageProgram, c.page},
                                     std::pair{platform::WindowsProgram, c.windows}}) {
            platform::Options options;
            std::string error;
            EXPECT_FALSE(platform::ParseOptions(entry, static_cast<int>(argv.size()), argv.data(),
                                                options, error));
            EXPECT_EQ(error, answer ? answer : c.programs) << "entry " << entry;
        }
    }
}

// With no window system named, or one named that is not there (no X
// server on :4019), one line says which display could not be opened.
TEST(Options, NoDisplayAndNoCaptureSaysSoInOneLineAndStatusOne) {
    struct Case {
        const char* display;  // null: DISPLAY unset
        const char* says;
    };
    const Case cases[] = {
        {nullptr, "no window system: DISPLAY and WAYLAND_DISPLAY are not set"},
        {":4019", "cannot connect to the X display :4019"},
    };
    Folders folders;
    for (const Case& c : cases) {
        e2e::SpawnOptions options;
        options.unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"};
        if (c.display != nullptr) {
            // Trying the display loads the system's display and D-Bus
            // libraries, whose own allocations the leak checker would
            // report (as for the window tests).
            options.set = {std::string("DISPLAY=") + c.display, "ASAN_OPTIONS=detect_leaks=0"};
        }
        for (const char* arguments : {"", "--windowed", "--frames 10"}) {
            SCOPED_TRACE(std::string(c.says) + ", " + arguments);
            e2e::Result run = folders.Run(Split(arguments), options);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(Lines(run.err), 1u) << run.err;
            EXPECT_EQ(run.err.rfind(ProgramName + ": no display to open (" + c.says, 0), 0u)
                << run.err;
            EXPECT_NE(run.err.find("--capture"), std::string::npos) << run.err;
        }
    }
}

// A POLYHIT_FONT that cannot be opened is named in one line, once for the
// whole run, and the counter is drawn in the default font.
TEST(Options, MissingFontIsOneWarningAndTheRunGoesOn) {
    Folders folders;
    e2e::SpawnOptions options;
    options.set = {"POLYHIT_FONT=/nonexistent/font.ttf"};
    e2e::Result run = folders.Run({"--capture", "frames", "--frames", "40"}, options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
    EXPECT_EQ(run.err.rfind("polyhit: POLYHIT_FONT=/nonexistent/font.ttf: cannot open the font", 0),
              0u)
        << run.err;
    EXPECT_NE(run.err.find("; using the default font\n"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(folders.work / "frames" / "frame-00040.png"));
}

// What a refused start leaves: for each kind of capture target, with and
// without an earlier capture in its place.
struct TargetCase {
    const char* target;
    const char* earlier;  // made before the run; null: nothing there
};

const TargetCase Targets[] = {
    {"frames", nullptr},
    {"frames", "dir"},
    {"out.gif", nullptr},
    {"out.gif", "file"},
};

void MakeEarlier(const Folders& folders, const TargetCase& c) {
    if (c.earlier == nullptr) {
        return;
    }
    if (std::string(c.earlier) == "dir") {
        fs::create_directory(folders.work / c.target);
        std::ofstream(folders.work / c.target / "frame-00001.png") << "earlier";
    } else {
        std::ofstream(folders.work / c.target) << "an earlier capture";
    }
}

TEST(StartRefused, MissingPolygonFileIsOneLineAndLeavesTheFolderAsItWas) {
    for (const TargetCase& c : Targets) {
        SCOPED_TRACE(std::string(c.target) + (c.earlier != nullptr ? " over an earlier one" : ""));
        Folders folders;
        fs::remove(folders.work / "poly3.txt");
        MakeEarlier(folders, c);
        auto before = Snapshot(folders.work);
        e2e::Result run = folders.Run({"--capture", c.target, "--frames", "5"});
        EXPECT_EQ(run.status, 1);
        // A folder holding an earlier capture's frames is refused first,
        // before the polygons are read, as it would be with all of them.
        bool earlierFrames = c.earlier != nullptr && std::string(c.earlier) == "dir";
        EXPECT_EQ(run.err,
                  ProgramName + (earlierFrames
                                     ? ": frames: already holds frame files (frame-00001.png); "
                                       "record into a new or empty folder\n"
                                     : ": poly3.txt: cannot open: No such file or directory\n"));
        EXPECT_EQ(Snapshot(folders.work), before);
    }
}

// A file the reader takes but its user may not have meant: a short one runs,
// told in one line on stderr; one with commas or zero bytes for spaces is
// refused by naming them. The programs and the simulation tools alike.
TEST(StartRefused, AShortFileIsToldAndACommaOrZeroByteIsNamed) {
    struct Case {
        const char* what;
        std::string poly3;
        int status;
        std::string line;  // after "program: "
    };
    const Case cases[] = {
        {"a vertex short", "4\n100 100\n150 100\n150 150\n", 0,
         "poly3.txt: 4 vertices named, 3 read; the last one repeated"},
        {"commas", "3 1,2 3,4 5,6", 1,
         "poly3.txt: a comma where a number was expected (line 1); numbers are separated by "
         "spaces"},
        {"UTF-16 with no mark", std::string("3\0 \0001\0 \0002\0", 10), 1,
         "poly3.txt: a zero byte at byte 2: is it UTF-16? save it as plain text"},
    };
    struct Entry {
        const char* program;
        std::string name;
        std::vector<std::string> arguments;
        const char* folder;  // the tools name the working folder
    };
    const Entry entries[] = {
        {Program, ProgramName, {"--capture", "frames", "--frames", "3"}, ""},
        {SIM_EDGES, "polyhit-sim-edges", {"--raw", "out.raw", "--frames", "3"}, "./"},
    };
    for (const Case& c : cases) {
        for (const Entry& entry : entries) {
            SCOPED_TRACE(std::string(c.what) + ", " + entry.name);
            Folders folders;
            std::ofstream(folders.work / "poly3.txt", std::ios::binary) << c.poly3;
            e2e::Result run = folders.Run(entry.arguments, {}, entry.program);
            EXPECT_EQ(run.status, c.status);
            EXPECT_EQ(run.err, entry.name + ": " + entry.folder + c.line + "\n");
        }
    }
}

// With --dir the refusal names the file with the folder it was looked for
// in, as given, or the folder when it is missing; the folder is left as it
// was.
TEST(StartRefused, ARefusedFileUnderDirIsNamedWithItsFolder) {
    struct Case {
        const char* dir;
        const char* refusal;
    };
    const Case cases[] = {
        {"polygons", "polygons/poly3.txt: cannot open: No such file or directory"},
        {"polygons/", "polygons/poly3.txt: cannot open: No such file or directory"},
        {"missing", "missing: no such folder"},
        {"missing/polygons/", "missing/polygons/: no such folder"},
        {"poly1.txt", "poly1.txt/poly1.txt: cannot open: Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        Folders folders;
        fs::create_directory(folders.work / "polygons");
        CopyDefaults(folders.work / "polygons");
        fs::remove(folders.work / "polygons" / "poly3.txt");
        auto before = Snapshot(folders.work);
        e2e::Result run = folders.Run({"--dir", c.dir, "--capture", "frames", "--frames", "5"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, ProgramName + ": " + c.refusal + "\n");
        EXPECT_EQ(Snapshot(folders.work), before);
    }
}

TEST(StartRefused, UnusableCaptureTargetIsOneLineAndStatusOne) {
    struct Case {
        const char* target;
        const char* reason;  // after "program: target: "
    };
    const Case cases[] = {
        {"/proc/polyhit-e2e.gif", nullptr},        // a folder no file can be made in
        {"/proc/polyhit-e2e-frames", nullptr},     // nor a folder
        {"poly1.txt/out.gif", "Not a directory"},  // under a regular file
        {"poly1.txt/frames", "Not a directory"},
        {"missing/out.gif", "cannot make the file: no such folder missing"},
        {"missing/frames", "cannot make the folder: no such folder missing"},
        {"missing/deeper/frames/", "cannot make the folder: no such folder missing/deeper"},
        {"poly1.txt", "not a folder (a GIF path must end in .gif)"},
        {"folder.gif", "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Folders folders;
        fs::create_directory(folders.work / "folder.gif");
        auto before = Snapshot(folders.work);
        e2e::Result run = folders.Run({"--capture", c.target, "--frames", "5"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(Lines(run.err), 1u) << run.err;
        std::string lead = ProgramName + ": " + c.target + ": ";
        EXPECT_EQ(run.err.rfind(lead, 0), 0u) << run.err;
        if (c.reason != nullptr) {
            EXPECT_EQ(run.err, lead + c.reason + "\n");
        }
        EXPECT_EQ(Snapshot(folders.work), before);
    }
}

TEST(StartRefused, CaptureThatCannotBeWrittenEndsWithOneLineAndStatusOne) {
    Folders folders;
    if (access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full";
    }
    fs::create_symlink("/dev/full", folders.work / "full.gif");
    e2e::Result run = folders.Run({"--capture", "full.gif", "--frames", "30"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
    EXPECT_EQ(run.err.rfind(ProgramName + ": full.gif: ", 0), 0u) << run.err;
}

}  // namespace
