// CollisionCache: the program's collision test asked the fast way, with
// what it keeps about each polygon between frames. Each program links the
// one definition of its build's test; the answers are those of
// PolygonsCollide.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class Polygon;

class CollisionCache {
  public:
    // For the given polygons, numbered in this order; they must outlive it.
    explicit CollisionCache(const std::vector<Polygon*>& polygons);
    ~CollisionCache();
    CollisionCache(const CollisionCache&) = delete;
    CollisionCache& operator=(const CollisionCache&) = delete;

    // Whether Collides reads the polygons' edges, which must then hold
    // their current end points.
    bool ReadsEdges() const;
    // Polygon i has moved by one more Polygon::Move.
    void NoteMove(size_t i);
    // PolygonsCollide of polygons i and j (distinct); changes nothing they
    // hold.
    bool Collides(size_t i, size_t j);

  private:
    struct Kept;
    std::unique_ptr<Kept> kept_;
};
