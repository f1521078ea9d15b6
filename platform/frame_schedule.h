// The absolute 60 Hz schedule the display's flips keep on every platform:
// slot k is due k / 60 s after the schedule started, counted from the start
// so that rounding never accumulates. Plain arithmetic on nanoseconds of a
// monotonic clock; the caller reads the clock and sleeps.
#pragma once

#include <cstdint>

namespace platform {

class FrameSchedule {
  public:
    static constexpr int64_t NsPerSecond = 1000000000;
    static constexpr int64_t PeriodNs = NsPerSecond / 60;  // 16666666 ns, the shortest slot

    // Slot 0 is now.
    void Start(int64_t nowNs);
    // The time the next flip is due: wait until then (a time already past
    // means flip at once). The first call starts the schedule, now.
    //
    // A schedule more than a frame behind does not burst to catch up: it
    // starts again, now. Where the flip itself waits for a display's
    // refresh, the schedule paces only displays faster than 60 Hz; on one
    // of 60 Hz, or a little slower (59.94 Hz), every refresh shows a frame.
    int64_t Next(int64_t nowNs);

  private:
    int64_t SlotTime(int64_t slot) const;

    bool started_ = false;
    int64_t startNs_ = 0;
    int64_t slot_ = 0;
};

}  // namespace platform
