// CollisionRecord: what the overlays need to know of the updates, heard
// from the World as they happen: the collisions and border bounces so far,
// the updates so far, and for each pair that collided lately what to mark
// about it, whether the overlay is shown or not, so that showing it shows
// the last collisions at once. Everything is held in fixed storage, made once: hearing an
// event and drawing a frame allocate nothing.
#pragma once

#include "scene/scene_observer.h"

class Edge;
class Polygon;
class World;

// One crossing of an edge of the first polygon with one of the second,
// and where the two cross, as a fraction of the way along the first edge
// (0 at its start, 1 at its end), so that the mark moves with the edge.
struct CrossingMark {
    const Edge* first;
    const Edge* second;
    double along;
};

// What is marked about a pair that collided: its crossings under the edge
// test (at most MaxCrossings of them), or its two circles under the
// circle test.
struct PairMark {
    static constexpr int MaxCrossings = 8;

    int first = 0;  // places, 1 to 8; 0 for a slot not in use
    int second = 0;
    long update = 0;  // the update it collided in (1 for the first)
    // How often the pair was found in that update (both ways round, or
    // again): an even count reversed and reversed again, so cancelled.
    int found = 1;
    bool circles = false;
    int crossings = 0;
    CrossingMark crossing[MaxCrossings] = {};

    bool Cancelled() const { return found % 2 == 0; }
};

// The program's collision test's mark of a pair that collides now, made
// while the two are where they collided. Each program links its own.
void MarkCollision(class Polygon& first, class Polygon& second, PairMark& mark);

class CollisionRecord : public SceneObserver {
  public:
    static constexpr int Places = 8;
    // A pair stays marked in the frame of the update it collided in and
    // the next ones, a fifth of a second at 60 frames a second.
    static constexpr long MarkedUpdates = 12;
    static constexpr int MaxPairs = Places * (Places - 1) / 2;

    // Starts over for world, whose polygons it looks up by place.
    void Watch(World& world);
    void Collided(int first, int second) override;
    void Reversed(int place, char axis) override;
    // An update has ended.
    void Updated() { ++updates_; }

    long collisions() const { return collisions_; }
    long bounces() const { return bounces_; }
    long updates() const { return updates_; }
    // The polygon at place (1 to 8); null where there is none.
    class Polygon* At(int place) const;
    // Calls show(mark) for each pair marked in the frame after this
    // update.
    template <class Show>
    void ForEachMarked(Show show) const {
        for (const PairMark& mark : marks_) {
            if (mark.first != 0 && updates_ - mark.update < MarkedUpdates) {
                show(mark);
            }
        }
    }

  private:
    class Polygon* polygons_[Places] = {};
    PairMark marks_[MaxPairs];
    long collisions_ = 0;
    long bounces_ = 0;
    long updates_ = 0;
};
