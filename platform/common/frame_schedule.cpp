#include "platform/common/frame_schedule.h"

namespace platform {

FrameSchedule::FrameSchedule(int rate)
    : rate_(rate < MinRate ? MinRate : (rate > MaxRate ? MaxRate : rate)) {}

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
    if (nowNs - due > periodNs()) {
        Start(nowNs);  // fell behind: start again, no burst
        return nowNs;
    }
    return due;
}

int64_t FrameSchedule::SlotTime(int64_t slot) const {
    // In two parts, so that no product overflows however long it runs.
    return startNs_ + slot / rate_ * NsPerSecond + slot % rate_ * NsPerSecond / rate_;
}

}  // namespace platform
