// The event log: its lines, its files and their errors, and the program's
// run with it, whose frame numbers count the updates run.
#include "app/event_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "accel/acceleration.h"
#include "app/exploration.h"
#include "tests/app/shell_fixture.h"

namespace {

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
    World scene(POLYHIT_SOURCE_DIR "/data", &refusal);
    Accelerate(scene, accelerated);
    EXPECT_EQ(refusal, "");
    EventLog log;
    std::string error;
    EXPECT_TRUE(log.Open(path.c_str(), error)) << error;
    scene.observer = &log;
    for (long k = 1; k <= updates; ++k) {
        log.BeginUpdate(k);
        scene.Update();
    }
    EXPECT_TRUE(log.Close()) << log.Error();
    return ReadAll(path);
}

TEST(EventLog, WritesOneLineOfJsonAnEventInTheOrderTold) {
    ScratchDir scratch;
    std::string path = scratch.str() + "/events.jsonl";
    EventLog log;
    std::string error;
    ASSERT_TRUE(log.Open(path.c_str(), error)) << error;
    log.BeginUpdate(1);
    log.Collided(8, 1);
    log.Reversed(8, 'x');
    log.Reversed(8, 'y');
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
    const std::string first =
        "{\"frame\": 17, \"event\": \"border\", \"polygon\": 8, \"axis\": \"x\"}\n"
        "{\"frame\": 27, \"event\": \"border\", \"polygon\": 4, \"axis\": \"x\"}\n"
        "{\"frame\": 40, \"event\": \"border\", \"polygon\": 1, \"axis\": \"x\"}\n"
        "{\"frame\": 48, \"event\": \"border\", \"polygon\": 3, \"axis\": \"y\"}\n"
        "{\"frame\": 54, \"event\": \"border\", \"polygon\": 6, \"axis\": \"y\"}\n"
        "{\"frame\": 76, \"event\": \"collision\", \"polygons\": [4, 8]}\n";
    ScratchDir scratch;
    for (bool accelerated : {false, true}) {
        SCOPED_TRACE(accelerated ? "with the layer" : "without");
        EXPECT_EQ(SceneLog(scratch.str() + "/events.jsonl", 76, accelerated), first);
    }
    // Long enough for the buffer to be written out on the way.
    std::string plain = SceneLog(scratch.str() + "/plain.jsonl", 8000, false);
    EXPECT_GT(plain.size(), 64u * 1024);
    EXPECT_EQ(SceneLog(scratch.str() + "/fast.jsonl", 8000, true), plain);
}

TEST(EventLog, NoPathIsNoLogAndWritesNothing) {
    EventLog log;
    std::string error;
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
    scratch.Write("file", "a file");
    scratch.Write("poly3.txt", "3 0 0 9 0 0 9");
    const std::string polygons = scratch.str();
    struct Case {
        std::string path;
        const char* reason;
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
        EXPECT_EQ(error, "cannot write events to " + c.path + ": " + c.reason);
        EXPECT_FALSE(log.IsOpen());
    }
    std::ifstream kept(polygons + "/poly3.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "3 0 0 9 0 0 9");
}

// A few lines fail when the log is closed; many, as soon as the buffer is
// written out, after which nothing more is tried.
TEST(EventLog, AFailedWriteIsKeptAndToldOnce) {
    if (access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full";
    }
    const std::string reason = "cannot write events to /dev/full: No space left on device";
    for (long lines : {3L, 100000L}) {
        SCOPED_TRACE(lines);
        EventLog log;
        std::string error;
        ASSERT_TRUE(log.Open("/dev/full", error)) << error;
        long failedAt = 0;
        for (long k = 1; k <= lines; ++k) {
            log.BeginUpdate(k);
            log.Reversed(1, 'x');
            if (failedAt == 0 && log.Failed()) {
                failedAt = k;
            }
        }
        EXPECT_EQ(failedAt == 0, lines == 3);
        EXPECT_FALSE(log.Close());
        EXPECT_EQ(log.Error(), reason);
    }
}

class EventLogRun : public ShellTest {
  protected:
    void TearDown() override {
        exploration.events.Close();
        ShellTest::TearDown();
    }
};

// Paused frames run no update and have no events: the log's frame numbers
// are the updates', the same as the scene run alone for that many.
TEST_F(EventLogRun, FrameNumbersCountTheUpdatesRunNotTheFramesShown) {
    std::string path = scratch.str() + "/events.jsonl";
    platform::SetRunRequests(0, path);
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
    EXPECT_EQ(exploration.updatesRun, frames - 29);
    EXPECT_EQ(ReadAll(path),
              SceneLog(scratch.str() + "/alone.jsonl", exploration.updatesRun, false));
}

TEST_F(EventLogRun, ALogThatCannotBeMadeStopsTheStartBeforeTheDisplayOpens) {
    std::string path = scratch.str() + "/missing/events.jsonl";
    platform::SetRunRequests(0, path);
    testing::internal::CaptureStderr();
    int status = RunWinMain();
    std::string err = testing::internal::GetCapturedStderr();
    const std::string line = "cannot write events to " + path + ": No such file or directory";
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "polyhit-edges: " + line + "\n");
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
    int status = RunWinMain(nullptr, 40000);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "polyhit-edges: cannot write events to /dev/full: No space left on device\n");
    EXPECT_LT(backend.presented(), 40000);
    EXPECT_GT(backend.presented(), 400) << "failed before the buffer was full";
}

}  // namespace
