// Building a polygon from its file: the closed outline, the vertex list
// ordered by key, the velocity, the short-file rule and the files that give
// no polygon.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "scene/edge.h"
#include "scene/polygon.h"
#include "scene/polygon_input.h"
#include "tests/support/failing_buffer.h"
#include "tests/support/point.h"

// Refusals by name in failure messages.
static void PrintTo(PolygonRefusal refusal, std::ostream* out) {
    // The names are picked by the refusal's numeric value, so they must stand in the enum's own
    // order, one for each value. A refusal added without a name here would shift the names or read
    // past the end of the array.
    const char* names[] = {
        "None",          "CannotOpen",      "CannotRead",    "NoCount",       "CountNotANumber",
        "CountBelowOne", "CountAboveLimit", "NoFirstVertex", "WrittenInUtf16"};
    *out << names[static_cast<int>(refusal)];
}

namespace {

using namespace std::string_literals;

// An edge by value, compared with its direction: a->b and b->a are different segments, so the
// tests also pin which end of each edge is the start.
struct Segment {
    Point start;
    Point end;
    bool operator==(const Segment& other) const { return start == other.start && end == other.end; }
};

std::ostream& operator<<(std::ostream& out, const Segment& s) {
    return out << s.start << "->" << s.end;
}

// A vertex with the key its node carries. Comparing both catches a point filed under the wrong key
// even when the order happens to look right.
struct Vertex {
    Point at;
    uint32_t key;
    bool operator==(const Vertex& other) const { return at == other.at && key == other.key; }
};

std::ostream& operator<<(std::ostream& out, const Vertex& v) {
    return out << v.at << " key " << v.key;
}

// The nodes of a list head to tail, after checking that its links, its
// count and its tail agree.
std::vector<const ListNode*> Nodes(const NodeList& list) {
    std::vector<const ListNode*> nodes;
    const ListNode* previous = nullptr;
    for (const ListNode* node = list.head; node != nullptr; node = node->next) {
        // EXPECT and not ASSERT, here and in the two helpers below: a fatal assertion returns
        // without a value, so it compiles only in functions that return void.
        EXPECT_EQ(node->prev, previous);
        nodes.push_back(node);
        previous = node;
    }
    // For an empty list the loop never runs and previous is still null, so the same two checks
    // then demand a null tail and a count of 0.
    EXPECT_EQ(list.tail, previous);
    EXPECT_EQ(list.count, static_cast<int32_t>(nodes.size()));
    return nodes;
}

// Copies the outline out in list order. On the way it checks what holds for every edge whatever
// the file says: key 0 and colour 120.
std::vector<Segment> Edges(const Polygon& polygon) {
    std::vector<Segment> edges;
    for (const ListNode* node : Nodes(polygon.edges)) {
        const Edge* edge = static_cast<const Edge*>(node->payload);
        EXPECT_EQ(node->key, 0u);
        EXPECT_EQ(edge->colour, 120);
        edges.push_back({{edge->start.x, edge->start.y}, {edge->end.x, edge->end.y}});
    }
    return edges;
}

// Copies the vertices out head to tail. The key goes into the result instead of being checked
// here, because each test expects its own keys.
std::vector<Vertex> Vertices(const Polygon& polygon) {
    std::vector<Vertex> vertices;
    for (const ListNode* node : Nodes(polygon.vertices)) {
        const Vec2* v = static_cast<const Vec2*>(node->payload);
        vertices.push_back({{v->x, v->y}, node->key});
    }
    return vertices;
}

// A polygon read from text, with the input it was read from.
class Loaded {
  public:
    explicit Loaded(const std::string& text, int32_t vx = 1, int32_t vy = 1)
        : stream(text), input(stream), polygon(input, vx, vy) {}

    // Members are built in the order of declaration, not of the initialiser list: the input needs
    // the stream and the polygon needs the input, so these three must stay in this order.
    std::istringstream stream;
    PolygonInput input;
    Polygon polygon;
};

TEST(PolygonLoad, SquareGivesItsOutlineAndKeyOrderedVertices) {
    // Tab, carriage return with line feed, vertical tab, form feed and a run of spaces all
    // separate numbers alike.
    Loaded square("4\n100\t100\r\n200 100\v200\f200  100 200");
    EXPECT_EQ(square.input.refusal, PolygonRefusal::None);
    // Each vertex after the first gives an edge from itself back to the one before it, and the
    // closing edge, from the last vertex to the first, comes at the end. Four vertices thus give
    // three joining edges and one closing edge.
    EXPECT_EQ(Edges(square.polygon), (std::vector<Segment>{
                                         {{200, 100}, {100, 100}},
                                         {{200, 200}, {200, 100}},
                                         {{100, 200}, {200, 200}},
                                         {{100, 200}, {100, 100}},
                                     }));
    // The file's keys are 100, 100, 200, 200. Among equals the later one stands in front, so (200,
    // 100), read second, precedes (100, 100), read first.
    EXPECT_EQ(Vertices(square.polygon), (std::vector<Vertex>{
                                            {{200, 100}, 100},
                                            {{100, 100}, 100},
                                            {{100, 200}, 200},
                                            {{200, 200}, 200},
                                        }));
    EXPECT_EQ(square.polygon.boundingCircle, nullptr);
}

// Every edge owns its own two points: none is another edge's or a vertex.
TEST(PolygonLoad, NoPointIsShared) {
    Loaded square("4 100 100 200 100 200 200 100 200");
    std::set<const Vec2*> points;
    size_t made = 0;
    for (const ListNode* node : Nodes(square.polygon.edges)) {
        const Edge* edge = static_cast<const Edge*>(node->payload);
        points.insert(&edge->start);
        points.insert(&edge->end);
        made += 2;
    }
    for (const ListNode* node : Nodes(square.polygon.vertices)) {
        points.insert(static_cast<const Vec2*>(node->payload));
        ++made;
    }
    points.insert(square.polygon.velocity);
    ++made;
    // Four edges with two points each, four vertices and the velocity: 8 + 4 + 1 = 13. The set
    // keeps an address once, so any shared point would leave it smaller than the number counted.
    EXPECT_EQ(made, 13u);
    EXPECT_EQ(points.size(), made);
}

struct OutlineCase {
    const char* what;
    std::string text;
    std::vector<Segment> edges;
    std::vector<Vertex> vertices;  // head to tail
};

TEST(PolygonLoad, SmallAndShortFilesGiveTheirOutlines) {
    // After the first vertex a missing number keeps its previous value. "3 10 20 30" reads (10,
    // 20), then x 30 with y still 20, and the third vertex repeats (30, 20). All three keys are
    // 20, so the list runs in reverse file order. A single vertex has no joining edge, only the
    // closing one from the point to itself. In the last row 010 is ten, not octal eight, and y
    // -0.5 has key 0, which puts it ahead of key 10.
    const std::vector<OutlineCase> cases = {
        {"one vertex: one edge from it to itself", "1 7 8", {{{7, 8}, {7, 8}}}, {{{7, 8}, 8}}},
        {"two vertices: both edges from the second to the first",
         "2 1 2 3 4",
         {{{3, 4}, {1, 2}}, {{3, 4}, {1, 2}}},
         {{{1, 2}, 2}, {{3, 4}, 4}}},
        {"three vertices",
         "3 10 20 30 40 50 60",
         {{{30, 40}, {10, 20}}, {{50, 60}, {30, 40}}, {{50, 60}, {10, 20}}},
         {{{10, 20}, 20}, {{30, 40}, 40}, {{50, 60}, 60}}},
        {"numbers after the last pair are not vertices",
         "3 10 20 30 40 50 60 70 80",
         {{{30, 40}, {10, 20}}, {{50, 60}, {30, 40}}, {{50, 60}, {10, 20}}},
         {{{10, 20}, 20}, {{30, 40}, 40}, {{50, 60}, 60}}},
        {"a pair short: the last pair repeats",
         "3 10 20 30 40",
         {{{30, 40}, {10, 20}}, {{30, 40}, {30, 40}}, {{30, 40}, {10, 20}}},
         {{{10, 20}, 20}, {{30, 40}, 40}, {{30, 40}, 40}}},
        {"ends after an x: that x with the last y",
         "3 10 20 30",
         {{{30, 20}, {10, 20}}, {{30, 20}, {30, 20}}, {{30, 20}, {10, 20}}},
         {{{30, 20}, 20}, {{30, 20}, 20}, {{10, 20}, 20}}},
        {"a lone point as y: that y is 0",
         "3 10 20 30 .",
         {{{30, 0}, {10, 20}}, {{30, 0}, {30, 0}}, {{30, 0}, {10, 20}}},
         {{{30, 0}, 0}, {{30, 0}, 0}, {{10, 20}, 20}}},
        {"a bad token: the last pair repeats",
         "3 10 20 x 50 60",
         {{{10, 20}, {10, 20}}, {{10, 20}, {10, 20}}, {{10, 20}, {10, 20}}},
         {{{10, 20}, 20}, {{10, 20}, 20}, {{10, 20}, 20}}},
        {"the data ends at 0x1A",
         "2 1 2 3 4\x1A 5 6",
         {{{3, 4}, {1, 2}}, {{3, 4}, {1, 2}}},
         {{{1, 2}, 2}, {{3, 4}, 4}}},
        {"a hexadecimal count; coordinates are always decimal",
         "0x2 010 1e1 +5 -.5",
         {{{5, -0.5}, {10, 10}}, {{5, -0.5}, {10, 10}}},
         {{{5, -0.5}, 0}, {{10, 10}, 10}}},
    };
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded loaded(c.text);
        // A short file is not a refusal: once the first vertex has been read, the input still
        // reports None.
        EXPECT_EQ(loaded.input.refusal, PolygonRefusal::None);
        EXPECT_EQ(Edges(loaded.polygon), c.edges);
        EXPECT_EQ(Vertices(loaded.polygon), c.vertices);
    }
}

// A file taken with fewer numbers than its count names: what the reader
// did, in a line for its user; nothing for a file that gave them all.
TEST(PolygonLoad, AShortFileIsToldHowItWasRead) {
    struct Case {
        std::string text;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"4 1 2\n3 4\n5 6\n", "4 vertices named, 3 read; the last one repeated"},
        {"5 1 2 3 4 5 6", "5 vertices named, 3 read; the last one repeated"},
        {"3 1 2 3 4 5", "3 vertices named, 2 read and an x; the last y repeated"},
        {"4 1 2 3 4 5", "4 vertices named, 2 read and an x; the last x and y repeated"},
        // A point or a sign alone is read as 0.
        {"3 10 20 30 .", "3 vertices named, 2 read; the last one repeated"},
        {"3 10 20 x 50 60", "3 vertices named, 1 read; the last one repeated"},
        {"3 1 2\n3,4 5,6",
         "3 vertices named, 1 read and an x, stopped by a comma on line 2; the last x and y "
         "repeated"},
        {"3 10 10\0 50 10 30 40"s,
         "3 vertices named, 1 read, stopped by a zero byte at byte 8; the last one repeated"},
        {"2 1 2 3 4\x1A 5 6", ""},
        {"3 10 20 30 40 50 60 70", ""},
        {"0x2 010 1e1 +5 -.5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Loaded loaded(c.text);
        EXPECT_EQ(loaded.input.refusal, PolygonRefusal::None);
        EXPECT_EQ(DescribeShortFile(loaded.input), c.said);
    }
    Loaded refused("3 1,2 3,4 5,6");
    EXPECT_EQ(DescribeShortFile(refused.input), "");
}

TEST(PolygonLoad, StopsReadingAfterTheLastPair) {
    Loaded loaded("3 10 20 30 40 50 60 70 80");
    float next = 0;
    // The count of 3 takes six numbers, so 70 must still be waiting. Had the constructor read one
    // number too many, this call would give 80.
    loaded.input.ReadCoordinate(next);
    EXPECT_EQ(next, 70.0f);
    loaded.input.ReadCoordinate(next);
    EXPECT_EQ(next, 80.0f);
    EXPECT_FALSE(loaded.input.failed);
}

TEST(PolygonLoad, VertexKeyIsTruncatedYModulo32Bits) {
    struct Case {
        double y;
        uint32_t key;
    };
    // The fraction is dropped towards zero, then the low 32 bits are kept: -1.5 becomes -1, which
    // wraps to 4294967295, and 4294967297.5 becomes 4294967297, which leaves 1. The largest float
    // is a multiple of a high power of two, so its low 32 bits are 0. Casting a double outside the
    // range of uint32_t directly is undefined in C++, so the wrap can't be left to a plain cast.
    const std::vector<Case> cases = {
        {0, 0},
        {-0.0, 0},
        {99.9, 99},
        {100, 100},
        {0.999, 0},
        {-0.5, 0},
        {-0.999, 0},
        {-1, 4294967295u},
        {-1.5, 4294967295u},
        {-2, 4294967294u},
        {2147483648.0, 2147483648u},
        {4294967295.0, 4294967295u},
        {4294967296.0, 0},
        {4294967297.5, 1},
        {-4294967296.0, 0},
        {3.4028234663852886e38, 0},
        {-3.4028234663852886e38, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(VertexKey(c.y), c.key);
    }
}

// Ascending keys head to tail; among equal keys the one read last is
// nearest the head. Each row gives the x of the vertices head to tail
// (the x is the vertex's place in the file).
TEST(PolygonLoad, VerticesAreInsertedInKeyOrder) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<double> xs;
        std::vector<uint32_t> keys;
    };
    // In "into the middle" the keys arrive as 10, 50, 30, 40, 20: 30 goes before 50, 40 between
    // those two and 20 right after 10, giving places 1, 5, 3, 4, 2. A y of -1 wraps to the largest
    // key, so it ends up behind even 1e9.
    const std::vector<Case> cases = {
        {"rising keys", "4 1 10 2 20 3 30 4 40", {1, 2, 3, 4}, {10, 20, 30, 40}},
        {"falling keys", "4 1 40 2 30 3 20 4 10", {4, 3, 2, 1}, {10, 20, 30, 40}},
        {"equal keys", "4 1 5 2 5.5 3 5.9 4 5", {4, 3, 2, 1}, {5, 5, 5, 5}},
        {"into the middle", "5 1 10 2 50 3 30 4 40 5 20", {1, 5, 3, 4, 2}, {10, 20, 30, 40, 50}},
        {"in front of its equals, behind the smaller",
         "4 1 10 2 20 3 30 4 20",
         {1, 4, 2, 3},
         {10, 20, 20, 30}},
        {"y at or below -1 sorts last, above -1 with 0",
         "4 1 -1 2 0.5 3 -0.5 4 3",
         {3, 2, 4, 1},
         {0, 0, 3, 4294967295u}},
        {"y of -1 behind every non-negative y",
         "3 1 -1 2 1e9 3 0",
         {3, 2, 1},
         {0, 1000000000, 4294967295u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded loaded(c.text);
        // The keys alone could not tell equal vertices apart. The xs show which of them came first
        // in the file.
        std::vector<double> xs;
        std::vector<uint32_t> keys;
        for (const Vertex& v : Vertices(loaded.polygon)) {
            xs.push_back(v.at.x);
            keys.push_back(v.key);
        }
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(keys, c.keys);
    }
}

// The vertex list against the ordered insertion done literally (from the
// tail, stepping back past every key at least as large), on keys that
// differ in every byte, repeat and wrap below -1.
TEST(PolygonLoad, VertexOrderMatchesOrderedInsertionOnManyKeys) {
    // The fixed seed and the plain remainders give the same file on every run. The standard
    // distributions may give different numbers from one library to another.
    std::mt19937 random(5);
    // The values sit on both sides of the byte boundaries at 256, 65536 and 16777216, go above the
    // signed 32-bit range with 3e9, and wrap to large keys when at or below -1.
    const double ys[] = {0, 0.5, 1, 255, 256, 65535.5, 65536, 16777216, 3e9, -1, -0.5, -256, -7e7};
    std::ostringstream text;
    constexpr int Count = 3000;
    text << Count;
    for (int i = 0; i < Count; ++i) {
        double y = ys[random() % std::size(ys)];
        // About half of the values stay as they are, so that many keys repeat. The rest spread by
        // up to 299, which also carries some negative ys above zero.
        if (random() % 2 == 0) {
            y += static_cast<double>(random() % 300);
        }
        // The stream writes six significant digits, so 16777216 goes out as 1.67772e+07. The x is
        // the vertex's index and stays exact, which tells equal keys apart in the final
        // comparison.
        text << ' ' << i << ' ' << y;
    }
    Loaded loaded(text.str());
    // The reference list: the insertion with NodeList's own steps.
    std::vector<const Vec2*> fileOrder;
    NodeList reference;
    // The list owns its nodes only. Their payloads are elements of the vector below, which frees
    // them itself, so the list must not be told to own those.
    reference.options |= NodeList::OwnsNodes;
    // The reference parses the same text instead of reusing the generated ys, because those lost
    // digits when written out.
    std::istringstream again(text.str());
    int count = 0;
    again >> count;
    // Made at full size at once: the nodes keep pointers to the elements, and a vector that grew
    // would move them.
    std::vector<Vec2> points(static_cast<size_t>(count), Vec2(0, 0));
    for (Vec2& point : points) {
        // Read as float, the type ReadCoordinate fills, so both lists round each number in the
        // same way before the key is taken.
        float x = 0;
        float y = 0;
        again >> x >> y;
        point = Vec2(x, y);
        uint32_t key = VertexKey(point.y);
        reference.SeekTail();
        ListNode* node = new ListNode(&point, key);
        while (true) {
            // This test comes first because an empty list has no node at the cursor whose key
            // could be compared.
            if (reference.count == 0) {
                reference.Append(node);
                break;
            }
            ListNode* at = reference.cursor;
            // Strictly greater, so a new key also passes its equals. With 10, 20, 30 in the list,
            // a second 20 steps back past 30 and 20, stops at 10 and goes in right after it, in
            // front of the older 20.
            if (key > at->key) {
                if (at == reference.tail) {
                    reference.Append(node);
                } else {
                    reference.InsertAfterCursor(node);
                }
                break;
            }
            // No smaller key exists, so the node becomes the new head. Without this stop the next
            // step back would leave the list.
            if (at == reference.head) {
                reference.Prepend(node);
                break;
            }
            reference.StepBack();
        }
    }
    std::vector<Vertex> expected;
    for (const ListNode* node : Nodes(reference)) {
        const Vec2* v = static_cast<const Vec2*>(node->payload);
        expected.push_back({{v->x, v->y}, node->key});
    }
    EXPECT_EQ(Vertices(loaded.polygon), expected);
}

TEST(PolygonLoad, VelocityIsHeldExactly) {
    struct Case {
        int32_t vx;
        int32_t vy;
    };
    // A double holds every 32-bit integer exactly, while a float would turn INT32_MAX into
    // 2147483648. The two extremes therefore show that no narrower type is used on the way.
    const std::vector<Case> cases = {{-1, 1}, {1, -1}, {0, 0}, {INT32_MIN, INT32_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vx) + ", " + std::to_string(c.vy));
        Loaded loaded("1 5 5", c.vx, c.vy);
        // Fatal, so that a null velocity ends the test here and isn't dereferenced in the next
        // lines.
        ASSERT_NE(loaded.polygon.velocity, nullptr);
        EXPECT_EQ(loaded.polygon.velocity->x, static_cast<double>(c.vx));
        EXPECT_EQ(loaded.polygon.velocity->y, static_cast<double>(c.vy));
    }
}

TEST(PolygonLoad, AcceptsTheLargestCount) {
    // The count is exactly at the limit; 100001 is refused in the test below. The ys rise from 0
    // to 99999, so each vertex belongs at the tail.
    std::string text = "100000";
    for (int i = 0; i < 100000; ++i) {
        text += " 0 " + std::to_string(i);
    }
    Loaded loaded(text);
    EXPECT_EQ(loaded.input.refusal, PolygonRefusal::None);
    // 99999 joining edges and the closing one.
    EXPECT_EQ(loaded.polygon.edges.count, 100000);
    EXPECT_EQ(loaded.polygon.vertices.count, 100000);
}

// A file's text, the refusal it must give and the exact sentence DescribeRefusal must make of it.
struct RefusedCase {
    std::string text;
    PolygonRefusal refusal;
    std::string reason;
};

// A file that gives no polygon leaves it empty (but with its velocity),
// and the input says why.
TEST(PolygonLoad, RefusesFilesThatGiveNoPolygon) {
    const std::vector<RefusedCase> cases = {
        {"", PolygonRefusal::NoCount, "no vertex count"},
        {" \r\n\t", PolygonRefusal::NoCount, "no vertex count"},
        {"\x1A"
         "4 1 1 2 2 3 3 4 4",
         PolygonRefusal::NoCount, "no vertex count"},
        {"four 1 1", PolygonRefusal::CountNotANumber, "the vertex count is not a number"},
        {"- 4 1 1", PolygonRefusal::CountNotANumber, "the vertex count is not a number"},
        {"0x 1 1", PolygonRefusal::CountNotANumber, "the vertex count is not a number"},
        {"0 1 1", PolygonRefusal::CountBelowOne, "vertex count 0 is below 1"},
        {"-3 1 1 2 2 3 3", PolygonRefusal::CountBelowOne, "vertex count -3 is below 1"},
        {"-99999999999 1 1", PolygonRefusal::CountBelowOne, "vertex count -99999999999 is below 1"},
        {"-0x1 1 1", PolygonRefusal::CountBelowOne, "vertex count -0x1 (-1) is below 1"},
        {"000000000000000004 1 1", PolygonRefusal::CountBelowOne,
         "vertex count 000000000000000 is below 1"},
        {"100001 1 1", PolygonRefusal::CountAboveLimit, "vertex count 100001 is above 100000"},
        {"0x186A1 1 1", PolygonRefusal::CountAboveLimit,
         "vertex count 0x186A1 (100001) is above 100000"},
        {"99999999999 1 1", PolygonRefusal::CountAboveLimit,
         "vertex count 99999999999 is above 100000"},
        {"1234567890123456 1 1", PolygonRefusal::CountAboveLimit,
         "vertex count 1234567890123456 is above 100000"},
        {"\xFF\xFE"
         "3\0"s,
         PolygonRefusal::WrittenInUtf16,
         "written in UTF-16; save it as plain text (ASCII or UTF-8)"},
        {"\xFE\xFF\0"
         "3"s,
         PolygonRefusal::WrittenInUtf16,
         "written in UTF-16; save it as plain text (ASCII or UTF-8)"},
        {"1", PolygonRefusal::NoFirstVertex, "no x and y for the first vertex"},
        {"3 ", PolygonRefusal::NoFirstVertex, "no x and y for the first vertex"},
        {"1 5", PolygonRefusal::NoFirstVertex, "no x and y for the first vertex"},
        {"2 5 x 1 1", PolygonRefusal::NoFirstVertex, "no x and y for the first vertex"},
        {"2 y 5 1 1", PolygonRefusal::NoFirstVertex, "no x and y for the first vertex"},
        {"1 5 -", PolygonRefusal::NoFirstVertex, "no x and y for the first vertex"},
        {"1 5 12345678901234567890", PolygonRefusal::NoFirstVertex,
         "no x and y for the first vertex"},
        // A comma or a zero byte where a number should be is named.
        {"3 1,2 3,4 5,6", PolygonRefusal::NoFirstVertex,
         "a comma where a number was expected (line 1); numbers are separated by spaces"},
        {"3\n\n1, 2", PolygonRefusal::NoFirstVertex,
         "a comma where a number was expected (line 3); numbers are separated by spaces"},
        {",3 1 2", PolygonRefusal::CountNotANumber,
         "a comma where a number was expected (line 1); numbers are separated by spaces"},
        {"3\0 \0001\0 \0002\0"s, PolygonRefusal::NoFirstVertex,
         "a zero byte at byte 2: is it UTF-16? save it as plain text"},
        {"\0003\0 \0001"s, PolygonRefusal::CountNotANumber,
         "a zero byte at byte 1: is it UTF-16? save it as plain text"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.text);
        Loaded loaded(c.text, -1, 1);
        EXPECT_EQ(loaded.input.refusal, c.refusal);
        EXPECT_EQ(DescribeRefusal(loaded.input), c.reason);
        EXPECT_EQ(loaded.polygon.edges.count, 0);
        EXPECT_EQ(loaded.polygon.edges.head, nullptr);
        EXPECT_EQ(loaded.polygon.vertices.count, 0);
        EXPECT_EQ(loaded.polygon.vertices.head, nullptr);
        EXPECT_EQ(loaded.polygon.boundingCircle, nullptr);
        ASSERT_NE(loaded.polygon.velocity, nullptr);
        EXPECT_EQ(loaded.polygon.velocity->x, -1.0);
        EXPECT_EQ(loaded.polygon.velocity->y, 1.0);
    }
}

TEST(PolygonLoad, AnUnopenedFileIsRefusedWithTheReasonOfTheOpen) {
    // No stream is involved: the input starts out refused and carries the error number, from which
    // the description takes its wording.
    PolygonInput input = PolygonInput::Unopened(ENOENT);
    Polygon polygon(input, 1, 1);
    EXPECT_EQ(input.refusal, PolygonRefusal::CannotOpen);
    EXPECT_EQ(DescribeRefusal(input), "cannot open: No such file or directory");
    EXPECT_EQ(polygon.edges.count, 0);
    EXPECT_EQ(polygon.vertices.count, 0);
}

// A read error is not the end of the data: wherever it strikes, the file
// gives no polygon, rather than one whose last vertices repeat.
TEST(PolygonLoad, AReadErrorRefusesTheFileWhereverItStrikes) {
    // The error strikes before the count, right after it, and between or within the coordinates.
    // Without an error "0" and "100001" would be refused for their count, and "3 10 20 30" would
    // give a polygon by the short-file rule. The read error must win over both outcomes.
    const std::vector<std::string> before = {"",     "3",        "0",          "100001",
                                             "3 10", "3 10 20 ", "3 10 20 30", "3 10 20 30 40 50"};
    for (const std::string& text : before) {
        SCOPED_TRACE("error after \"" + text + "\"");
        // Declared before the stream, which only points to the buffer and does not own it, so the
        // buffer is destroyed last.
        FailingBuffer buffer(text);
        std::istream stream(&buffer);
        PolygonInput input(stream);
        Polygon polygon(input, 1, 1);
        EXPECT_EQ(input.refusal, PolygonRefusal::CannotRead);
        EXPECT_EQ(DescribeRefusal(input), "cannot read: Input/output error");
        // Some of these texts hold one or more whole vertices before the error, so the empty lists
        // show that nothing already read stays behind in the polygon.
        EXPECT_EQ(polygon.edges.count, 0);
        EXPECT_EQ(polygon.edges.head, nullptr);
        EXPECT_EQ(polygon.vertices.count, 0);
        EXPECT_EQ(polygon.vertices.head, nullptr);
    }
}

}  // namespace
