// The World tells one observer what its updates do; the program has a few
// that want to hear (the overlays' record, the event log). SceneWatchers
// passes each event on to every one of them, in the order they were added.
#pragma once

#include "scene/scene_observer.h"
#include "scene/world.h"

class SceneWatchers : public SceneObserver {
  public:
    static constexpr int Capacity = 4;

    void Clear() { count_ = 0; }
    // False when full; the watcher must outlive its place here.
    bool Add(SceneObserver* watcher) {
        if (watcher == nullptr || count_ == Capacity) {
            return false;
        }
        watchers_[count_++] = watcher;
        return true;
    }

    void Collided(int first, int second) override {
        for (int i = 0; i < count_; ++i) {
            watchers_[i]->Collided(first, second);
        }
    }
    void Reversed(int place, char axis) override {
        for (int i = 0; i < count_; ++i) {
            watchers_[i]->Reversed(place, axis);
        }
    }

  private:
    SceneObserver* watchers_[Capacity] = {};
    int count_ = 0;
};

// Adds watcher to those the world tells, through the program's one
// SceneWatchers: a World it does not watch yet (a new one) starts with
// none but the observer it already had.
inline void WatchScene(World& world, SceneObserver* watcher) {
    static SceneWatchers watchers;
    if (world.observer != &watchers) {
        watchers.Clear();
        watchers.Add(world.observer);
        world.observer = &watchers;
    }
    watchers.Add(watcher);
}
