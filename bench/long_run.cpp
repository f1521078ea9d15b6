// A long run of the scene this program is built with: World::Update and
// World::Draw over the default polygons for a million frames (or the count
// given as the one argument), into a 640 x 480 page (cleared once, not
// between frames, so that only the scene is timed) with guard bytes on
// both sides, checked after every frame. Prints the frames per second and
// the resident memory at frame 1000, every 100000 frames and at the end;
// exits 1 when a guard byte changed or the memory not backed by a file
// grew after frame 1000. Headless, and not a test: it takes minutes.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "accel/acceleration.h"
#include "build_settings.h"
#include "display/drawing_target.h"
#include "display/raster.h"
#include "scene/world.h"

namespace {

constexpr long DefaultFrames = 1000000;
constexpr long FirstMeasuredFrame = 1000;
constexpr long ReportEvery = 100000;
constexpr size_t PageBytes = static_cast<size_t>(ScreenWidth) * ScreenHeight;
constexpr size_t GuardBytes = 4096;
constexpr unsigned char GuardValue = 0xA5;

// The resident set from /proc/self/statm, in KiB: all of it, and the part
// not backed by a file (the heap, the stack), where a leak would show;
// code pages first run late would add only to the whole.
struct Resident {
    long total = -1;
    long anonymous = -1;
};

// Read without the heap, so that measuring adds nothing to what it measures.
Resident ResidentKiB() {
    Resident kib;
    int fd = open("/proc/self/statm", O_RDONLY);
    if (fd < 0) {
        return kib;
    }
    char text[128] = {};
    ssize_t length = read(fd, text, sizeof text - 1);
    close(fd);
    long size = 0;
    long resident = 0;
    long shared = 0;
    if (length > 0 && std::sscanf(text, "%ld %ld %ld", &size, &resident, &shared) == 3) {
        long pageKiB = sysconf(_SC_PAGESIZE) / 1024;
        kib.total = resident * pageKiB;
        kib.anonymous = (resident - shared) * pageKiB;
    }
    return kib;
}

bool ParseFrames(int argc, char** argv, long& frames) {
    frames = DefaultFrames;
    if (argc == 1) {
        return true;
    }
    char* end = nullptr;
    frames = std::strtol(argv[1], &end, 10);
    return argc == 2 && end != argv[1] && *end == '\0' && frames >= FirstMeasuredFrame;
}

}  // namespace

int main(int argc, char** argv) {
    long frames = 0;
    if (!ParseFrames(argc, argv, frames)) {
        std::fprintf(stderr, "usage: %s [FRAMES]  (at least %ld, default %ld)\n", argv[0],
                     FirstMeasuredFrame, DefaultFrames);
        return 2;
    }
    std::string refusal;
    World world(POLYHIT_SOURCE_DIR "/data", &refusal);
    Accelerate(world);
    if (!refusal.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], refusal.c_str());
        return 1;
    }

    std::vector<unsigned char> memory(GuardBytes + PageBytes + GuardBytes, GuardValue);
    const std::vector<unsigned char> guard(GuardBytes, GuardValue);
    unsigned char* page = memory.data() + GuardBytes;
    std::memset(page, 0, PageBytes);
    lockedPixels = page;
    lockedPitch = ScreenWidth;

    std::printf("%s: %ld frames of World::Update + World::Draw\n", ProgramName, frames);
    auto report = [](long frame, double framesPerSecond, const Resident& resident) {
        std::printf("frame %8ld  %8.0f frames/s  resident %ld KiB (%ld KiB not file-backed)\n",
                    frame, framesPerSecond, resident.total, resident.anonymous);
        std::fflush(stdout);
    };
    // Once before the run, so that reporting itself adds nothing later.
    report(0, 0, ResidentKiB());

    Resident atFirst;
    long anonymousMost = -1;
    auto started = std::chrono::steady_clock::now();
    auto lapStarted = started;
    long lapFrames = 0;
    for (long frame = 1; frame <= frames; ++frame) {
        world.Update();
        world.Draw(page);
        if (std::memcmp(memory.data(), guard.data(), GuardBytes) != 0 ||
            std::memcmp(page + PageBytes, guard.data(), GuardBytes) != 0) {
            std::printf("frame %ld wrote outside the page\n", frame);
            return 1;
        }
        ++lapFrames;
        if (frame == FirstMeasuredFrame || frame % ReportEvery == 0 || frame == frames) {
            auto now = std::chrono::steady_clock::now();
            double lap = std::chrono::duration<double>(now - lapStarted).count();
            Resident resident = ResidentKiB();
            if (frame == FirstMeasuredFrame) {
                atFirst = resident;
            }
            anonymousMost = std::max(anonymousMost, resident.anonymous);
            report(frame, lap > 0 ? lapFrames / lap : 0.0, resident);
            lapStarted = now;
            lapFrames = 0;
        }
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    lockedPixels = nullptr;
    Resident atEnd = ResidentKiB();
    std::printf(
        "%ld frames in %.1f s: %.0f frames/s; resident at frame %ld: %ld KiB (%ld not "
        "file-backed), at the end: %ld KiB (%ld not file-backed); guards intact\n",
        frames, seconds, frames / seconds, FirstMeasuredFrame, atFirst.total, atFirst.anonymous,
        atEnd.total, atEnd.anonymous);
    if (atFirst.anonymous < 0 || anonymousMost > atFirst.anonymous ||
        atEnd.anonymous > atFirst.anonymous) {
        std::printf("the memory not backed by a file grew after frame %ld\n", FirstMeasuredFrame);
        return 1;
    }
    return 0;
}
