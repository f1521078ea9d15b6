#include "app/collision_record.h"

#include "scene/polygon.h"
#include "scene/world.h"

void CollisionRecord::Watch(World& world) {
    for (class Polygon*& polygon : polygons_) {
        polygon = nullptr;
    }
    int place = 0;
    Visit<class Polygon>(world.polygons, [&](class Polygon* polygon) {
        if (place < Places) {
            polygons_[place++] = polygon;
        }
    });
    for (PairMark& mark : marks_) {
        mark = PairMark();
    }
    collisions_ = 0;
    bounces_ = 0;
    updates_ = 0;
}

class Polygon* CollisionRecord::At(int place) const {
    return place >= 1 && place <= Places ? polygons_[place - 1] : nullptr;
}

void CollisionRecord::Collided(int first, int second) {
    ++collisions_;
    class Polygon* a = At(first);
    class Polygon* b = At(second);
    if (a == nullptr || b == nullptr || first == second) {
        return;
    }
    // One slot for each unordered pair: a new collision of the pair takes
    // the place of its older mark.
    int low = first < second ? first : second;
    int high = first < second ? second : first;
    int slot = (high - 1) * (high - 2) / 2 + (low - 1);
    PairMark& mark = marks_[slot];
    if (mark.first != 0 && mark.update == updates_ + 1) {
        ++mark.found;  // found again in the same update: the first finding stays
        return;
    }
    mark = PairMark();
    mark.first = first;
    mark.second = second;
    mark.update = updates_ + 1;
    MarkCollision(*a, *b, mark);
}

void CollisionRecord::Reversed(int place, char axis) {
    (void)place;
    (void)axis;
    ++bounces_;
}
