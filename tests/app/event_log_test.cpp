// The event log: its lines, its files and their errors, and the program's
// run with it, whose frame numbers count the updates run.
#include "app/event_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "accel/acceleration.h"
#include "app/exploration.h"
#include "geometry/vec2.h"
#include "tests/app/shell_fixture.h"

namespace {

// Writes event logs to scratch files and compares them byte for byte with the JSON lines expected.
// Most tests take one path: open a log, begin an update, tell it events directly or through a
// scene that has it as observer, close it, then read the file back. The close has to come before
// the reading, since lines wait in a buffer until then. The number conversion is checked on its
// own against printf, and the last tests run the whole program with a log requested, comparing its
// file, exit status and error line.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The log of the default polygons' first `updates` updates, as the
// simulation tools write it.
std::string SceneLog(const std::string& path, long updates, bool accelerated) {
    std::string refusal;
    // The scene reports a failure to load through refusal, which must still be empty when it is
    // checked below; otherwise the log would describe some other scene.
    World scene(POLYHIT_SOURCE_DIR "/data", &refusal);
    Accelerate(scene, accelerated);
    EXPECT_EQ(refusal, "");
    EventLog log;
    std::string error;
    EXPECT_TRUE(log.Open(path.c_str(), error)) << error;
    // From here each scene.Update() tells its events to the log, which writes them under the
    // number last given to BeginUpdate.
    scene.observer = &log;
    for (long k = 1; k <= updates; ++k) {
        // The number has to be set before the update runs, because events are told during it.
        // Counting starts at 1, so the first update's events carry frame 1.
        log.BeginUpdate(k);
        scene.Update();
    }
    // Closing writes out what is still buffered; reading the file before this could miss the last
    // lines. A write error met earlier also shows up here.
    EXPECT_TRUE(log.Close()) << log.Error();
    return ReadAll(path);
}

TEST(EventLog, WritesOneLineOfJsonAnEventInTheOrderTold) {
    ScratchDir scratch;
    std::string path = scratch.str() + "/events.jsonl";
    EventLog log;
    std::string error;
    // ASSERT rather than EXPECT: with no open log the lines compared below could not exist.
    ASSERT_TRUE(log.Open(path.c_str(), error)) << error;
    log.BeginUpdate(1);
    // A collision told this way carries only the two polygon numbers, in the order given. The
    // fuller lines, with the test and its numbers, come from CollisionFound.
    log.Collided(8, 1);
    log.Reversed(8, 'x');
    log.Reversed(8, 'y');
    // One more than the largest signed 32-bit number, so a frame number narrowed to 32 bits
    // anywhere on the way would come out wrong in the last line.
    log.BeginUpdate(2147483648);
    log.Reversed(3, 'y');
    ASSERT_TRUE(log.Close()) << log.Error();
    EXPECT_EQ(ReadAll(path),
              "{\"frame\": 1, \"event\": \"collision\", \"polygons\": [8, 1]}\n"
              "{\"frame\": 1, \"event\": \"border\", \"polygon\": 8, \"axis\": \"x\"}\n"
              "{\"frame\": 1, \"event\": \"border\", \"polygon\": 8, \"axis\": \"y\"}\n"
              "{\"frame\": 2147483648, \"event\": \"border\", \"polygon\": 3, \"axis\": \"y\"}\n");
}

// The first events of polyhit-edges on the default polygons, the same with
// the acceleration layer and without.
TEST(EventLog, TheDefaultPolygonsFirstEventsAreTheseLines) {
    // This is the whole log of 76 updates, not an extract, so an extra event in between would fail
    // the comparison too. The last update shows the order within a collision: first the pair and
    // where its edges cross, then one velocity line for each of the two polygons.
    const std::string first =
        "{\"frame\": 17, \"event\": \"border\", \"polygon\": 8, \"axis\": \"x\"}\n"
        "{\"frame\": 27, \"event\": \"border\", \"polygon\": 4, \"axis\": \"x\"}\n"
        "{\"frame\": 40, \"event\": \"border\", \"polygon\": 1, \"axis\": \"x\"}\n"
        "{\"frame\": 48, \"event\": \"border\", \"polygon\": 3, \"axis\": \"y\"}\n"
        "{\"frame\": 54, \"event\": \"border\", \"polygon\": 6, \"axis\": \"y\"}\n"
        "{\"frame\": 76, \"event\": \"collision\", \"polygons\": [4, 8], \"test\": \"edges\", "
        "\"crossings\": [{\"edges\": [[4, 5], [8, 2]], \"at\": [542.125, 225.328125]}, "
        "{\"edges\": [[4, 5], [8, 3]], \"at\": [543.25925925925924, 226.03703703703704]}, "
        "{\"edges\": [[4, 6], [8, 1]], \"at\": [500.125, 238.921875]}, "
        "{\"edges\": [[4, 7], [8, 1]], \"at\": [500.02786377708981, 238.88544891640868]}], "
        "\"found\": 4}\n"
        "{\"frame\": 76, \"event\": \"velocity\", \"polygon\": 4, \"before\": [-1, 1], "
        "\"after\": [1, -1], \"reversed_by\": [[4, 8]], \"outcome\": \"reversed\"}\n"
        "{\"frame\": 76, \"event\": \"velocity\", \"polygon\": 8, \"before\": [-1, -1], "
        "\"after\": [1, 1], \"reversed_by\": [[4, 8]], \"outcome\": \"reversed\"}\n";
    // Frame 383 reverses polygon 5 by 3 and then by 6; from 384 on, 3 and 5
    // find each other both ways round: each velocity ends as it began.
    const std::string cancelled[] = {
        "{\"frame\": 383, \"event\": \"velocity\", \"polygon\": 5, \"before\": [1, -1], "
        "\"after\": [1, -1], \"reversed_by\": [[3, 5], [5, 6]], \"outcome\": \"cancelled\"}\n",
        "{\"frame\": 384, \"event\": \"collision\", \"polygons\": [5, 3], ",
        "{\"frame\": 384, \"event\": \"velocity\", \"polygon\": 3, \"before\": [1, -1], "
        "\"after\": [1, -1], \"reversed_by\": [[3, 5], [5, 3]], \"outcome\": \"cancelled\"}\n",
    };
    ScratchDir scratch;
    // Both rounds write to the same path. The second can only equal the expected text if opening a
    // log replaces the old contents instead of adding to them.
    for (bool accelerated : {false, true}) {
        SCOPED_TRACE(accelerated ? "with the layer" : "without");
        // Update 76 has the first collision, so stopping there covers border lines, a collision
        // line and velocity lines in the shortest run.
        EXPECT_EQ(SceneLog(scratch.str() + "/events.jsonl", 76, accelerated), first);
    }
    // Long enough for the buffer to be written out on the way.
    std::string plain = SceneLog(scratch.str() + "/plain.jsonl", 8000, false);
    // Guards the purpose of the long run: if the scene came to produce fewer events, the log might
    // fit in the buffer and no longer test writing in the middle.
    EXPECT_GT(plain.size(), 64u * 1024);
    // These are searched for, not compared at a fixed place. The second one is only the start of a
    // line, cut off before the details of the crossings.
    for (const std::string& line : cancelled) {
        EXPECT_NE(plain.find(line), std::string::npos) << line;
    }
    // The accelerated run must give the same bytes over all 8000 updates, so the layer may change
    // neither which events occur nor their order or numbers.
    EXPECT_EQ(SceneLog(scratch.str() + "/fast.jsonl", 8000, true), plain);
}

// The lines of one update, told to a log in turn.
std::string LinesOf(const std::function<void(EventLog&)>& tell) {
    // The folder belongs to this call, so every call starts with a new file and returns its
    // contents by value.
    ScratchDir scratch;
    std::string path = scratch.str() + "/events.jsonl";
    EventLog log;
    std::string error;
    EXPECT_TRUE(log.Open(path.c_str(), error)) << error;
    // Every line made through this helper therefore begins with frame 7, which the expected texts
    // below rely on.
    log.BeginUpdate(7);
    tell(log);
    EXPECT_TRUE(log.Close()) << log.Error();
    return ReadAll(path);
}

// A finding of the circle test whose numbers are picked for how they are written: a negative zero,
// a fraction with no exact binary form, and a very large and a very small value that need an
// exponent. The distance is left to the caller so that it can also be infinite.
CollisionFinding Circles(double distance) {
    CollisionFinding f;
    f.first = 2;
    f.second = 5;
    f.described = true;
    f.circles = true;
    f.centres[0][0] = 53;
    f.centres[0][1] = -0.0;
    f.centres[1][0] = 0.1;
    f.centres[1][1] = 1e300;
    f.radii[0] = 47.853944456021594;
    f.radii[1] = 1e-7;
    f.distance = distance;
    // The sum of the two radii above. It is expected back as 47.853944556021595: doubles near 48
    // lie about 7e-15 apart, so the seventeenth digit printed can differ from the one in the
    // source while both name the same double.
    f.radiusSum = 47.853944556021594;
    return f;
}

// A finding of the edge test for polygons 5 and 3 with `count` crossings listed; `more` says that
// the list is not complete. The count must fit the finding's array, as the loop does not check it;
// the calls here pass 0, 2 or 8.
CollisionFinding Crossings(int count, bool more) {
    CollisionFinding f;
    f.first = 5;
    f.second = 3;
    f.described = true;
    f.crossings = count;
    f.more = more;
    for (int k = 0; k < count; ++k) {
        // Each crossing differs from the others, so a skipped or repeated one would show: k = 0
        // gives edges 1 and 100000 at (0.5, 319), k = 7 gives edges 8 and 100000 at (7.5, 319).
        f.crossing[k] = EdgeCrossing{{nullptr, nullptr}, {5, 3}, {k + 1, 100000}, 0.5 + k, 319};
    }
    return f;
}

// A collision's line: what the test found, numbers as they read back.
TEST(EventLog, ACollisionsLineSaysWhatTheTestFound) {
    // The frame number 7 comes from LinesOf.
    const std::string start = "{\"frame\": 7, \"event\": \"collision\", ";
    const std::string eight =
        "{\"edges\": [[5, 1], [3, 100000]], \"at\": [0.5, 319]}, "
        "{\"edges\": [[5, 2], [3, 100000]], \"at\": [1.5, 319]}, "
        "{\"edges\": [[5, 3], [3, 100000]], \"at\": [2.5, 319]}, "
        "{\"edges\": [[5, 4], [3, 100000]], \"at\": [3.5, 319]}, "
        "{\"edges\": [[5, 5], [3, 100000]], \"at\": [4.5, 319]}, "
        "{\"edges\": [[5, 6], [3, 100000]], \"at\": [5.5, 319]}, "
        "{\"edges\": [[5, 7], [3, 100000]], \"at\": [6.5, 319]}, "
        "{\"edges\": [[5, 8], [3, 100000]], \"at\": [7.5, 319]}";
    struct Case {
        const char* name;
        CollisionFinding finding;
        std::string line;
    };
    // Three rules show in these cases. An infinite distance becomes null, since JSON has no
    // infinity. "found" is the count when the list is complete and the word "more" when it is not,
    // so eight crossings can end either way. A finding that is not described gives only its
    // polygon numbers, which are 0 and 0 by default.
    const Case cases[] = {
        {"circles", Circles(102.1007881304663),
         start + "\"polygons\": [2, 5], \"test\": \"circles\", \"centres\": [[53, -0], "
                 "[0.10000000000000001, 1.0000000000000001e+300]], \"radii\": "
                 "[47.853944456021594, 9.9999999999999995e-8], \"distance\": "
                 "102.1007881304663, \"radius_sum\": 47.853944556021595}\n"},
        {"no number for an overflow", Circles(HUGE_VAL),
         start + "\"polygons\": [2, 5], \"test\": \"circles\", \"centres\": [[53, -0], "
                 "[0.10000000000000001, 1.0000000000000001e+300]], \"radii\": "
                 "[47.853944456021594, 9.9999999999999995e-8], \"distance\": null, "
                 "\"radius_sum\": 47.853944556021595}\n"},
        {"two crossings", Crossings(2, false),
         start + "\"polygons\": [5, 3], \"test\": \"edges\", \"crossings\": [{\"edges\": "
                 "[[5, 1], [3, 100000]], \"at\": [0.5, 319]}, {\"edges\": [[5, 2], [3, "
                 "100000]], \"at\": [1.5, 319]}], \"found\": 2}\n"},
        {"eight of more", Crossings(8, true),
         start + "\"polygons\": [5, 3], \"test\": \"edges\", \"crossings\": [" + eight +
             "], \"found\": \"more\"}\n"},
        {"eight in all", Crossings(8, false),
         start + "\"polygons\": [5, 3], \"test\": \"edges\", \"crossings\": [" + eight +
             "], \"found\": 8}\n"},
        {"none among the edges looked at", Crossings(0, true),
         start + "\"polygons\": [5, 3], \"test\": \"edges\", \"crossings\": [], \"found\": "
                 "\"more\"}\n"},
        {"not described", CollisionFinding{}, start + "\"polygons\": [0, 0]}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda may hold `c` by reference because LinesOf calls it before returning.
        EXPECT_EQ(LinesOf([&](EventLog& log) { log.CollisionFound(c.finding); }), c.line);
    }
}

// What became of a velocity: each collision of the update that reversed
// it, and whether they cancelled out.
TEST(EventLog, AVelocitysLineSaysWhichCollisionsReversedItAndWhetherTheyCancelled) {
    // One update's collisions, as pairs in the order told, and the end of polygon 5's velocity
    // line that they should lead to.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> collisions;  // in this update
        const char* rest;
    };
    // The outcome follows from how many of the collisions involve polygon 5: an odd number leaves
    // it reversed, an even number cancels out. With (1, 5), (5, 1) and (5, 2) there are three, so
    // it is reversed; with only (1, 2) there are none, so the list is empty and the outcome counts
    // as cancelled.
    const Case cases[] = {
        {"one collision", {{5, 6}}, "[[5, 6]], \"outcome\": \"reversed\"}\n"},
        {"both ways round", {{3, 5}, {5, 3}}, "[[3, 5], [5, 3]], \"outcome\": \"cancelled\"}\n"},
        {"two partners", {{3, 5}, {5, 6}}, "[[3, 5], [5, 6]], \"outcome\": \"cancelled\"}\n"},
        {"three",
         {{1, 5}, {5, 1}, {5, 2}},
         "[[1, 5], [5, 1], [5, 2]], \"outcome\": \"reversed\"}\n"},
        {"others' collisions only", {{1, 2}}, "[], \"outcome\": \"cancelled\"}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string lines = LinesOf([&](EventLog& log) {
            // If this collision were kept, [5, 8] would head every list below and turn each
            // outcome into its opposite.
            log.Collided(5, 8);  // an earlier update's, forgotten
            // The number is the same as the one LinesOf has just begun, so it is the call that
            // clears the remembered collisions, not a change of number.
            log.BeginUpdate(7);
            // Told with their findings or without, by turns.
            bool described = true;
            for (auto [first, second] : c.collisions) {
                // Only the polygon numbers and the described flag matter here, so the crossings
                // are left empty and the helper's own pair is overwritten.
                CollisionFinding finding = Crossings(0, false);
                finding.first = first;
                finding.second = second;
                // A collision without details reverses a velocity just as one with them, so it has
                // to appear in the list as well.
                finding.described = described;
                log.CollisionFound(finding);
                described = !described;
            }
            // The velocities are the same in every case, even where "cancelled" is expected. That
            // shows the outcome is worked out from the collisions told, not by comparing before
            // and after.
            log.VelocityAfterCollisions(5, Vec2(1, -1.5), Vec2(-1, 1.5));
        });
        // Skips the collision lines written first. Should there be no velocity line, rfind gives
        // npos and substr throws, which fails the test.
        std::string velocity = lines.substr(lines.rfind("{\"frame\": 7, \"event\": \"velocity\""));
        EXPECT_EQ(velocity,
                  std::string("{\"frame\": 7, \"event\": \"velocity\", \"polygon\": 5, \"before\": "
                              "[1, -1.5], \"after\": [-1, 1.5], \"reversed_by\": ") +
                      c.rest);
    }
}

// %.17g with the exponent's leading zeros left out.
std::string AsPrintfWrites(double value) {
    // The longest output is 24 characters (sign, 17 digits, point and an exponent such as e-308),
    // so nothing is cut off.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    std::string written(text);
    size_t e = written.find('e');
    if (e != std::string::npos) {
        // Steps over the 'e' and its sign to the first digit of the exponent. printf writes at
        // least two exponent digits, so 1e-07 becomes 1e-7 here, while e+300 has no leading zero
        // and stays.
        size_t digits = e + 2;
        // The first condition keeps the last digit, so an exponent is never left without any.
        while (digits + 1 < written.size() && written[digits] == '0') {
            written.erase(digits, 1);
        }
    }
    return written;
}

// The log's own conversion gives exactly what %.17g gives, its ties to
// even and its turns to the exponent form included.
TEST(EventLog, NumbersAreWrittenAsPrintfWritesThemWithSeventeenDigits) {
    // Hand-picked values on both sides of a change of form. %.17g turns to an exponent below
    // 0.0001 and from 1e17 on, hence 0.0001 beside 1e-5, and -2e17. 1e15 + 0.25 is an exact tie at
    // the seventeenth digit and goes to the even one, 1000000000000000.2. 5e-324 is the smallest
    // double above zero.
    std::vector<double> values = {0.1,
                                  -0.1,
                                  1.0 / 3,
                                  2.0 / 3,
                                  212.2,
                                  1e-6,
                                  9.9999999999999995e-7,
                                  1e-5,
                                  0.0001,
                                  0.00099999999999999999,
                                  1234567890123456.5,
                                  1234567890123457.5,
                                  0.5,
                                  9007199254740991.5 / 2,
                                  1e15 + 0.25,
                                  99999999999999.99,
                                  1e-300,
                                  5e-324,
                                  1e300,
                                  0x1p53 + 2,
                                  -2e17};
    // A fixed seed, so that a value that fails comes up again in the next run.
    std::mt19937_64 random(383);
    // Powers of ten from 1e-8 to just under 1e17: they pass the lower turn to the exponent form
    // and come right up to the upper one.
    std::uniform_real_distribution<double> exponent(-8, 17);
    for (int k = 0; k < 200000; ++k) {
        double value = std::pow(10.0, exponent(random));
        values.push_back(k % 2 == 0 ? value : -value);
        // The double just below a multiple of 1/8, whose digits lie very close to a tie or to a
        // rounding up. Values under 1/16 round to 0 and stay 0, which tests zero as well.
        values.push_back(std::nextafter(std::round(value * 8) / 8, 0.0));
    }
    for (double value : values) {
        char text[40];
        char* end = PutJsonNumber(text, value);
        // Whole numbers below 2 to the 53rd are expected as plain integers, the rest as printf
        // writes them. The integer route would lose the sign of -0.0, which is why that value is
        // checked separately below.
        std::string expected = value == std::trunc(value) && std::fabs(value) < 0x1p53
                                   ? std::to_string(static_cast<long long>(value))
                                   : AsPrintfWrites(value);
        // The conversion returns the end of what it wrote, and the text is taken up to there,
        // without relying on a terminator. ASSERT stops at the first difference instead of
        // reporting up to 400,000 of them.
        ASSERT_EQ(std::string(text, end), expected) << AsPrintfWrites(value);
    }
    const std::pair<double, const char*> special[] = {{HUGE_VAL, "null"},
                                                      {-HUGE_VAL, "null"},
                                                      {NAN, "null"},
                                                      {-0.0, "-0"},
                                                      {1e300, "1.0000000000000001e+300"}};
    for (auto [value, expected] : special) {
        char text[40];
        EXPECT_EQ(std::string(text, PutJsonNumber(text, value)), expected);
    }
}

TEST(EventLog, NoPathIsNoLogAndWritesNothing) {
    EventLog log;
    std::string error;
    // A null path and an empty one mean the same: no log was asked for. Open then succeeds without
    // opening anything, a told event is dropped, and Close has no failure to report.
    for (const char* path : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_TRUE(log.Open(path, error));
        EXPECT_FALSE(log.IsOpen());
        log.Collided(1, 2);
        EXPECT_TRUE(log.Close());
    }
    EXPECT_EQ(error, "");
}

TEST(EventLog, AFileThatCannotBeMadeIsRefusedWithItsNameAndReason) {
    ScratchDir scratch;
    // An ordinary file, used below as if it were a folder to get the "Not a directory" error.
    scratch.Write("file", "a file");
    scratch.Write("poly3.txt", "3 0 0 9 0 0 9");
    const std::string polygons = scratch.str();
    struct Case {
        std::string path;
        const char* reason;
        // The folder whose polygon files must not be overwritten, or null where the case does not
        // need that check.
        const char* folder;
    };
    const Case cases[] = {
        {scratch.str() + "/missing/events.jsonl", "No such file or directory", nullptr},
        {scratch.str() + "/file/events.jsonl", "Not a directory", nullptr},
        {scratch.str(), "Is a directory", nullptr},
        // A polygon file the run reads, however it is named, is not replaced.
        {scratch.str() + "/./poly3.txt", "it is the polygon file poly3.txt, which is only read",
         polygons.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EventLog log;
        std::string error;
        EXPECT_FALSE(log.Open(c.path.c_str(), error, c.folder));
        // The message repeats the path just as it was given, "/./" included, while the reason
        // names the polygon file itself.
        EXPECT_EQ(error, "cannot write events to " + c.path + ": " + c.reason);
        EXPECT_FALSE(log.IsOpen());
    }
    // The refusal has to come before the file is opened for writing, as that would already have
    // emptied it; the old contents prove the order.
    std::ifstream kept(polygons + "/poly3.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "3 0 0 9 0 0 9");
}

// A few lines fail when the log is closed; many, as soon as the buffer is
// written out, after which nothing more is tried.
TEST(EventLog, AFailedWriteIsKeptAndToldOnce) {
    // On Linux this device can be opened like a file, but every write to it fails for lack of
    // space. Systems without it skip the test.
    if (access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full";
    }
    const std::string reason = "cannot write events to /dev/full: No space left on device";
    // Three lines stay in the buffer until Close, while 100000 overflow it on the way, so the two
    // rounds meet the error at different moments.
    for (long lines : {3L, 100000L}) {
        SCOPED_TRACE(lines);
        EventLog log;
        std::string error;
        ASSERT_TRUE(log.Open("/dev/full", error)) << error;
        long failedAt = 0;
        for (long k = 1; k <= lines; ++k) {
            log.BeginUpdate(k);
            log.Reversed(1, 'x');
            // Keeps the first update after which the failure shows; 0 means that none has shown
            // yet.
            if (failedAt == 0 && log.Failed()) {
                failedAt = k;
            }
        }
        // With three lines no failure may show before Close; with 100000 it has to show during the
        // loop.
        EXPECT_EQ(failedAt == 0, lines == 3);
        EXPECT_FALSE(log.Close());
        // The first reason is still there after all the later events and the Close, neither
        // replaced nor repeated.
        EXPECT_EQ(log.Error(), reason);
    }
}

// Fixture for runs of the whole program with an event log.
class EventLogRun : public ShellTest {
  protected:
    void TearDown() override {
        // Closes the run's log before the base class takes down the rest. The result is ignored,
        // because a run whose writing failed is expected to report false.
        exploration.events.Close();
        ShellTest::TearDown();
    }
};

// Paused frames run no update and have no events: the log's frame numbers
// are the updates', the same as the scene run alone for that many.
TEST_F(EventLogRun, FrameNumbersCountTheUpdatesRunNotTheFramesShown) {
    std::string path = scratch.str() + "/events.jsonl";
    platform::SetRunRequests(0, path);
    // The callback is given the count of pumps and presses keys at fixed ones, so the pause, the
    // single step and the end fall on the same frames every time.
    int status = RunWinMain([this](long pump) {
        if (pump == 30 || pump == 60) {
            backend.PressKey(VK_SPACE);  // paused from frame 31 to 61
        }
        if (pump == 45) {
            backend.PressKey(VK_RIGHT);  // one step while paused
        }
        if (pump == 150) {
            backend.PressKey(VK_ESCAPE);
        }
    });
    EXPECT_EQ(status, 0);
    long frames = backend.presented();
    // The pause covers 30 frames, and one of them runs an update through the single step: 30 - 1 =
    // 29 frames shown without an update.
    EXPECT_EQ(exploration.updatesRun, frames - 29);
    // The scene run alone knows nothing of pauses. Numbering by frames shown would put every event
    // after the pause 29 too high.
    EXPECT_EQ(ReadAll(path),
              SceneLog(scratch.str() + "/alone.jsonl", exploration.updatesRun, false));
}

TEST_F(EventLogRun, ALogThatCannotBeMadeStopsTheStartBeforeTheDisplayOpens) {
    std::string path = scratch.str() + "/missing/events.jsonl";
    platform::SetRunRequests(0, path);
    // Capturing has to begin before the run, which writes its error line while starting.
    testing::internal::CaptureStderr();
    int status = RunWinMain();
    std::string err = testing::internal::GetCapturedStderr();
    const std::string line = "cannot write events to " + path + ": No such file or directory";
    EXPECT_EQ(status, 1);
    // An exact comparison: the line appears once, after the program's name, and nothing else is
    // written.
    EXPECT_EQ(err, "polyhit-edges: " + line + "\n");
    // The same text, without the program's name, is also shown through the display backend, and
    // just once.
    EXPECT_EQ(backend.failuresShown(), std::vector<std::string>{line});
    EXPECT_EQ(backend.openCalls(), 0);
}

// Writing that fails in the middle of the run ends it at once, with one
// line and status 1.
TEST_F(EventLogRun, AWriteThatFailsEndsTheRunWithOneLine) {
    if (access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full";
    }
    platform::SetRunRequests(0, "/dev/full");
    platform::SetJournal(nullptr);  // a long run: no record needed
    testing::internal::CaptureStderr();
    // The run is offered 40000 frames but has to end earlier by itself, which the count of frames
    // presented confirms below.
    int status = RunWinMain(nullptr, 40000);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "polyhit-edges: cannot write events to /dev/full: No space left on device\n");
    EXPECT_LT(backend.presented(), 40000);
    // The lower bound shows that the failure came from a full buffer in mid-run: had each line
    // been written out at once, the first events would have ended the run within some twenty
    // frames.
    EXPECT_GT(backend.presented(), 400) << "failed before the buffer was full";
}

}  // namespace
