/*
 * Decides frame by frame whether an update runs, from three states: running, paused with steps
 * pending, and seeking. Frame comes before the update and Collided after it, so a collision's
 * pause holds from the next Frame.
 */
#include "platform/common/pause_state.h"

namespace platform {

bool PauseState::Frame(int toggles, int steps, int seeks) {
    if (toggles > 0 && toggles % 2 == 1) {
        paused_ = seeking_ || !paused_;
        seeking_ = false;
        pending_ = 0;
    }
    // Handled after the toggles, so a seek pressed in the same frame as a pause wins.
    if (seeks > 0) {
        Seek();
    }
    if (!paused_) {
        return true;
    }
    if (steps > 0) {
        // Compared by subtraction so that a huge steps cannot overflow: 990 pending and 20 more
        // gives 1000.
        pending_ = steps >= MaxPending - pending_ ? MaxPending : pending_ + steps;
    }
    if (pending_ == 0) {
        return false;
    }
    --pending_;
    return true;
}

void PauseState::Seek() {
    seeking_ = true;
    paused_ = false;
    pending_ = 0;
}

void PauseState::WantPair(int first, int second) {
    wantFirst_ = first;
    wantSecond_ = second;
}

bool PauseState::Collided(int first, int second) {
    bool wanted = wantFirst_ == 0 || (first == wantFirst_ && second == wantSecond_) ||
                  (first == wantSecond_ && second == wantFirst_);
    if (!seeking_ || !wanted) {
        return false;
    }
    seeking_ = false;
    paused_ = true;
    pending_ = 0;
    return true;
}

}  // namespace platform
