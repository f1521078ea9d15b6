#include "platform/frame_schedule.h"

namespace platform {

void FrameSchedule::Start(int64_t nowNs) {
    started_ = true;
    startNs_ = nowNs;
    slot_ = 0;
}

int64_t FrameSchedule::Next(int64_t nowNs) {
    if (!started_) {
        Start(nowNs);
        return nowNs;
    }
    ++slot_;
    int64_t due = SlotTime(slot_);
    if (nowNs - due > PeriodNs) {
        Start(nowNs);  // fell behind: start again, no burst
        return nowNs;
    }
    return due;
}

int64_t FrameSchedule::SlotTime(int64_t slot) const {
    // In two parts, so that no product overflows however long it runs.
    return startNs_ + slot / 60 * NsPerSecond + slot % 60 * NsPerSecond / 60;
}

}  // namespace platform
