// The mouse carrying a polygon: what a press picks up, the polygon held
// following the pointer by whole pixels (paused too), stopping where its
// circle meets a border line, going on once let go, collisions still
// reversing it, and the same with the acceleration layer as without.
#include "app/pointer_grab.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "accel/acceleration.h"
#include "scene/border_lines.h"
#include "scene/scene_observer.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/accel_twin.h"

namespace {

// Squares of 40 pixels, but for 6, an L whose notch is outside it. 1 and 2
// stand 4 pixels apart (2 10 pixels lower, so that their edges cross when
// they meet) with the same velocity (-1, 1), so that a point between them
// is within reach of both; 3 moves by (1, -1).
const char* const Fixture[8] = {
    "4 40 60 80 60 80 100 40 100",       "4 84 70 124 70 124 110 84 110",
    "4 300 60 340 60 340 100 300 100",   "4 500 60 540 60 540 100 500 100",
    "4 40 300 80 300 80 340 40 340",     "6 205 310 240 310 240 375 295 375 295 405 205 405",
    "4 400 300 440 300 440 340 400 340", "4 540 300 580 300 580 340 540 340",
};

void WriteFixture(const ScratchDir& dir) {
    for (int k = 0; k < 8; ++k) {
        dir.Write("poly" + std::to_string(k + 1) + ".txt", std::string(Fixture[k]) + "\n");
    }
}

Polygon& At(World& world, int place) {
    Polygon* found = nullptr;
    int i = 0;
    Visit<Polygon>(world.polygons, [&](Polygon* p) {
        if (++i == place) {
            found = p;
        }
    });
    return *found;
}

Vec2 Centre(World& world, int place) {
    return *At(world, place).boundingCircle->centre;
}

Vec2 Velocity(World& world, int place) {
    return *At(world, place).velocity;
}

struct PressCase {
    const char* what;
    int x;
    int y;
    int place;  // picked up; 0 for none
};

const PressCase PressCases[] = {
    {"inside", 60, 80, 1},
    {"three pixels outside an edge", 37, 80, 1},
    {"four pixels outside an edge", 36, 80, 0},
    {"within reach of two: the higher place", 82, 80, 2},
    {"beyond a corner, though within reach of both edges' lines", 82, 57, 0},
    {"inside the L", 220, 390, 6},
    {"in the L's notch, outside it", 270, 340, 0},
    {"on an edge", 300, 70, 3},
};

TEST(PointerGrabPress, PicksThePolygonUnderThePointOrNone) {
    ScratchDir dir;
    WriteFixture(dir);
    World world(dir.str().c_str());
    Accelerate(world);
    for (const PressCase& c : PressCases) {
        EXPECT_EQ(PlaceUnder(world, c.x, c.y), c.place) << c.what;
    }
}

class PointerGrabFrames : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        WriteFixture(scratch);
        StartApp();
        platform::SetJournal(nullptr);
    }

    void Frame() { AppFrame(); }
};

TEST_F(PointerGrabFrames, HeldPolygonFollowsThePointerAndGoesOnOnceLetGo) {
    backend.MovePointer(320, 80);  // inside 3
    backend.HoldButton(true);
    Frame();
    Vec2 c0 = Centre(*world, 3);
    Vec2 other0 = Centre(*world, 4);
    const int moves[][2] = {{0, 0}, {5, 7}, {-2, 3}, {11, -4}};
    int px = 320;
    int py = 80;
    for (const auto& move : moves) {
        px += move[0];
        py += move[1];
        backend.MovePointer(px, py);
        Frame();
        Vec2 c = Centre(*world, 3);
        EXPECT_EQ(c.x, c0.x + (px - 320));
        EXPECT_EQ(c.y, c0.y + (py - 80));
    }
    EXPECT_EQ(Velocity(*world, 3).x, 1);  // kept while held
    EXPECT_EQ(Velocity(*world, 3).y, -1);
    EXPECT_EQ(Centre(*world, 4).x, other0.x + 4);  // the others go on
    backend.HoldButton(false);
    Vec2 dropped = Centre(*world, 3);
    Frame();
    Frame();
    EXPECT_EQ(Centre(*world, 3).x, dropped.x + 2);
    EXPECT_EQ(Centre(*world, 3).y, dropped.y - 2);
}

TEST_F(PointerGrabFrames, PressOutsideEveryPolygonCarriesNone) {
    std::vector<double> expected;
    std::vector<double> actual;
    {
        World reference(scratch.str().c_str());
        Accelerate(reference);
        for (int i = 0; i < 4; ++i) {
            reference.Update();
        }
        TwinWorlds::StateInto(reference, expected);
    }
    backend.MovePointer(200, 200);
    backend.HoldButton(true);
    for (int i = 0; i < 4; ++i) {
        backend.MovePointer(200 + 9 * i, 200);
        Frame();
    }
    TwinWorlds::StateInto(*world, actual);
    EXPECT_EQ(actual, expected);
}

TEST_F(PointerGrabFrames, WhilePausedTheHeldPolygonStillFollows) {
    backend.PressKey(VK_SPACE);
    Frame();
    Vec2 c0 = Centre(*world, 3);
    Vec2 other0 = Centre(*world, 4);
    backend.MovePointer(320, 80);
    backend.HoldButton(true);
    Frame();
    backend.MovePointer(330, 90);
    Frame();
    EXPECT_EQ(Centre(*world, 3).x, c0.x + 10);
    EXPECT_EQ(Centre(*world, 3).y, c0.y + 10);
    EXPECT_EQ(Centre(*world, 4).x, other0.x);
}

// The reversals of each polygon's x velocity the World told of: each
// collision reverses both polygons, each x bounce one.
class Reversals : public SceneObserver {
  public:
    int x[9] = {};
    int collisions = 0;
    void Collided(int first, int second) override {
        ++x[first];
        ++x[second];
        ++collisions;
    }
    void Reversed(int place, char axis) override { x[place] += axis == 'x' ? 1 : 0; }
};

// Polygon 2 carried left into 1, faster than 1 moves: each collision
// reverses the one held too, as it would were it not held, and the held
// one stays where the pointer put it.
TEST_F(PointerGrabFrames, CollisionsStillReverseTheHeldPolygon) {
    Reversals reversals;
    world->observer = &reversals;
    backend.MovePointer(104, 80);
    backend.HoldButton(true);
    Frame();
    Vec2 c0 = Centre(*world, 2);
    for (int frame = 1; frame <= 12; ++frame) {
        backend.MovePointer(104 - 3 * frame, 80);
        Frame();
        for (int place : {1, 2}) {
            EXPECT_EQ(Velocity(*world, place).x, reversals.x[place] % 2 == 0 ? -1 : 1)
                << "polygon " << place << ", frame " << frame;
        }
        EXPECT_EQ(Centre(*world, 2).x, c0.x - 3 * frame);
        EXPECT_EQ(Centre(*world, 2).y, c0.y);
    }
    EXPECT_GT(reversals.collisions, 0);
    world->observer = nullptr;
}

// Where a drag toward the borders leaves the held polygon's circle on each
// axis: short of the lines, following the pointer, or stopped at the first
// whole pixel where it reaches neither.
enum class Axis { Follows, AtLow, AtHigh };

struct BorderDragCase {
    const char* what;
    int x;  // where the pointer goes from (320, 80), inside polygon 3
    int y;
    Axis alongX;
    Axis alongY;
};

const BorderDragCase BorderDragCases[] = {
    {"short of every line", 330, 40, Axis::Follows, Axis::Follows},
    {"past the top line", 320, 2, Axis::Follows, Axis::AtLow},
    {"past the bottom line", 320, 478, Axis::Follows, Axis::AtHigh},
    {"past the left line", 2, 200, Axis::AtLow, Axis::Follows},
    {"past the right line", 638, 200, Axis::AtHigh, Axis::Follows},
    {"into the top right corner", 638, 2, Axis::AtHigh, Axis::AtLow},
};

// Whether the centre is where the case's axis wants it: wanted, where the
// pointer put it; for a stop, clear of the line, and within reach of it a
// pixel further.
bool OnAxis(Axis axis, double centre, double wanted, double radius, bool isX, double low,
            double high) {
    auto reaches = [&](double at, double line) {
        return isX ? ReachesLineX(Vec2(at, 0), radius, line)
                   : ReachesLineY(Vec2(0, at), radius, line);
    };
    switch (axis) {
        case Axis::Follows:
            return centre == wanted;
        case Axis::AtLow:
            return !reaches(centre, low) && reaches(centre - 1, low) && centre > wanted;
        case Axis::AtHigh:
            return !reaches(centre, high) && reaches(centre + 1, high) && centre < wanted;
    }
    return false;
}

// The reversals the World told of for one place, by axis.
class BouncesOf : public SceneObserver {
  public:
    explicit BouncesOf(int place) : place_(place) {}
    int x = 0;
    int y = 0;
    void Collided(int, int) override {}
    void Reversed(int place, char axis) override {
        if (place == place_) {
            ++(axis == 'x' ? x : y);
        }
    }

  private:
    int place_;
};

// One frame as the shell runs it: the grab, the World's update (unless
// paused), the grab again.
void GrabFrame(World& world, PointerGrab& grab, int x, int y, bool held, bool pressed,
               bool paused = false) {
    PagePointer pointer;
    pointer.x = x;
    pointer.y = y;
    pointer.held = held;
    pointer.pressed = pressed;
    grab.BeforeUpdate(world, pointer);
    if (!paused) {
        world.Update();
    }
    grab.AfterUpdate(world);
}

// The user's report: a polygon dropped past a border line turned back every
// frame where it lay. Dropped at a line, it now bounces off it once at most
// and moves on.
TEST(PointerGrabBorders, DragStopsWhereTheCircleMeetsABorderLine) {
    ScratchDir dir;
    WriteFixture(dir);
    for (const BorderDragCase& c : BorderDragCases) {
        SCOPED_TRACE(c.what);
        World world(dir.str().c_str());
        Accelerate(world);
        PointerGrab grab;
        GrabFrame(world, grab, 320, 80, true, true);
        Vec2 c0 = Centre(world, 3);
        for (int frame = 0; frame < 3; ++frame) {
            GrabFrame(world, grab, c.x, c.y, true, false);
        }
        const double r = At(world, 3).boundingCircle->radius;
        Vec2 held = Centre(world, 3);
        EXPECT_TRUE(OnAxis(c.alongX, held.x, c0.x + (c.x - 320), r, true, LeftLine, RightLine))
            << "x " << held.x;
        EXPECT_TRUE(OnAxis(c.alongY, held.y, c0.y + (c.y - 80), r, false, TopLine, BottomLine))
            << "y " << held.y;
        BouncesOf bounces(3);
        world.observer = &bounces;
        for (int frame = 0; frame < 30; ++frame) {
            GrabFrame(world, grab, c.x, c.y, false, false);
        }
        EXPECT_LE(bounces.x, 1);
        EXPECT_LE(bounces.y, 1);
        world.observer = nullptr;
    }
}

struct PlacedDragCase {
    const char* what;
    const char* polygon;  // polygon 1's file; it is pressed at its centre
    // Pointer moves from the press, one a frame, and where each leaves the
    // circle's centre, from where it was pressed.
    struct Step {
        int pointerX;
        int pointerY;
        double centreX;
        double centreY;
    };
    std::vector<Step> steps;
};

// Paused, so that only the drag moves the polygon.
const PlacedDragCase PlacedDragCases[] = {
    // A circle of radius 240.8 is taller than the 470 pixels between the
    // top and bottom lines: no place is short of both, and it is not held
    // back on y; 320 - 74 = 246 is the first whole pixel clear of the left
    // line, 320 + 74 of the right one.
    {"a circle taller than the page",
     "4 300 0 340 0 340 480 300 480",
     {{0, -30, 0, -30}, {0, 200, 0, 200}, {-100, 0, -74, 0}, {100, 0, 74, 0}}},
    // A square whose circle (centre 20, 220, radius 28.3) reaches past the
    // left line where it is picked up: it never goes further out nor jumps,
    // it moves inward on x as far as the pointer, and once clear of the line
    // it stops there again (34 - 20 is the first whole pixel clear of it).
    {"a circle picked up past the left line",
     "4 0 200 40 200 40 240 0 240",
     {{-10, 5, 0, 5}, {5, 5, 5, 5}, {2, 5, 5, 5}, {40, 0, 40, 0}, {-30, 0, 14, 0}}},
};

TEST(PointerGrabBorders, DragOfACircleThatCannotBeShortOfTheLines) {
    for (const PlacedDragCase& c : PlacedDragCases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        WriteFixture(dir);
        dir.Write("poly1.txt", std::string(c.polygon) + "\n");
        World world(dir.str().c_str());
        Accelerate(world);
        PointerGrab grab;
        Vec2 c0 = Centre(world, 1);
        int px = static_cast<int>(c0.x);
        int py = static_cast<int>(c0.y);
        GrabFrame(world, grab, px, py, true, true, true);
        ASSERT_EQ(grab.held(), 1);
        for (const PlacedDragCase::Step& step : c.steps) {
            GrabFrame(world, grab, px + step.pointerX, py + step.pointerY, true, false, true);
            EXPECT_EQ(Centre(world, 1).x, c0.x + step.centreX) << step.pointerX;
            EXPECT_EQ(Centre(world, 1).y, c0.y + step.centreY) << step.pointerY;
        }
    }
}

// A drag with a collision in it, then the polygon let go: the same bits
// with the acceleration layer as without, frame by frame.
TEST(PointerGrabAcceleration, DragGivesTheSameScene) {
    ScratchDir dir;
    WriteFixture(dir);
    TwinWorlds twins(dir.str());
    ASSERT_NE(twins.fast.acceleration, nullptr);
    Reversals reversals;
    twins.plain.observer = &reversals;
    PointerGrab fastGrab;
    PointerGrab plainGrab;
    std::vector<double> fastState;
    std::vector<double> plainState;
    for (int frame = 0; frame < 30; ++frame) {
        PagePointer pointer;
        pointer.held = frame < 20;
        pointer.pressed = frame == 0;
        pointer.x = 104 - 3 * (frame < 8 ? frame : 8);
        pointer.y = 80 + frame;
        for (auto [world, grab] : {std::pair{&twins.fast, &fastGrab}, {&twins.plain, &plainGrab}}) {
            grab->BeforeUpdate(*world, pointer);
            world->Update();
            grab->AfterUpdate(*world);
        }
        EXPECT_EQ(fastGrab.held(), pointer.held ? 2 : 0);
        TwinWorlds::StateInto(twins.fast, fastState);
        TwinWorlds::StateInto(twins.plain, plainState);
        ASSERT_EQ(
            std::memcmp(fastState.data(), plainState.data(), fastState.size() * sizeof(double)), 0)
            << "frame " << frame;
    }
    EXPECT_GT(reversals.collisions, 0);
}

}  // namespace
