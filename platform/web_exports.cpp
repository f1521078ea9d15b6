// What the page's scene editor (web/editor.js) asks of the program's own
// code: a polygon file's bytes read as the program reads them, and the
// polygon's bounding circle and border reach at the start, so that the
// editor shows exactly what a run starts with. The page calls these in a
// module made with noInitialRun (main never starts); each answer stays
// until the next read.
// Depends on: the scene (Polygon, its reader and its bounding circle).
#include <emscripten.h>

#include <istream>
#include <streambuf>
#include <string>
#include <vector>

#include "scene/edge.h"
#include "scene/polygon.h"

namespace {

// The page's bytes as the stream the reader takes, read in place.
class BytesBuffer : public std::streambuf {
  public:
    BytesBuffer(char* bytes, int length) { setg(bytes, bytes, bytes + length); }
};

// The last read's circle, reach and vertices, or its refusal.
std::vector<double> answer;
std::string refusal;

}  // namespace

extern "C" {

// Reads a polygon file's `length` bytes. Returns the vertex count, or 0
// when the program refuses the file (polyhit_refusal then says why, as the
// program's line does after the file's name).
EMSCRIPTEN_KEEPALIVE int polyhit_read_polygon(char* bytes, int length) {
    answer.clear();
    refusal.clear();
    BytesBuffer buffer(bytes, length);
    std::istream stream(&buffer);
    PolygonInput input(stream);
    // A velocity of (1, 1): the bounce below shows which border lines the
    // circle reaches where the polygon starts.
    Polygon polygon(input, 1, 1);
    if (input.refusal != PolygonRefusal::None) {
        refusal = DescribeRefusal(input);
        return 0;
    }
    polygon.ComputeBoundingCircle();
    polygon.Bounce();
    const Circle& circle = *polygon.boundingCircle;
    // Bit 1: a left or right line is reached; bit 2: a top or bottom one.
    // Such a polygon turns back every frame.
    double reach = (polygon.velocity->x < 0 ? 1 : 0) + (polygon.velocity->y < 0 ? 2 : 0);
    answer = {circle.centre->x, circle.centre->y, circle.radius, reach};
    // The vertices in file order: edge i runs from vertex i+1 to vertex i,
    // and the last edge closes the outline from the last to the first.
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
    return count;
}

// The last accepted read: circle centre x and y, radius, reach bits, then
// each vertex's x and y.
EMSCRIPTEN_KEEPALIVE const double* polyhit_polygon_values() {
    return answer.data();
}

EMSCRIPTEN_KEEPALIVE const char* polyhit_refusal() {
    return refusal.c_str();
}
}
