// Hostile polygon files: each one is poly4.txt among the seven default
// files, and the World either refuses it, naming the file and the reason,
// or runs 1000 frames over it without writing outside the page, all within
// a bounded time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "accel/acceleration.h"
#include "display/drawing_target.h"
#include "display/raster.h"
#include "scene/polygon.h"
#include "scene/world.h"
#include "tests/support/accel_twin.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr int Frames = 1000;
// The ring of 100000 vertices runs fewer, enough for it to reach a border:
// it lies over the default polygons, and every collision moves it whole
// again, so a frame can move it fifteen times (about 0.1 s a frame under
// the sanitizers).
constexpr int RingFrames = 200;
constexpr size_t PageBytes = static_cast<size_t>(ScreenWidth) * ScreenHeight;
constexpr size_t GuardBytes = 4096;
constexpr unsigned char GuardValue = 0xA5;
constexpr size_t TenMegabytes = 10u << 20;
// A row must end well within this, even under the sanitizers on a busy
// machine (the slowest take about 40 s there).
constexpr double RowLimitSeconds = 120;
// A row still running after this has hung: the process ends.
constexpr unsigned HangSeconds = 300;

struct HostileFile {
    const char* name;
    std::function<std::string()> bytes;  // the contents of poly4.txt
    const char* linkTo;                  // or: poly4.txt links to this file
    const char* reason;                  // the refusal, or null: it runs
    int32_t edges;                       // when it runs: polygon 4's edges
    int frames = Frames;                 // when it runs: how many frames
};

void PrintTo(const HostileFile& row, std::ostream* out) {
    *out << row.name;
}

std::function<std::string()> Text(std::string text) {
    return [text] { return text; };
}

HostileFile Refused(const char* name, std::function<std::string()> bytes, const char* reason) {
    return {name, std::move(bytes), nullptr, reason, 0};
}

HostileFile Runs(const char* name, std::function<std::string()> bytes, int32_t edges,
                 int frames = Frames) {
    return {name, std::move(bytes), nullptr, nullptr, edges, frames};
}

HostileFile LinkRefused(const char* name, const char* target, const char* reason) {
    return {name, nullptr, target, reason, 0};
}

// n distinct vertices on a circle inside the screen.
std::string Ring(int n) {
    std::ostringstream text;
    text.precision(9);
    text << n << "\n";
    for (int i = 0; i < n; ++i) {
        double angle = 6.283185307179586 * i / n;
        text << 320 + 100 * std::cos(angle) << " " << 240 + 100 * std::sin(angle) << "\n";
    }
    return text.str();
}

const HostileFile Rows[] = {
    // Counts in other bases and of 16 or more characters.
    Runs("HexCount", Text("0xA 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 10 10"), 10),
    Runs("OctalCount", Text("010 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 10 10"), 8),
    Refused("HexCountAboveLimit", Text("0x186A1 1 1"),
            "vertex count 0x186A1 (100001) is above 100000"),
    Refused("OctalCountAboveLimit", Text("0303241 1 1"),
            "vertex count 0303241 (100001) is above 100000"),
    Refused("NegativeHexCount", Text("-0x1 1 1"), "vertex count -0x1 (-1) is below 1"),
    Refused("HexPrefixAlone", Text("0x 1 1"), "the vertex count is not a number"),
    // The 16th character is not part of the count.
    Refused("SixteenCharacterCountIsZero", Text("0000000000000004 1 1 2 2 3 3 4 4"),
            "vertex count 000000000000000 is below 1"),
    Runs("SixteenthCharacterStartsTheFirstX", Text("0000000000000033 10 20 30 40 50"), 3),
    Refused("SeventeenCharacterHexCount", Text("0x000000000000003 1 1 2 2 3 3"),
            "vertex count 0x0000000000000 is below 1"),
    // A refusal names the count as written, digits past the 15th included,
    // never the 32-bit value it was cut to.
    Refused("SixteenDigitCount", Text("1234567890123456 1 1"),
            "vertex count 1234567890123456 is above 100000"),
    Refused("FortyDigitCount", Text(std::string(40, '9') + " 1 1"),
            "vertex count 99999999999999999999999999999999... is above 100000"),
    Refused("TwentyTwoDigitCount", Text("1000000000000000000003 1 1 2 2 3 3"),
            "vertex count 1000000000000000000003 is above 100000"),
    Refused("CountMinusOne", Text("-1 1 1"), "vertex count -1 is below 1"),
    Refused("Count2147483648", Text("2147483648 1 1"), "vertex count 2147483648 is above 100000"),
    Refused("Count4294967297", Text("4294967297 1 1"), "vertex count 4294967297 is above 100000"),
    Refused("CountMinus2147483649", Text("-2147483649 1 1"), "vertex count -2147483649 is below 1"),
    Runs("FractionalCount", Text("3.9 1 1 2 2 3 3"), 3),
    // A UTF-8 byte order mark at the start is passed over; UTF-16 is refused.
    Runs("Utf8ByteOrderMark",
         Text("\xEF\xBB\xBF"
              "3 1 1 2 2 3 3"),
         3),
    Refused("Utf8ByteOrderMarkAlone", Text("\xEF\xBB\xBF"), "no vertex count"),
    Refused("Utf8ByteOrderMarkTwice",
            Text("\xEF\xBB\xBF\xEF\xBB\xBF"
                 "3 1 1 2 2 3 3"),
            "the vertex count is not a number"),
    Refused("Utf8ByteOrderMarkAfterSpace",
            Text(" \xEF\xBB\xBF"
                 "3 1 1 2 2 3 3"),
            "the vertex count is not a number"),
    Refused("Utf8ByteOrderMarkCutShort", Text("\xEF\xBB"), "the vertex count is not a number"),
    Refused("Utf16LittleEndian",
            Text("\xFF\xFE"
                 "3\0 \0"
                 "1\0"s),
            "written in UTF-16; save it as plain text (ASCII or UTF-8)"),
    Refused("Utf16BigEndian",
            Text("\xFE\xFF\0"
                 "3\0 \0"
                 "1"s),
            "written in UTF-16; save it as plain text (ASCII or UTF-8)"),
    Refused("HighBytes", Text("\xFF\x80\x81\xFE"), "the vertex count is not a number"),
    // The byte 0x1A ends the data.
    Refused("TextEndBeforeTheCount",
            Text("\x1A"
                 "3 10 10 50 10 30 40"),
            "no vertex count"),
    Refused("TextEndAfterTheCount", Text("3\x1A 10 10 50 10 30 40"),
            "no x and y for the first vertex"),
    Runs("TextEndAfterTwoVertices", Text("3 10 10 50 10\x1A 30 40"), 3),
    // NUL bytes.
    Refused("OnlyNulBytes", Text("\0\0\0\0"s),
            "a zero byte at byte 1: is it UTF-16? save it as plain text"),
    Refused("NulAfterTheCount", Text("3\0 10 10 50 10 30 40"s),
            "a zero byte at byte 2: is it UTF-16? save it as plain text"),
    Runs("NulAfterTheFirstVertex", Text("3 10 10\0 50 10 30 40"s), 3),
    Runs(
        "TenMegabytesOfNulAfterTheVertices",
        [] { return "3 10 10 50 10 30 40"s + std::string(TenMegabytes, '\0'); }, 3),
    LinkRefused("LinkToDevZero", "/dev/zero",
                "a zero byte at byte 1: is it UTF-16? save it as plain text"),
    LinkRefused("LinkToDevNull", "/dev/null", "no vertex count"),
    // Ten megabytes of digits, of whitespace.
    Refused(
        "TenMegabyteCount", [] { return std::string(TenMegabytes, '7'); },
        "vertex count 77777777777777777777777777777777... is above 100000"),
    Refused(
        "TenMegabyteFirstX", [] { return "3 "s + std::string(TenMegabytes, '7'); },
        "no x and y for the first vertex"),
    Runs(
        "TenMegabyteSecondX", [] { return "3 10 10 "s + std::string(TenMegabytes, '7'); }, 3),
    Runs(
        "TenMegabytesOfDigitsAfterTheVertices",
        [] { return "3 10 10 50 10 30 40 "s + std::string(TenMegabytes, '7'); }, 3),
    Refused(
        "TenMegabytesOfWhitespace", [] { return std::string(TenMegabytes, ' '); },
        "no vertex count"),
    Refused("OnlyLineEndsAndTabs", Text("\r\n\r\n\t\v\f \r\n"), "no vertex count"),
    Runs("CrLfLineEnds", Text("3\r\n10 10\r\n50 10\r\n30 40\r\n"), 3),
    // The largest count, with one pair or with every vertex distinct.
    Runs("CountLimitWithOnePair", Text("100000 320 240"), 100000),
    Runs(
        "CountLimitOnARing", [] { return Ring(100000); }, 100000, RingFrames),
    // Coordinates at and beyond the single-precision range.
    Runs("LargestSingles", Text("3 3.4e38 3.4e38 -3.4e38 3.4e38 0 -3.4e38"), 3),
    Runs("BeyondSingleRange", Text("3 1e39 -1e39 -1e39 -1e39 0 1e300"), 3),
    Runs("BelowSmallestNormal", Text("3 1e-40 1e-40 -1e-40 1e-40 1e-45 -1e-40"), 3),
    Runs("TinyAndHugeTogether", Text("3 1e-40 1e-40 3.4e38 1e-40 1e-40 3.4e38"), 3),
    Runs("NegativeZeros", Text("3 -0 -0 100 -0 -0 100"), 3),
    Runs("HugeExponents", Text("3 1e99999999999999999 1 1e-9999999999999999 2 3 3"), 3),
    Runs("ZeroWithHugeExponent", Text("3 0e99999999999999999 1 2 2 3 3"), 3),
    Refused("TwentyCharacterExponent", Text("3 1e999999999999999999 1 2 2 3 3"),
            "no x and y for the first vertex"),
    Runs("NineteenCharacterCoordinates",
         Text("3 1234567890123456789 -123456789012345678 0.00000000000000001 2 3 3"), 3),
    Refused("TwentyCharacterCoordinate", Text("3 12345678901234567890 1 2 2 3 3"),
            "no x and y for the first vertex"),
    Runs("TwentyCharacterLaterCoordinate", Text("3 10 10 12345678901234567890 1 3 3"), 3),
    Refused("MalformedExponentEndsTheX", Text("3 1e 2 3 4 5 6"), "no x and y for the first vertex"),
    Refused("NanCoordinates", Text("3 nan nan 1 1 2 2"), "no x and y for the first vertex"),
    Runs("InfinityAfterTheFirstVertex", Text("3 1 1 inf inf 2 2"), 3),
    // Shapes that give degenerate or oversized bounding circles.
    Runs("AllVerticesEqual", Text("5 100 100 100 100 100 100 100 100 100 100"), 5),
    Runs("AllCollinear", Text("4 10 10 20 20 30 30 40 40"), 4),
    Runs("CollinearAcrossTheScreen", Text("4 -5000 240 640 240 320 240 9000 240"), 4),
    Runs("CircleLargerThanTheScreen", Text("3 -1000 -1000 2000 -1000 500 3000"), 3),
    Runs("WhollyOffTheScreen", Text("3 5000 5000 5100 5000 5050 5100"), 3),
    Runs("WhollyOffTheScreenNegative", Text("3 -5000 -5000 -5100 -5000 -5050 -5100"), 3),
    Runs("OnePointAtTheLargestSingle", Text("1 3.4e38 -3.4e38"), 1),
};

class HostileFiles : public ::testing::TestWithParam<HostileFile> {
  protected:
    void SetUp() override {
        alarm(HangSeconds);
        for (int k = 1; k <= 8; ++k) {
            if (k != 4) {
                std::string name = "poly" + std::to_string(k) + ".txt";
                fs::copy_file(fs::path(POLYHIT_SOURCE_DIR "/data") / name, dir.path() / name);
            }
        }
    }
    void TearDown() override { alarm(0); }

    ScratchDir dir;
};

// Frames of World::Update and World::Draw into a cleared page with guard
// bytes on both sides; false at the first frame that wrote outside it.
bool RunFrames(World& world, int frames, int& badFrame) {
    std::vector<unsigned char> memory(GuardBytes + PageBytes + GuardBytes, GuardValue);
    unsigned char* page = memory.data() + GuardBytes;
    auto intact = [&](size_t from) {
        return std::all_of(memory.begin() + static_cast<std::ptrdiff_t>(from),
                           memory.begin() + static_cast<std::ptrdiff_t>(from + GuardBytes),
                           [](unsigned char b) { return b == GuardValue; });
    };
    lockedPixels = page;
    lockedPitch = ScreenWidth;
    bool ok = true;
    for (int frame = 1; frame <= frames && ok; ++frame) {
        world.Update();
        std::memset(page, 0, PageBytes);
        world.Draw(page);
        if (!intact(0) || !intact(GuardBytes + PageBytes)) {
            badFrame = frame;
            ok = false;
        }
    }
    lockedPixels = nullptr;
    return ok;
}

TEST_P(HostileFiles, RefusedWithTheReasonOrRunsWithinThePage) {
    const HostileFile& row = GetParam();
    auto started = std::chrono::steady_clock::now();
    fs::path file = dir.path() / "poly4.txt";
    if (row.linkTo != nullptr) {
        fs::create_symlink(row.linkTo, file);
    } else {
        dir.Write("poly4.txt", row.bytes());
    }

    std::string refusal = "left from before";
    World world(dir.str().c_str(), &refusal);
    Accelerate(world);
    if (row.reason != nullptr) {
        EXPECT_EQ(refusal, file.string() + ": " + row.reason);
        EXPECT_EQ(world.polygons.count, 0);
        EXPECT_EQ(world.partners.count, 0);
    } else {
        ASSERT_EQ(refusal, "");
        ASSERT_EQ(world.polygons.count, 8);
        const auto* fourth =
            static_cast<const Polygon*>(world.polygons.head->next->next->next->payload);
        EXPECT_EQ(fourth->edges.count, row.edges);
        EXPECT_EQ(fourth->vertices.count, row.edges);
        ASSERT_NE(fourth->boundingCircle, nullptr);
        int badFrame = 0;
        EXPECT_TRUE(RunFrames(world, row.frames, badFrame))
            << "frame " << badFrame << " wrote outside the page";
        // The plain way asks every edge pair, so the largest outlines are
        // compared over a few frames only.
        EXPECT_EQ(AccelerationDifference(dir.str(), row.edges > 1000 ? 3 : row.frames), "");
    }

    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(seconds, RowLimitSeconds);
    RecordProperty("seconds", std::to_string(seconds));
}

// The rows are named after the scene build, e.g. circles/HostileFiles...,
// since each build runs the same table.
#define POLYHIT_ROWS_FOR(build, ...) INSTANTIATE_TEST_SUITE_P(build, __VA_ARGS__)
POLYHIT_ROWS_FOR(POLYHIT_SCENE_BUILD, HostileFiles, ::testing::ValuesIn(Rows),
                 [](const ::testing::TestParamInfo<HostileFile>& info) {
                     return std::string(info.param.name);
                 });

}  // namespace
