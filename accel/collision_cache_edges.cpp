// The crossing test asked through each polygon's edge index.
#include "accel/collision_cache.h"
#include "accel/crossing_search.h"
#include "build_settings.h"

static_assert(CollisionTest == CollisionTestKind::EdgeCrossing,
              "this program is built with the crossing test");

struct CollisionCache::Kept {
    std::vector<EdgeIndexPtr> indices;
};

CollisionCache::CollisionCache(const std::vector<Polygon*>& polygons) : kept_(new Kept) {
    // One index per polygon, in list order, so that i and j select directly.
    for (Polygon* polygon : polygons) {
        kept_->indices.emplace_back(NewEdgeIndex(*polygon));
    }
}

CollisionCache::~CollisionCache() = default;

bool CollisionCache::ReadsEdges() const {
    return true;
}

// Only raises the index's move count; the next question that finds the count changed brings the
// tree up to date, so several moves between questions cost one refresh.
void CollisionCache::NoteMove(size_t i) {
    ::NoteMove(*kept_->indices[i]);
}

bool CollisionCache::Collides(size_t i, size_t j) {
    return AnyEdgesCross(*kept_->indices[i], *kept_->indices[j]);
}
