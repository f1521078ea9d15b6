// The mark of a collision under the edge test: the edges that cross and
// where they cross, as the event log explains the collision: found by the
// scene's bounded search (DescribeCollision), which a collision of
// polygons of 100000 edges does not make slow. A collision whose
// crossings all lie past the edges it looks at is marked with none.
#include "app/collision_record.h"
#include "scene/collision_test.h"
#include "scene/edge.h"
#include "scene/scene_observer.h"

void MarkCollision(class Polygon& first, class Polygon& second, PairMark& mark) {
    CollisionFinding finding;
    DescribeCollision(first, second, mark.first, mark.second, finding);
    mark.circles = false;
    mark.crossings = 0;
    for (int k = 0; k < finding.crossings && k < PairMark::MaxCrossings; ++k) {
        const EdgeCrossing& found = finding.crossing[k];
        const Edge& edge = *found.edges[0];
        double dx = edge.end.x - edge.start.x;
        double dy = edge.end.y - edge.start.y;
        double length = dx * dx + dy * dy;
        double along =
            length > 0 ? ((found.x - edge.start.x) * dx + (found.y - edge.start.y) * dy) / length
                       : 0;
        mark.crossing[mark.crossings++] = CrossingMark{found.edges[0], found.edges[1], along};
    }
}
