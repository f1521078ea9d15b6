// The absolute flip schedule the display keeps on every platform, 60 Hz
// unless the user asks for another rate (--fps): slot k is due k / rate s
// after the schedule started, counted from the start so that rounding
// never accumulates. Plain arithmetic on nanoseconds of a monotonic clock;
// the caller reads the clock and sleeps.
#pragma once

#include <cstdint>

namespace platform {

class FrameSchedule {
  public:
    static constexpr int64_t NsPerSecond = 1000000000;
    static constexpr int DefaultRate = 60;
    static constexpr int MinRate = 1;
    static constexpr int MaxRate = 1000;

    // Slots a second: DefaultRate, or MinRate to MaxRate (others are
    // brought into that range).
    explicit FrameSchedule(int rate = DefaultRate);

    int rate() const { return rate_; }
    // The shortest slot (16666666 ns at 60 Hz).
    int64_t periodNs() const { return NsPerSecond / rate_; }

    // Slot 0 is now.
    void Start(int64_t nowNs);
    // The time the next flip is due: wait until then (a time already past
    // means flip at once). The first call starts the schedule, now.
    //
    // A schedule more than a frame behind does not burst to catch up: it
    // starts again, now. Where the flip itself waits for a display's
    // refresh, the schedule paces only displays faster than its rate; at
    // 60 Hz on one of 60 Hz, or a little slower (59.94 Hz), every refresh
    // shows a frame.
    int64_t Next(int64_t nowNs);

  private:
    int64_t SlotTime(int64_t slot) const;

    int rate_;
    bool started_ = false;
    int64_t startNs_ = 0;
    int64_t slot_ = 0;
};

}  // namespace platform
