// Flip pacing on Windows. DirectDraw's flip waits for the monitor's
// vertical blank, so left to itself the demo runs at the monitor's refresh
// rate (twice too fast at 120 Hz) and, where the flip does not wait at all
// (Wine's virtual desktop), as fast as frames can be drawn. Before each
// flip the program sleeps until the flip's slot of the absolute 60 Hz
// schedule (FrameSchedule), or of the rate --fps asks for. On a 60 Hz
// monitor the flip's own wait still decides when the page shows, and the
// schedule neither halves the rate nor makes frames uneven. In a run to
// the next collision the program does not sleep: only the flip's own wait,
// where it has one, paces it.
//
// Limits: a schedule more than a frame behind starts again from now
// rather than bursting to catch up. The wait uses a high-resolution
// waitable timer (Windows 10 1803 and later); elsewhere a sleep with the
// system timer at a 1 ms period, so a frame may be shown up to half a
// millisecond off its slot.
// Depends on: the Win32 kernel (performance counter, waitable timers) and
// winmm (timeBeginPeriod).
#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/common/frame_schedule.h"
#include "platform/frame_pacing.h"
#include "platform/windows/command_line.h"
#include "platform/windows/unpaced.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

constexpr int64_t NsPerSecond = 1000000000;

int64_t NowNs() {
    static const int64_t frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return static_cast<int64_t>(value.QuadPart);
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    int64_t ticks = count.QuadPart;
    // In two parts, so that a large count cannot overflow.
    return ticks / frequency * NsPerSecond + ticks % frequency * NsPerSecond / frequency;
}

// Sleeps until a time of NowNs, on the best timer the system has.
class Sleeper {
  public:
    Sleeper() {
        timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                        TIMER_ALL_ACCESS);
        if (timer_ == nullptr) {
            coarse_ = timeBeginPeriod(1) == TIMERR_NOERROR;
        }
    }
    ~Sleeper() {
        if (timer_ != nullptr) {
            CloseHandle(timer_);
        }
        if (coarse_) {
            timeEndPeriod(1);
        }
    }
    Sleeper(const Sleeper&) = delete;
    Sleeper& operator=(const Sleeper&) = delete;

    void Until(int64_t dueNs) {
        int64_t remaining = dueNs - NowNs();
        if (remaining <= 0) {
            return;
        }
        if (timer_ != nullptr) {
            LARGE_INTEGER due;
            due.QuadPart = -(remaining / 100);  // relative, in units of 100 ns
            if (SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE) &&
                WaitForSingleObject(timer_, INFINITE) == WAIT_OBJECT_0) {
                return;
            }
        }
        // To the nearest millisecond: the timer period's resolution.
        Sleep(static_cast<DWORD>((remaining + 500000) / 1000000));
    }

  private:
    HANDLE timer_ = nullptr;
    bool coarse_ = false;
};

// The times of the flips, kept in memory while the program runs and
// written when it ends, so that logging costs a frame nothing.
class FlipLog {
  public:
    FlipLog() {
        if (const char* path = std::getenv("POLYHIT_FLIP_LOG")) {
            path_ = path;
            times_.reserve(1 << 20);  // about five hours of frames
        }
    }
    ~FlipLog() {
        if (path_.empty()) {
            return;
        }
        if (std::FILE* file = std::fopen(path_.c_str(), "w")) {
            for (int64_t time : times_) {
                std::fprintf(file, "%lld\n", static_cast<long long>(time));
            }
            std::fclose(file);
        }
    }
    FlipLog(const FlipLog&) = delete;
    FlipLog& operator=(const FlipLog&) = delete;

    void Note(int64_t timeNs) {
        if (!path_.empty() && times_.size() < times_.capacity()) {
            times_.push_back(timeNs);
        }
    }

  private:
    std::string path_;
    std::vector<int64_t> times_;
};

// The schedule, at --fps' rate, and the sleep that keeps it.
class Pacer {
  public:
    Pacer() : schedule_(CommandLineOptions().fps) {}
    void WaitForSlot() { sleeper_.Until(schedule_.Next(NowNs())); }

  private:
    platform::FrameSchedule schedule_;
    Sleeper sleeper_;
};

Pacer& ThePacer() {
    static Pacer pacer;
    return pacer;
}

FlipLog& TheFlipLog() {
    static FlipLog log;
    return log;
}

}  // namespace

void WaitForFlipSlot() {
    // Paced again after a run to the next collision, the schedule is
    // behind and starts again from then.
    if (!FramesUnpaced()) {
        ThePacer().WaitForSlot();
    }
}

void NoteFlipShown() {
    TheFlipLog().Note(NowNs());
}

void NoteSceneDrawn(const unsigned char*, int, long) {}
