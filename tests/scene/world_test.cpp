// The World: reading the eight polygon files, the two lists, the files it
// refuses, one frame's collision and motion passes, and the drawing order.
#include "scene/world.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "display/drawing_target.h"
#include "display/raster.h"
#include "scene/edge.h"
#include "scene/polygon.h"
#include "tests/support/accel_twin.h"
#include "tests/support/point.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The starting velocities of polygons 1 to 8.
const std::array<Point, 8> StartingVelocity = {{
    {-1, 1},
    {-1, 1},
    {1, -1},
    {1, 1},
    {1, -1},
    {1, 1},
    {-1, -1},
    {1, -1},
}};

std::string Square(int x, int y, int side) {
    std::ostringstream text;
    text << "4 " << x << " " << y << " " << x + side << " " << y << " " << x + side << " "
         << y + side << " " << x << " " << y + side << "\n";
    return text.str();
}

// A square whose outline crosses itself: its two diagonals are edges.
std::string BowTie(int x, int y, int side) {
    std::ostringstream text;
    text << "4 " << x << " " << y << " " << x + side << " " << y + side << " " << x + side << " "
         << y << " " << x << " " << y + side << "\n";
    return text.str();
}

// Polygon k of the spread layout: a small square, well apart from the
// others and from the borders, its first vertex at SpreadCorner(k).
Point SpreadCorner(int k) {
    return {50.0 + 70.0 * (k - 1), 300.0};
}

std::string Spread(int k) {
    Point corner = SpreadCorner(k);
    return Square(static_cast<int>(corner.x), static_cast<int>(corner.y), 10);
}

std::string FileName(int k) {
    return "poly" + std::to_string(k) + ".txt";
}

// The polygons of a list in order, after checking every key is 0.
std::vector<Polygon*> InOrder(const NodeList& list) {
    std::vector<Polygon*> polygons;
    for (const ListNode* node = list.head; node != nullptr; node = node->next) {
        EXPECT_EQ(node->key, 0u);
        polygons.push_back(static_cast<Polygon*>(node->payload));
    }
    EXPECT_EQ(list.count, static_cast<int32_t>(polygons.size()));
    return polygons;
}

// The first vertex read from the polygon's file: the closing edge's end.
Point FirstVertex(const Polygon& polygon) {
    const Edge* closing = static_cast<const Edge*>(polygon.edges.tail->payload);
    return {closing->end.x, closing->end.y};
}

// Where a polygon is: one edge end point and its circle's centre.
struct Place {
    Point edge;
    Point centre;
};

Place PlaceOf(Polygon& polygon) {
    const Edge* first = static_cast<const Edge*>(polygon.edges.head->payload);
    const Vec2& centre = *polygon.boundingCircle->centre;
    return {{first->start.x, first->start.y}, {centre.x, centre.y}};
}

class WorldFiles : public ::testing::Test {
  protected:
    // Writes polygon k (1 to 8) with these contents.
    void Write(int k, const std::string& text) { dir.Write(FileName(k), text); }
    void WriteSpread() {
        for (int k = 1; k <= 8; ++k) {
            Write(k, Spread(k));
        }
    }
    std::string PathOf(int k) const { return dir.str() + "/" + FileName(k); }

    ScratchDir dir;
};

TEST_F(WorldFiles, BothListsHoldTheEightPolygonsInFileOrder) {
    WriteSpread();
    std::string refusal = "left from before";
    World world(dir.str().c_str(), &refusal);
    EXPECT_EQ(refusal, "");

    std::vector<Polygon*> polygons = InOrder(world.polygons);
    std::vector<Polygon*> partners = InOrder(world.partners);
    ASSERT_EQ(polygons.size(), 8u);
    EXPECT_EQ(partners, polygons);
    EXPECT_NE(world.polygons.head, world.partners.head);
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE("polygon " + std::to_string(k));
        const Polygon& polygon = *polygons[k - 1];
        EXPECT_EQ(FirstVertex(polygon), SpreadCorner(k));
        EXPECT_EQ(polygon.edges.count, 4);
        EXPECT_EQ(polygon.vertices.count, 4);
        EXPECT_NE(polygon.boundingCircle, nullptr);
        EXPECT_EQ((Point{polygon.velocity->x, polygon.velocity->y}), StartingVelocity[k - 1]);
    }
}

// Files taken with fewer numbers than their counts name are told, one line
// each, in place order and named as a refusal would name them; a refused
// file leaves none, the refusal being the one line to show.
TEST_F(WorldFiles, ShortFilesAreToldAndTheWorldRuns) {
    WriteSpread();
    Write(3, "4\n100 100\n150 100\n150 150\n");
    Write(6, "3 300 300 340 300 320");
    std::string refusal;
    std::vector<std::string> warnings = {"left from before"};
    {
        World world(dir.str().c_str(), &refusal, &warnings);
        EXPECT_EQ(refusal, "");
        EXPECT_EQ(world.polygons.count, 8);
        EXPECT_EQ(warnings,
                  (std::vector<std::string>{
                      PathOf(3) + ": 4 vertices named, 3 read; the last one repeated",
                      PathOf(6) + ": 3 vertices named, 2 read and an x; the last y repeated"}));
    }
    Write(8, "0");
    World refused(dir.str().c_str(), &refusal, &warnings);
    EXPECT_EQ(refusal, PathOf(8) + ": vertex count 0 is below 1");
    EXPECT_EQ(warnings, std::vector<std::string>{});
}

// The folder may be given with or without a final slash, or left out for
// the working directory.
TEST_F(WorldFiles, ReadsFromTheGivenFolderOrTheWorkingDirectory) {
    WriteSpread();
    struct Case {
        const char* what;
        std::string directory;
        bool useNull;
        bool fromWorkingDirectory;
    };
    const std::vector<Case> cases = {
        {"folder", dir.str(), false, false},
        {"folder with a final slash", dir.str() + "/", false, false},
        {"no folder", "", true, true},
        {"an empty folder name", "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the working directory back however the case ends.
        struct WorkingDirectory {
            fs::path before = fs::current_path();
            ~WorkingDirectory() { fs::current_path(before); }
        } restore;
        if (c.fromWorkingDirectory) {
            fs::current_path(dir.path());
        }
        std::string refusal = "left from before";
        World world(c.useNull ? nullptr : c.directory.c_str(), &refusal);
        EXPECT_EQ(refusal, "");
        std::vector<Polygon*> polygons = InOrder(world.polygons);
        ASSERT_EQ(polygons.size(), 8u);
        EXPECT_EQ(FirstVertex(*polygons[0]), SpreadCorner(1));
        EXPECT_EQ(FirstVertex(*polygons[7]), SpreadCorner(8));
    }
}

// A missing file is only read for, never made, and the others stay as
// they were.
TEST_F(WorldFiles, AMissingFileIsNotCreated) {
    std::map<std::string, std::string> written;
    std::map<std::string, fs::file_time_type> times;
    for (int k = 1; k <= 8; ++k) {
        if (k != 5) {
            Write(k, Spread(k));
            written[FileName(k)] = Spread(k);
            times[FileName(k)] = fs::last_write_time(dir.path() / FileName(k));
        }
    }
    std::string refusal;
    World world(dir.str().c_str(), &refusal);
    EXPECT_EQ(refusal, PathOf(5) + ": cannot open: No such file or directory");

    std::map<std::string, std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string name = entry.path().filename().string();
        found[name] = bytes;
        if (times.count(name) != 0) {
            EXPECT_EQ(entry.last_write_time(), times[name]) << name;
        }
    }
    EXPECT_EQ(found, written);
}

enum class Defect { Missing, Text, Directory, NoPermission };

struct RefusedFile {
    const char* name;
    int polygon;
    Defect defect;
    std::string text;  // the contents, for Defect::Text
    std::string reason;
};

void PrintTo(const RefusedFile& c, std::ostream* out) {
    *out << c.name;
}

class WorldRefuses : public WorldFiles, public ::testing::WithParamInterface<RefusedFile> {};

// One bad file: the World holds no polygon, names the file and says why,
// and a frame over it changes nothing.
TEST_P(WorldRefuses, NamesTheFileAndTheReason) {
    const RefusedFile& c = GetParam();
    if (c.defect == Defect::NoPermission && geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop the superuser";
    }
    WriteSpread();
    fs::path bad = dir.path() / FileName(c.polygon);
    switch (c.defect) {
        case Defect::Missing:
            fs::remove(bad);
            break;
        case Defect::Text:
            Write(c.polygon, c.text);
            break;
        case Defect::Directory:
            fs::remove(bad);
            fs::create_directory(bad);
            break;
        case Defect::NoPermission:
            fs::permissions(bad, fs::perms::none);
            break;
    }

    std::string refusal;
    World world(dir.str().c_str(), &refusal);
    EXPECT_EQ(refusal, PathOf(c.polygon) + ": " + c.reason);
    EXPECT_EQ(world.polygons.count, 0);
    EXPECT_EQ(world.polygons.head, nullptr);
    EXPECT_EQ(world.partners.count, 0);
    EXPECT_EQ(world.partners.head, nullptr);

    std::vector<unsigned char> page(static_cast<size_t>(ScreenWidth) * ScreenHeight, 7);
    lockedPixels = page.data();
    lockedPitch = ScreenWidth;
    world.Update();
    world.Draw(page.data());
    lockedPixels = nullptr;
    EXPECT_EQ(page, std::vector<unsigned char>(page.size(), 7));
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, WorldRefuses,
    ::testing::Values(
        RefusedFile{"Missing", 5, Defect::Missing, "", "cannot open: No such file or directory"},
        RefusedFile{"Unreadable", 2, Defect::NoPermission, "", "cannot open: Permission denied"},
        RefusedFile{"Folder", 6, Defect::Directory, "", "cannot read: Is a directory"},
        RefusedFile{"Empty", 3, Defect::Text, "", "no vertex count"},
        RefusedFile{"OnlyWhitespace", 1, Defect::Text, " \r\n\t", "no vertex count"},
        RefusedFile{"CountNotANumber", 2, Defect::Text, "four 1 1 2 2 3 3 4 4",
                    "the vertex count is not a number"},
        RefusedFile{"ZeroCount", 8, Defect::Text, "0\n", "vertex count 0 is below 1"},
        RefusedFile{"NegativeCount", 4, Defect::Text, "-4 1 1 2 2 3 3 4 4",
                    "vertex count -4 is below 1"},
        RefusedFile{"CountAboveLimit", 6, Defect::Text, "100001 1 1",
                    "vertex count 100001 is above 100000"},
        RefusedFile{"CountOfSixteenDigits", 6, Defect::Text, "1234567890123456 1 1",
                    "vertex count 1234567890123456 is above 100000"},
        RefusedFile{"Utf16", 3, Defect::Text,
                    std::string("\xFF\xFE"
                                "3\0 \0"
                                "1\0",
                                8),
                    "written in UTF-16; save it as plain text (ASCII or UTF-8)"},
        RefusedFile{"NoFirstVertex", 7, Defect::Text, "3 10", "no x and y for the first vertex"}),
    [](const ::testing::TestParamInfo<RefusedFile>& info) { return std::string(info.param.name); });

// What one frame does to polygon k: how far it moved and its velocity
// after. Polygons a scenario leaves out move once by their velocity.
struct Outcome {
    int polygon;
    Point moved;
    Point velocity;
};

struct FrameCase {
    const char* name;
    std::map<int, std::string> files;  // in place of the spread layout
    std::vector<Outcome> outcomes;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.name;
}

class WorldFrame : public WorldFiles, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(WorldFrame, CollisionPassThenMotionPass) {
    const FrameCase& c = GetParam();
    for (int k = 1; k <= 8; ++k) {
        Write(k, c.files.count(k) != 0 ? c.files.at(k) : Spread(k));
    }
    // The plain way here; the layer must agree with it.
    std::string refusal;
    World world(dir.str().c_str(), &refusal);
    ASSERT_EQ(refusal, "");
    std::vector<Polygon*> polygons = InOrder(world.polygons);
    ASSERT_EQ(polygons.size(), 8u);
    std::vector<Place> before;
    for (Polygon* polygon : polygons) {
        before.push_back(PlaceOf(*polygon));
    }

    world.Update();

    std::array<Outcome, 8> expected;
    for (int k = 1; k <= 8; ++k) {
        expected[k - 1] = {k, StartingVelocity[k - 1], StartingVelocity[k - 1]};
    }
    for (const Outcome& o : c.outcomes) {
        expected[o.polygon - 1] = o;
    }
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE("polygon " + std::to_string(k));
        Polygon& polygon = *polygons[k - 1];
        Place after = PlaceOf(polygon);
        const Place& was = before[k - 1];
        const Point& moved = expected[k - 1].moved;
        EXPECT_EQ(after.edge, (Point{was.edge.x + moved.x, was.edge.y + moved.y}));
        EXPECT_EQ(after.centre, (Point{was.centre.x + moved.x, was.centre.y + moved.y}));
        EXPECT_EQ((Point{polygon.velocity->x, polygon.velocity->y}), expected[k - 1].velocity);
    }
    EXPECT_EQ(AccelerationDifference(dir.str(), 3), "");
}

INSTANTIATE_TEST_SUITE_P(
    Frames, WorldFrame,
    ::testing::Values(
        // Its own diagonals cross, so testing it against itself would
        // reverse it.
        FrameCase{"NoCollisionMovesEachOnce", {{1, BowTie(50, 300, 10)}}, {}},
        // Identical tiny bow-ties cross; after one response they only touch.
        FrameCase{"IdenticalPolygonsCollideThenPart",
                  {{3, BowTie(300, 100, 2)}, {4, BowTie(300, 100, 2)}},
                  {{3, {-2, 2}, {-1, 1}}, {4, {-2, -2}, {-1, -1}}}},
        // Still crossing at (4, 3): reversed and moved back again.
        FrameCase{"PairStillCrossingAtItsSecondTest",
                  {{3, Square(300, 100, 40)}, {4, Square(310, 110, 40)}},
                  {}},
        // 2 and 3 cross at the start, but (1, 3) moves 3 away before
        // (2, 3) is tested.
        FrameCase{"EarlierPairsMoveBeforeLaterPairsAreTested",
                  {{1, Square(100, 100, 10)}, {2, Square(111, 89, 10)}, {3, Square(102, 91, 10)}},
                  {{1, {2, -2}, {1, -1}}, {3, {-2, 2}, {-1, 1}}}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

using Page = std::vector<unsigned char>;

// Runs draw on a cleared page with the drawing target set to it.
template <class Draw>
Page Drawn(Draw draw) {
    Page page(static_cast<size_t>(ScreenWidth) * ScreenHeight, 0);
    lockedPixels = page.data();
    lockedPitch = ScreenWidth;
    draw(page.data());
    lockedPixels = nullptr;
    return page;
}

// Polygon k's edges, then its circle, before anything of polygon k + 1.
// In this build the circles have the background colour, so the order
// shows where a circle erases edge pixels and where edges cover a circle.
TEST_F(WorldFiles, DrawsEachPolygonsEdgesThenItsCircleInFileOrder) {
    for (int k = 1; k <= 8; ++k) {
        Write(k, Square(60 + 25 * (k - 1), 200, 40));
    }
    std::string refusal;
    World world(dir.str().c_str(), &refusal);
    ASSERT_EQ(refusal, "");
    std::vector<Polygon*> polygons = InOrder(world.polygons);
    ASSERT_EQ(polygons.size(), 8u);

    // Each part alone: the pixels its edges cover and those its circle does.
    std::vector<Page> edges;
    std::vector<Page> circles;
    for (Polygon* polygon : polygons) {
        edges.push_back(Drawn([&](unsigned char* page) { polygon->DrawEdges(page); }));
        int32_t colour = polygon->boundingCircle->colour;
        polygon->boundingCircle->colour = 1;
        circles.push_back(Drawn([&](unsigned char* page) { polygon->boundingCircle->Draw(page); }));
        polygon->boundingCircle->colour = colour;
    }

    Page expected(static_cast<size_t>(ScreenWidth) * ScreenHeight, 0);
    size_t ownEdgesErased = 0;
    size_t earlierCircleCovered = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        for (size_t k = 0; k < polygons.size(); ++k) {
            if (edges[k][i] != 0) {
                if (expected[i] == 0 && k > 0 && circles[k - 1][i] != 0) {
                    ++earlierCircleCovered;
                }
                expected[i] = edges[k][i];
            }
            if (circles[k][i] != 0) {
                if (edges[k][i] != 0) {
                    ++ownEdgesErased;
                }
                expected[i] = static_cast<unsigned char>(polygons[k]->boundingCircle->colour);
            }
        }
    }
    // The layout makes both orders matter.
    ASSERT_GT(ownEdgesErased, 0u);
    ASSERT_GT(earlierCircleCovered, 0u);

    Page page = Drawn([&](unsigned char* buffer) { world.Draw(buffer); });
    size_t differing = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        if (page[i] != expected[i]) {
            ++differing;
        }
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(AccelerationDifference(dir.str(), 3), "");
}

}  // namespace
