// Pause and step, as the keys drive them: Space pauses and resumes the
// motion, and while it is paused each press of Right or '.' lets one
// frame's update run. N runs to the next collision: the motion runs, the
// frames unpaced, until an update finds a collision (of the one pair asked
// for, when one is), and pauses after it; pressed while running it does
// the same. The same on every platform; each reads its own keys and hands
// over the presses of one frame.
#pragma once

namespace platform {

class PauseState {
  public:
    // The presses since the last frame: `toggles` of the pause key, then
    // `steps` of the step keys and `seeks` of the key that runs to the
    // next collision. True when this frame's update runs. Steps given
    // while running do nothing; steps given faster than frames are shown
    // wait for the next frames, one a frame (at most MaxPending). Pausing
    // during a run to the next collision ends it, paused.
    bool Frame(int toggles, int steps, int seeks = 0);
    // Runs to the next collision from the next frame, as its key does.
    void Seek();
    // Only a collision of places first and second (either order) ends a
    // run to the next collision; 0 and 0: any collision.
    void WantPair(int first, int second);
    // The update just run found a collision of places first and second:
    // true when that ends a run to the next collision, paused.
    bool Collided(int first, int second);
    bool paused() const { return paused_; }
    // Whether a run to the next collision is on (the frames unpaced).
    bool seeking() const { return seeking_; }

    static constexpr int MaxPending = 1000;

  private:
    bool paused_ = false;
    bool seeking_ = false;
    int pending_ = 0;
    int wantFirst_ = 0;
    int wantSecond_ = 0;
};

}  // namespace platform
