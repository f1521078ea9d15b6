// Several watchers of one World, whose observer is a single pointer: each
// is told every event, in the order they were added.
#pragma once

#include "scene/scene_observer.h"

class SceneWatchers : public SceneObserver {
  public:
    static constexpr int Most = 4;

    // Null, one already added, or one more than Most, is left out.
    void Add(SceneObserver* watcher) {
        for (int i = 0; i < count_; ++i) {
            if (watchers_[i] == watcher) {
                return;
            }
        }
        if (watcher != nullptr && count_ < Most) {
            watchers_[count_++] = watcher;
        }
    }
    void Clear() { count_ = 0; }

    // What World::observer is to be: none, the one watcher itself, or this
    // telling them all.
    SceneObserver* Observer() { return count_ == 0 ? nullptr : count_ == 1 ? watchers_[0] : this; }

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
    // A finding is described when any watcher wants it; each watcher is
    // told the collision as it asked (one that wants none may still see
    // it described).
    bool WantsFindings() const override {
        for (int i = 0; i < count_; ++i) {
            if (watchers_[i]->WantsFindings()) {
                return true;
            }
        }
        return false;
    }
    void CollisionFound(const CollisionFinding& finding) override {
        for (int i = 0; i < count_; ++i) {
            watchers_[i]->CollisionFound(finding);
        }
    }
    void VelocityAfterCollisions(int place, const Vec2& before, const Vec2& after) override {
        for (int i = 0; i < count_; ++i) {
            watchers_[i]->VelocityAfterCollisions(place, before, after);
        }
    }

  private:
    SceneObserver* watchers_[Most] = {};
    int count_ = 0;
};
