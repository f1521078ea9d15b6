// What the page's scene editor (web/editor.js) asks of the program's own
// code: a polygon file's bytes read as the program reads them, and the
// polygon's bounding circle and border reach at the start, so that the
// editor shows exactly what a run starts with; and which polygons of a
// scene this program's collision test finds colliding, where they start and
// in the first frame. The page calls these in a module made with
// noInitialRun (main never starts); each answer stays until the next ask.
// Depends on: the scene (Polygon, its reader and its bounding circle, the
// World and its observer) and the acceleration layer (the collision test's
// bounded way, and the World's frame with it).
#include <emscripten.h>

#include <cstddef>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

#include "accel/acceleration.h"
#include "accel/collision_cache.h"
#include "scene/edge.h"
#include "scene/polygon.h"
#include "scene/scene_observer.h"
#include "scene/world.h"

namespace {

// The page's bytes as the stream the reader takes, read in place.
class BytesBuffer : public std::streambuf {
  public:
    BytesBuffer(char* bytes, int length) { setg(bytes, bytes, bytes + length); }
};

// The last read's circle, reach and vertices, or its refusal.
std::vector<double> answer;
std::string refusal;

// The last scene's collisions: a byte for each ordered pair of places.
constexpr int Places = 8;
unsigned char collisions[Places * Places];
constexpr unsigned char AtStart = 1;
constexpr unsigned char InFirstFrame = 2;

// Notes each pair the first frame's collision pass finds colliding.
class FirstFrame final : public SceneObserver {
  public:
    void Collided(int first, int second) override {
        collisions[(first - 1) * Places + second - 1] |= InFirstFrame;
    }
    void Reversed(int, char) override {}
};

}  // namespace

extern "C" {

// Reads a polygon file's `length` bytes as place's (1 to 8). Returns the
// vertex count, or 0 when the program refuses the file (polyhit_refusal
// then says why, as the program's line does after the file's name).
EMSCRIPTEN_KEEPALIVE int polyhit_read_polygon(char* bytes, int length, int place) {
    answer.clear();
    refusal.clear();
    BytesBuffer buffer(bytes, length);
    std::istream stream(&buffer);
    PolygonInput input(stream);
    int32_t vx = 0;
    int32_t vy = 0;
    PlaceVelocity(place < 1 || place > 8 ? 1 : place, vx, vy);
    Polygon polygon(input, vx, vy);
    if (input.refusal != PolygonRefusal::None) {
        refusal = DescribeRefusal(input);
        return 0;
    }
    polygon.ComputeBoundingCircle();
    // Where it starts: the circle, then the vertices in file order (edge i
    // runs from vertex i+1 to vertex i, and the last edge closes the
    // outline from the last to the first).
    const Circle& circle = *polygon.boundingCircle;
    answer = {circle.centre->x, circle.centre->y, circle.radius, 0, 0};
    int count = static_cast<int>(polygon.edges.count);
    int index = 0;
    Visit<Edge>(polygon.edges, [&](Edge* edge) {
        if (index == 0) {
            answer.push_back(edge->end.x);
            answer.push_back(edge->end.y);
        }
        if (++index < count) {
            answer.push_back(edge->start.x);
            answer.push_back(edge->start.y);
        }
    });
    // The first two moves with no other polygon: an axis reversed by the
    // first bounce reaches a border line at the start, and one reversed by
    // both is back where it began after them, so it turns back every frame.
    const Vec2 start = *polygon.velocity;
    polygon.Move();
    const Vec2 first = *polygon.velocity;
    polygon.Bounce();
    const Vec2 second = *polygon.velocity;
    auto bits = [](bool x, bool y) { return (x ? 1.0 : 0.0) + (y ? 2.0 : 0.0); };
    // Bit 1: a left or right line; bit 2: a top or bottom one.
    answer[3] = bits(first.x != start.x, first.y != start.y);
    answer[4] =
        bits(first.x != start.x && second.x != first.x, first.y != start.y && second.y != first.y);
    return count;
}

// The last accepted read: circle centre x and y, radius, reach and stuck
// bits, then each vertex's x and y.
EMSCRIPTEN_KEEPALIVE const double* polyhit_polygon_values() {
    return answer.data();
}

EMSCRIPTEN_KEEPALIVE const char* polyhit_refusal() {
    return refusal.c_str();
}

// The scene of directory's poly1.txt to poly8.txt, made as a run makes it,
// under this program's collision test, asked the bounded way that a run
// asks it (a 100000-vertex outline is not tested edge against edge). For
// places i and j (1 to 8), byte 8 (i - 1) + j - 1 has bit 1 when the two
// collide where they start, and bit 2 when the first frame's collision
// pass finds i's collision with j, which reverses both velocities; a pair
// found both ways round has them reversed back. Null when the program
// refuses a file of the scene.
EMSCRIPTEN_KEEPALIVE const unsigned char* polyhit_scene_collisions(const char* directory) {
    for (unsigned char& pair : collisions) {
        pair = 0;
    }
    World world(directory);
    std::vector<Polygon*> polygons;
    Visit<Polygon>(world.polygons, [&](Polygon* polygon) { polygons.push_back(polygon); });
    if (polygons.size() != Places) {
        return nullptr;
    }
    {
        CollisionCache start(polygons);
        for (size_t i = 0; i < Places; ++i) {
            for (size_t j = i + 1; j < Places; ++j) {
                if (start.Collides(i, j)) {
                    collisions[i * Places + j] |= AtStart;
                    collisions[j * Places + i] |= AtStart;
                }
            }
        }
    }
    Accelerate(world, true);
    FirstFrame observer;
    world.observer = &observer;
    world.Update();
    world.observer = nullptr;
    return collisions;
}
}
