// The circle test needs nothing kept: it is asked as it is.
#include "accel/collision_cache.h"
#include "build_settings.h"
#include "scene/collision_test.h"

static_assert(CollisionTest == CollisionTestKind::CircleOverlap,
              "this program is built with the circle test");

struct CollisionCache::Kept {
    std::vector<Polygon*> polygons;
};

CollisionCache::CollisionCache(const std::vector<Polygon*>& polygons) : kept_(new Kept{polygons}) {}

CollisionCache::~CollisionCache() = default;

// False lets Acceleration::Collide leave edge steps queued between tests.
bool CollisionCache::ReadsEdges() const {
    return false;
}

// Each test reads the polygons afresh through their pointers, so a move leaves nothing here to
// invalidate.
void CollisionCache::NoteMove(size_t) {}

bool CollisionCache::Collides(size_t i, size_t j) {
    return PolygonsCollide(*kept_->polygons[i], *kept_->polygons[j]);
}
