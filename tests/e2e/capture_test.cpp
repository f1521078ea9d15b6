// The programs recording without a display: the PNG folder and the GIF
// they write, compared with the scene the simulation tools give for the
// same polygons, and the frame counter drawn over it.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/images.h"
#include "tests/e2e/process.h"
#include "tests/support/frame_hash.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using e2e::Height;
using e2e::PageBytes;
using e2e::Width;

// The counter's text lies in these top rows and left columns of the page;
// everything below is the scene alone.
constexpr int CounterRows = 16;
constexpr int CounterColumns = 32;

// The capture clock runs at 60 flips a second and the first counting
// window closes at the first frame more than 500 ms after it opened: the
// 32nd (31 flips later, 516 ms). Every window then holds 32 frames.
constexpr int FirstFrameWithText = 32;

void CopyDefaults(const fs::path& dir) {
    for (int i = 1; i <= 8; ++i) {
        std::string name = "poly" + std::to_string(i) + ".txt";
        fs::copy_file(fs::path(POLYHIT_SOURCE_DIR "/data") / name, dir / name);
    }
}

std::string FrameName(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", frame);
    return name;
}

std::string Hex(uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(value));
    return text;
}

// Runs `program --capture target --frames n` (and any more arguments) in
// `work`, which holds the default polygons unless --dir says where they are.
e2e::Result Capture(const std::string& program, const fs::path& work, const std::string& target,
                    int frames, const ScratchDir& scratch,
                    const std::vector<std::string>& more = {}) {
    e2e::SpawnOptions options;
    options.cwd = work.string();
    std::vector<std::string> argv{program, "--capture", target, "--frames", std::to_string(frames)};
    argv.insert(argv.end(), more.begin(), more.end());
    return e2e::RunToEnd(argv, options, scratch.path());
}

// The first `frames` frames of the simulation tool for the default polygons.
std::vector<uint8_t> Simulate(const std::string& tool, int frames, const ScratchDir& scratch) {
    fs::path raw = scratch.path() / "sim.raw";
    e2e::Result run = e2e::RunToEnd({tool, "--dir", POLYHIT_SOURCE_DIR "/data", "--frames",
                                     std::to_string(frames), "--raw", raw.string()},
                                    {}, scratch.path());
    EXPECT_EQ(run.status, 0) << tool << ": " << run.err;
    std::string bytes = e2e::ReadFile(raw);
    fs::remove(raw);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Reads frame-NNNNN.png of `folder`; fails the test when it is not a
// 640 x 480 8-bit indexed PNG with the program's palette.
bool ReadFrame(const fs::path& folder, int frame, e2e::IndexedImage& image) {
    std::string error;
    std::string name = FrameName(frame);
    if (!e2e::ReadPng((folder / name).string(), image, error)) {
        ADD_FAILURE() << error;
        return false;
    }
    bool ok = image.width == Width && image.height == Height &&
              image.colourType == PNG_COLOR_TYPE_PALETTE && image.bitDepth == 8;
    EXPECT_TRUE(ok) << name << ": " << image.width << "x" << image.height << ", colour type "
                    << image.colourType << ", bit depth " << image.bitDepth;
    int wrong = e2e::FirstWrongPaletteEntry(image.palette);
    EXPECT_EQ(wrong, -1) << name << ": palette of " << image.palette.size()
                         << " entries, first wrong entry " << wrong;
    return ok && wrong == -1;
}

// Where a recorded page may differ from the simulated one: only in the
// counter's corner, and there only by pixels of the counter's colour.
// Returns the first difference that breaks this, or "".
std::string CounterOnlyDifference(const uint8_t* page, const uint8_t* scene) {
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            uint8_t got = page[y * Width + x];
            uint8_t want = scene[y * Width + x];
            bool inCorner = y < CounterRows && x < CounterColumns;
            if (got != want && !(inCorner && got == e2e::CounterIndex)) {
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                       std::to_string(got) + ", the scene has " + std::to_string(want);
            }
        }
    }
    return "";
}

// Each of the first `frames` PNG frames in folder is the simulated scene's
// frame but for the counter.
void ExpectFramesAreTheScene(const fs::path& folder, const std::vector<uint8_t>& scene,
                             int frames) {
    for (int frame = 1; frame <= frames; ++frame) {
        SCOPED_TRACE(FrameName(frame));
        e2e::IndexedImage image;
        if (!ReadFrame(folder, frame, image)) {
            return;
        }
        ASSERT_EQ(
            CounterOnlyDifference(image.pixels.data(), scene.data() + (frame - 1) * PageBytes), "");
    }
}

TEST(CaptureFolder, HoldsExactlyTheRequestedFramesAsIndexedPngs) {
    ScratchDir scratch;
    fs::path work = scratch.path() / "work";
    fs::create_directory(work);
    CopyDefaults(work);
    const int frames = 300;
    e2e::Result run = Capture(POLYHIT_EDGES, work, "frames", frames, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    std::set<std::string> expected;
    for (int frame = 1; frame <= frames; ++frame) {
        expected.insert(FrameName(frame));
    }
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(work / "frames")) {
        found.insert(entry.path().filename().string());
    }
    EXPECT_EQ(found, expected);
    for (int frame = 1; frame <= frames; ++frame) {
        SCOPED_TRACE(FrameName(frame));
        e2e::IndexedImage image;
        if (!ReadFrame(work / "frames", frame, image)) {
            break;
        }
    }
}

// --until collision: the capture's last frame is the first collision's,
// the frame the events log last and the simulation draws there.
TEST(CaptureUntil, EndsAtTheFrameOfTheFirstCollision) {
    ScratchDir scratch;
    fs::path work = scratch.path() / "work";
    fs::create_directory(work);
    CopyDefaults(work);
    e2e::Result run = Capture(POLYHIT_EDGES, work, "frames", 600, scratch,
                              {"--until", "collision", "--events", "events.jsonl"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::string log = e2e::ReadFile(work / "events.jsonl");
    size_t at = log.find("\"event\": \"collision\"");
    ASSERT_NE(at, std::string::npos);
    long collision = 0;
    ASSERT_EQ(
        std::sscanf(log.c_str() + log.rfind("{\"frame\": ", at), "{\"frame\": %ld", &collision), 1);
    ASSERT_GT(collision, 1);
    long lastLogged = 0;
    std::sscanf(log.c_str() + log.rfind("{\"frame\": "), "{\"frame\": %ld", &lastLogged);
    EXPECT_EQ(lastLogged, collision);
    size_t frames = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(work / "frames")) {
        (void)entry;
        ++frames;
    }
    EXPECT_EQ(frames, static_cast<size_t>(collision));
    std::vector<uint8_t> scene = Simulate(SIM_EDGES, static_cast<int>(collision), scratch);
    ASSERT_EQ(scene.size(), static_cast<size_t>(collision) * Width * Height);
    e2e::IndexedImage image;
    ASSERT_TRUE(ReadFrame(work / "frames", static_cast<int>(collision), image));
    EXPECT_EQ(
        CounterOnlyDifference(image.pixels.data(), scene.data() + (collision - 1) * Width * Height),
        "");
}

struct PinnedFrame {
    int frame;
    uint64_t hash;  // FNV-1a of the decoded indices
};

struct ProgramCase {
    const char* program;
    const char* sim;
    PinnedFrame pinned[3];
};

void PrintTo(const ProgramCase& c, std::ostream* out) {
    *out << fs::path(c.program).filename().string();
}

class CaptureOfProgram : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(CaptureOfProgram, PagesAreTheSceneWithTheCounterOnTop) {
    const ProgramCase& c = GetParam();
    ScratchDir scratch;
    fs::path work = scratch.path() / "work";
    fs::create_directory(work);
    CopyDefaults(work);
    const int frames = 300;
    e2e::Result run = Capture(c.program, work, "frames", frames, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<uint8_t> scene = Simulate(c.sim, frames, scratch);
    ASSERT_EQ(scene.size(), frames * PageBytes);

    std::string hashes;
    bool pinnedMatch = true;
    for (int frame = 1; frame <= frames; ++frame) {
        SCOPED_TRACE(FrameName(frame));
        e2e::IndexedImage image;
        if (!ReadFrame(work / "frames", frame, image)) {
            return;
        }
        const uint8_t* page = image.pixels.data();
        ASSERT_EQ(CounterOnlyDifference(page, scene.data() + (frame - 1) * PageBytes), "");
        for (const PinnedFrame& pin : c.pinned) {
            if (pin.frame == frame) {
                uint64_t hash = FrameHash(page, PageBytes);
                pinnedMatch = pinnedMatch && hash == pin.hash;
                hashes += "  {" + std::to_string(frame) + ", " + Hex(hash) + "},\n";
            }
        }
    }
    EXPECT_TRUE(pinnedMatch) << "the recorded frames changed; if on purpose, pin:\n" << hashes;
}

const ProgramCase Programs[] = {
    {POLYHIT_EDGES,
     SIM_EDGES,
     {{1, 0xbcffa6f866dc143dull}, {100, 0xb2727e7a50cb9450ull}, {300, 0x6ee0eb74e80ebca0ull}}},
    {POLYHIT_CIRCLES,
     SIM_CIRCLES,
     {{1, 0xbcffa6f866dc143dull}, {100, 0x2cac36746d012ad0ull}, {300, 0x9037d0962c199320ull}}},
    {POLYHIT_CIRCLES_SHOWN,
     SIM_CIRCLES_SHOWN,
     {{1, 0xd0f861a55c357069ull}, {100, 0x6986bd473ce70b9cull}, {300, 0xb1a3a88e5ffc88d8ull}}},
};

std::string ProgramCaseName(const ::testing::TestParamInfo<ProgramCase>& info) {
    std::string name;
    for (char ch : fs::path(info.param.program).filename().string()) {
        name += std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, CaptureOfProgram, ::testing::ValuesIn(Programs),
                         ProgramCaseName);

// The counter's pixels: the corner with every pixel not of its colour
// cleared, so that the scene under it does not count.
std::vector<uint8_t> CounterMask(const uint8_t* page) {
    std::vector<uint8_t> mask;
    for (int y = 0; y < CounterRows; ++y) {
        for (int x = 0; x < CounterColumns; ++x) {
            mask.push_back(page[y * Width + x] == e2e::CounterIndex ? 1 : 0);
        }
    }
    return mask;
}

// The counter in the frames of a capture: none before the frame the first
// window closes in, then the same text in the corner.
void ExpectCounterFrom(const fs::path& folder, int frames, int firstFrameWithText) {
    std::vector<uint8_t> firstText;
    for (int frame = 1; frame <= frames; ++frame) {
        SCOPED_TRACE(FrameName(frame));
        e2e::IndexedImage image;
        if (!ReadFrame(folder, frame, image)) {
            return;
        }
        e2e::Box text = e2e::BoxOf(image.pixels.data(), e2e::CounterIndex);
        if (frame < firstFrameWithText) {
            ASSERT_TRUE(text.empty())
                << "text before the first window closed: " << e2e::Describe(text);
            continue;
        }
        ASSERT_FALSE(text.empty()) << "no counter text";
        ASSERT_TRUE(text.right < CounterColumns && text.bottom < CounterRows)
            << "counter text outside the top-left corner: " << e2e::Describe(text);
        // At a steady rate every window holds as many frames: the text
        // never changes.
        std::vector<uint8_t> mask = CounterMask(image.pixels.data());
        if (frame == firstFrameWithText) {
            firstText = mask;
        }
        ASSERT_TRUE(mask == firstText) << "the counter changed from frame " << firstFrameWithText;
    }
}

struct CounterCase {
    std::vector<std::string> fps;  // the option, or nothing for 60
    int firstFrameWithText;
};

// At N flips a second the clock moves 1000 / N ms a flip: the first window
// closes at 60 with the 32nd frame (see FirstFrameWithText), at 30 with
// the 17th (16 flips, 533 ms) and at 1 with the 2nd.
TEST(CaptureCounter, EmptyUntilTheFirstHalfSecondThenTheSameCountInTheCorner) {
    const CounterCase cases[] = {
        {{}, FirstFrameWithText}, {{"--fps", "30"}, 17}, {{"--fps", "1"}, 2}};
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(c.fps.empty() ? "60 a second" : "--fps " + c.fps[1]);
        ScratchDir scratch;
        fs::path work = scratch.path() / "work";
        fs::create_directory(work);
        CopyDefaults(work);
        const int frames = 100;
        e2e::Result run = Capture(POLYHIT_EDGES, work, "frames", frames, scratch, c.fps);
        ASSERT_EQ(run.status, 0) << run.err;
        ExpectCounterFrom(work / "frames", frames, c.firstFrameWithText);
    }
}

struct Gif {
    GifFileType* file = nullptr;
    ~Gif() {
        if (file != nullptr) {
            int ignored = 0;
            DGifCloseFile(file, &ignored);
        }
    }
    // False, with giflib's reason, when the file does not decode.
    bool Open(const std::string& path, std::string& error) {
        int code = 0;
        file = DGifOpenFileName(path.c_str(), &code);
        if (file == nullptr) {
            error = path + ": " + GifErrorString(code);
            return false;
        }
        if (DGifSlurp(file) != GIF_OK) {
            error = path + ": " + GifErrorString(file->Error);
            return false;
        }
        return true;
    }
};

// True when the blocks hold the NETSCAPE2.0 application extension with a
// loop count of 0, endless.
bool LoopsForever(const ExtensionBlock* blocks, int count) {
    for (int i = 0; i + 1 < count; ++i) {
        const ExtensionBlock& app = blocks[i];
        const ExtensionBlock& data = blocks[i + 1];
        if (app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11 &&
            std::memcmp(app.Bytes, "NETSCAPE2.0", 11) == 0 &&
            data.Function == CONTINUE_EXT_FUNC_CODE && data.ByteCount == 3 && data.Bytes[0] == 1 &&
            data.Bytes[1] == 0 && data.Bytes[2] == 0) {
            return true;
        }
    }
    return false;
}

struct GifCase {
    int frames;
    int images;  // every other frame, from the first
};

TEST(CaptureGif, KeepsEveryOtherFrameAtThirtyASecondAndLoops) {
    const GifCase cases[] = {{120, 60}, {3, 2}, {1, 1}};
    for (const GifCase& c : cases) {
        SCOPED_TRACE("--frames " + std::to_string(c.frames));
        ScratchDir scratch;
        fs::path work = scratch.path() / "work";
        fs::create_directory(work);
        CopyDefaults(work);
        e2e::Result run = Capture(POLYHIT_EDGES, work, "out.gif", c.frames, scratch);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");

        Gif gif;
        std::string error;
        ASSERT_TRUE(gif.Open((work / "out.gif").string(), error)) << error;
        EXPECT_EQ(gif.file->SWidth, Width);
        EXPECT_EQ(gif.file->SHeight, Height);
        ASSERT_NE(gif.file->SColorMap, nullptr);
        std::vector<image::Rgb> palette;
        for (int i = 0; i < gif.file->SColorMap->ColorCount; ++i) {
            const GifColorType& colour = gif.file->SColorMap->Colors[i];
            palette.push_back({colour.Red, colour.Green, colour.Blue});
        }
        EXPECT_EQ(e2e::FirstWrongPaletteEntry(palette), -1);
        ASSERT_EQ(gif.file->ImageCount, c.images);
        EXPECT_TRUE(LoopsForever(gif.file->SavedImages[0].ExtensionBlocks,
                                 gif.file->SavedImages[0].ExtensionBlockCount) ||
                    LoopsForever(gif.file->ExtensionBlocks, gif.file->ExtensionBlockCount))
            << "no NETSCAPE2.0 loop";
        const int delays[3] = {3, 3, 4};
        for (int i = 0; i < gif.file->ImageCount; ++i) {
            SCOPED_TRACE("image " + std::to_string(i));
            GraphicsControlBlock control{};
            ASSERT_EQ(DGifSavedExtensionToGCB(gif.file, i, &control), GIF_OK);
            EXPECT_EQ(control.DelayTime, delays[i % 3]);
            const GifImageDesc& place = gif.file->SavedImages[i].ImageDesc;
            EXPECT_TRUE(place.Left >= 0 && place.Top >= 0 && place.Width >= 1 &&
                        place.Height >= 1 && place.Left + place.Width <= Width &&
                        place.Top + place.Height <= Height)
                << place.Left << "," << place.Top << " " << place.Width << "x" << place.Height;
            if (i == 0) {
                EXPECT_TRUE(place.Width == Width && place.Height == Height)
                    << "the first image must cover the screen";
            }
        }
    }
}

TEST(CaptureGif, ImagesBuildUpEveryOtherRecordedPage) {
    ScratchDir scratch;
    fs::path work = scratch.path() / "work";
    fs::create_directory(work);
    CopyDefaults(work);
    const int frames = 120;
    e2e::Result gifRun = Capture(POLYHIT_EDGES, work, "out.gif", frames, scratch);
    ASSERT_EQ(gifRun.status, 0) << gifRun.err;
    e2e::Result pngRun = Capture(POLYHIT_EDGES, work, "frames", frames, scratch);
    ASSERT_EQ(pngRun.status, 0) << pngRun.err;

    Gif gif;
    std::string error;
    ASSERT_TRUE(gif.Open((work / "out.gif").string(), error)) << error;
    ASSERT_EQ(gif.file->ImageCount, frames / 2);
    // Each image is drawn over the last one and left in place.
    std::vector<uint8_t> screen(PageBytes, 0);
    for (int i = 0; i < gif.file->ImageCount; ++i) {
        int frame = 2 * i + 1;
        SCOPED_TRACE("image " + std::to_string(i) + ", " + FrameName(frame));
        const SavedImage& image = gif.file->SavedImages[i];
        const GifImageDesc& place = image.ImageDesc;
        ASSERT_TRUE(place.Left >= 0 && place.Top >= 0 && place.Left + place.Width <= Width &&
                    place.Top + place.Height <= Height);
        ASSERT_FALSE(place.Interlace);
        for (int y = 0; y < place.Height; ++y) {
            std::memcpy(&screen[(place.Top + y) * Width + place.Left],
                        image.RasterBits + y * place.Width, static_cast<size_t>(place.Width));
        }
        e2e::IndexedImage png;
        if (!ReadFrame(work / "frames", frame, png)) {
            return;
        }
        size_t first = 0;
        while (first < PageBytes && screen[first] == png.pixels[first]) {
            ++first;
        }
        ASSERT_EQ(first, PageBytes)
            << "differs first at (" << first % Width << ", " << first / Width << ")";
    }
}

TEST(CaptureGif, FileGetsTheSamePermissionsAsAnyNewFile) {
    ScratchDir scratch;
    fs::path work = scratch.path() / "work";
    fs::create_directory(work);
    CopyDefaults(work);
    e2e::Result run = Capture(POLYHIT_EDGES, work, "out.gif", 2, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    scratch.Write("plain.txt", "x");
    struct stat gif {};
    struct stat plain {};
    ASSERT_EQ(stat((work / "out.gif").c_str(), &gif), 0);
    ASSERT_EQ(stat((scratch.path() / "plain.txt").c_str(), &plain), 0);
    EXPECT_EQ(gif.st_mode & 0777, plain.st_mode & 0777);
}

// The frames 600 down to 1 of an earlier run, made last to first so that
// the folder's listing is not in their order.
std::vector<std::string> EarlierRun() {
    std::vector<std::string> names;
    for (int frame = 600; frame >= 1; --frame) {
        names.push_back(FrameName(frame));
    }
    return names;
}

// A folder that already holds frame files is refused before anything is
// written, so that no run mixes its frames with an earlier one's, naming
// the first of them; other files are no reason to refuse, and whatever was
// there stays as it was.
TEST(CaptureFolder, RefusesAFolderThatAlreadyHoldsFrames) {
    struct Case {
        std::vector<std::string> present;
        const char* named;  // null: not refused
    };
    const Case cases[] = {
        {{"frame-00004.png"}, "frame-00004.png"},
        {{"notes.txt", "frame-123456.png"}, "frame-123456.png"},
        {EarlierRun(), "frame-00001.png"},
        {{"frame-00042.png", "frame-00007.png", "frame-00100.png"}, "frame-00007.png"},
        {{"notes.txt", "frame-.png", "frame-00001.png.old", "frame-00001.gif"}, nullptr},
    };
    const int frames = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.present.back());
        ScratchDir scratch;
        fs::path work = scratch.path() / "work";
        fs::path folder = work / "frames";
        fs::create_directories(folder);
        CopyDefaults(work);
        for (const std::string& name : c.present) {
            std::ofstream(folder / name) << "earlier run: " << name;
        }
        e2e::Result run = Capture(POLYHIT_EDGES, work, "frames", frames, scratch);
        std::set<std::string> expected(c.present.begin(), c.present.end());
        if (c.named != nullptr) {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, std::string("polyhit-edges: frames: already holds frame files (") +
                                   c.named + "); record into a new or empty folder\n");
        } else {
            EXPECT_EQ(run.status, 0) << run.err;
            for (int frame = 1; frame <= frames; ++frame) {
                expected.insert(FrameName(frame));
            }
        }
        std::set<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            found.insert(entry.path().filename().string());
        }
        EXPECT_EQ(found, expected);
        for (const std::string& name : c.present) {
            EXPECT_EQ(e2e::ReadFile(folder / name), "earlier run: " + name) << name;
        }
    }
}

// --dir: the polygons come from that folder, whatever the working folder
// holds, and the frames are the simulation's of them; the folder is only
// read.
TEST(CaptureDir, ReadsThePolygonsFromTheFolderGiven) {
    ScratchDir scratch;
    fs::path work = scratch.path() / "work";
    fs::path polygons = scratch.path() / "my polygons";
    fs::create_directory(work);
    fs::create_directory(polygons);
    CopyDefaults(polygons);
    // Other polygons in the working folder, which must not be read.
    for (int i = 1; i <= 8; ++i) {
        std::ofstream(work / ("poly" + std::to_string(i) + ".txt")) << "3 10 10 20 10 10 20";
    }
    const int frames = 60;
    for (const std::string& dir : {polygons.string(), std::string("../my polygons/")}) {
        SCOPED_TRACE(dir);
        fs::remove_all(work / "frames");
        e2e::Result run = Capture(POLYHIT_EDGES, work, "frames", frames, scratch, {"--dir", dir});
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<uint8_t> scene = Simulate(SIM_EDGES, frames, scratch);
        ASSERT_EQ(scene.size(), frames * PageBytes);
        ExpectFramesAreTheScene(work / "frames", scene, frames);
    }
    std::set<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(polygons)) {
        left.insert(entry.path().filename().string());
    }
    EXPECT_EQ(left.size(), 8u) << "the polygon folder gained a file";
}

// Started with no --dir where none of the eight polygon files is, a
// program or tool run from its build folder runs the source tree's default
// polygons and says so in one line; a folder holding some of them, and
// --dir, are read as given and refused as before.
TEST(CaptureDefaults, StartedOnNoPolygonFilesTheSourceTreesRun) {
    struct Case {
        const char* name;
        bool poly3Here;        // the working folder holds poly3.txt alone
        const char* dir;       // --dir, or null
        const char* refusal;   // the program's, "" for none
        const char* toolSays;  // the tool's, where it differs
    };
    const Case cases[] = {
        {"no polygon file here", false, nullptr, "", ""},
        {"poly3.txt here", true, nullptr, "poly1.txt: cannot open: No such file or directory",
         "./poly1.txt: cannot open: No such file or directory"},
        {"--dir to an empty folder", false, "empty",
         "empty/poly1.txt: cannot open: No such file or directory", nullptr},
    };
    const int frames = 30;
    const std::string note = ": no polygon files here: running the default polygons in ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        fs::path work = scratch.path() / "work";
        fs::create_directories(work / "empty");
        if (c.poly3Here) {
            fs::copy_file(POLYHIT_SOURCE_DIR "/data/poly3.txt", work / "poly3.txt");
        }
        std::vector<std::string> dir;
        if (c.dir != nullptr) {
            dir = {"--dir", c.dir};
        }
        e2e::Result run = Capture(POLYHIT_EDGES, work, "frames", frames, scratch, dir);
        std::vector<std::string> toolArgv{SIM_EDGES, "--frames", std::to_string(frames), "--raw",
                                          (scratch.path() / "tool.raw").string()};
        toolArgv.insert(toolArgv.end(), dir.begin(), dir.end());
        e2e::SpawnOptions inWork;
        inWork.cwd = work.string();
        e2e::Result tool = e2e::RunToEnd(toolArgv, inWork, scratch.path());
        if (std::string(c.refusal) != "") {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, std::string("polyhit-edges: ") + c.refusal + "\n");
            EXPECT_FALSE(fs::exists(work / "frames"));
            EXPECT_EQ(tool.status, 1);
            EXPECT_EQ(tool.err, std::string("polyhit-sim-edges: ") +
                                    (c.toolSays != nullptr ? c.toolSays : c.refusal) + "\n");
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.err.rfind("polyhit-edges" + note, 0), 0u) << run.err;
        std::string shown = run.err.substr(("polyhit-edges" + note).size());
        ASSERT_EQ(shown.back(), '\n');
        shown.pop_back();
        EXPECT_TRUE(fs::equivalent(work / shown, POLYHIT_SOURCE_DIR "/data")) << shown;
        EXPECT_EQ(tool.status, 0) << tool.err;
        EXPECT_EQ(tool.err, "polyhit-sim-edges" + note + shown + "\n");

        std::vector<uint8_t> scene = Simulate(SIM_EDGES, frames, scratch);
        ASSERT_EQ(scene.size(), frames * PageBytes);
        std::string toolFrames = e2e::ReadFile(scratch.path() / "tool.raw");
        EXPECT_TRUE(toolFrames == std::string(scene.begin(), scene.end()));
        ExpectFramesAreTheScene(work / "frames", scene, frames);
    }
}

// At N frames a second the GIF keeps every ceil(N / 30)th frame, each
// image shown until its time on the schedule, rounded to the hundredth.
TEST(CaptureGif, OtherRatesKeepAtMostThirtyImagesASecond) {
    struct Case {
        int fps;
        int frames;
        int images;
        std::vector<int> delays;  // repeating, in hundredths
    };
    const Case cases[] = {
        {30, 9, 9, {3, 3, 4}},
        {1, 3, 3, {100}},
        {100, 16, 4, {4, 4}},
        {45, 6, 3, {4, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("--fps " + std::to_string(c.fps));
        ScratchDir scratch;
        fs::path work = scratch.path() / "work";
        fs::create_directory(work);
        CopyDefaults(work);
        e2e::Result run = Capture(POLYHIT_EDGES, work, "out.gif", c.frames, scratch,
                                  {"--fps", std::to_string(c.fps)});
        ASSERT_EQ(run.status, 0) << run.err;
        Gif gif;
        std::string error;
        ASSERT_TRUE(gif.Open((work / "out.gif").string(), error)) << error;
        ASSERT_EQ(gif.file->ImageCount, c.images);
        for (int i = 0; i < gif.file->ImageCount; ++i) {
            GraphicsControlBlock control{};
            ASSERT_EQ(DGifSavedExtensionToGCB(gif.file, i, &control), GIF_OK);
            EXPECT_EQ(control.DelayTime, c.delays[static_cast<size_t>(i) % c.delays.size()])
                << "image " << i;
        }
    }
}

}  // namespace
