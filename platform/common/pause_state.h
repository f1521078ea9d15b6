// Pause and step, as the keys drive them: Space pauses and resumes the
// motion, and while it is paused each press of Right or '.' lets one
// frame's update run. The same on every platform; each reads its own keys
// and hands over the presses of one frame.
#pragma once

namespace platform {

class PauseState {
  public:
    // The presses since the last frame: `toggles` of the pause key, then
    // `steps` of the step keys. True when this frame's update runs. Steps
    // given while running do nothing; steps given faster than frames are
    // shown wait for the next frames, one a frame (at most MaxPending).
    bool Frame(int toggles, int steps);
    bool paused() const { return paused_; }

    static constexpr int MaxPending = 1000;

  private:
    bool paused_ = false;
    int pending_ = 0;
};

}  // namespace platform
