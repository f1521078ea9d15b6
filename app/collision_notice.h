// A watcher of the World's collisions that notes only which pairs of
// places collided in the update being run, for a run to the next
// collision: the shell clears it before each update and tells the run
// control of each pair after it.
#pragma once

#include <cstdint>

#include "scene/scene_observer.h"

class CollisionNotice : public SceneObserver {
  public:
    void Clear() { pairs_ = 0; }
    bool Any() const { return pairs_ != 0; }
    // Calls tell(first, second) once for each pair that collided since the
    // last Clear, first the lower place, in the order of the places.
    template <class Tell>
    void Each(Tell tell) const {
        for (int first = 1; first <= 8; ++first) {
            for (int second = first + 1; second <= 8; ++second) {
                if ((pairs_ & Bit(first, second)) != 0) {
                    tell(first, second);
                }
            }
        }
    }

    void Collided(int first, int second) override {
        if (first >= 1 && first <= 8 && second >= 1 && second <= 8 && first != second) {
            pairs_ |= first < second ? Bit(first, second) : Bit(second, first);
        }
    }
    void Reversed(int, char) override {}

  private:
    static uint64_t Bit(int low, int high) { return uint64_t{1} << ((low - 1) * 8 + (high - 1)); }

    uint64_t pairs_ = 0;
};
