#include "platform/common/pause_state.h"

namespace platform {

bool PauseState::Frame(int toggles, int steps) {
    if (toggles > 0 && toggles % 2 == 1) {
        paused_ = !paused_;
        pending_ = 0;
    }
    if (!paused_) {
        return true;
    }
    if (steps > 0) {
        pending_ = steps >= MaxPending - pending_ ? MaxPending : pending_ + steps;
    }
    if (pending_ == 0) {
        return false;
    }
    --pending_;
    return true;
}

}  // namespace platform
