// The overlays, run through the frame step on the instrumented backend and
// compared with the scene run alone: the circles' colour, the collisions'
// marks and when they show, the place numbers and the line of figures on
// the page, and the keys. Built once per program it is compiled for
// (build_settings.h says which).
#include "app/overlays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "accel/acceleration.h"
#include "app/exploration.h"
#include "build_settings.h"
#include "display/pixel_coordinate.h"
#include "platform/stand_in/display_control.h"
#include "scene/edge.h"
#include "scene/polygon.h"
#include "scene/scene_observer.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/accel_twin.h"

namespace {

constexpr DWORD Start = 5000;
constexpr bool EdgeTest = CollisionTest == CollisionTestKind::EdgeCrossing;

void ColourCircles(World& world, int colour) {
    Visit<Polygon>(world.polygons, [&](Polygon* p) { p->boundingCircle->colour = colour; });
}

// The scene without overlays, frame by frame, hearing its updates.
class Reference : public SceneObserver {
  public:
    explicit Reference(const std::string& folder) : world(folder.c_str()) {
        Accelerate(world);
        world.observer = this;
    }

    std::vector<uint8_t> Next() {
        ++updates;
        world.Update();
        std::vector<uint8_t> page(640 * 480, 0);
        int32_t savedPitch = lockedPitch;
        lockedPitch = 640;
        world.Draw(page.data());
        lockedPitch = savedPitch;
        return page;
    }

    void Collided(int, int) override {
        ++collisions;
        collidedIn.push_back(updates);
    }
    void Reversed(int, char) override { ++bounces; }

    World world;
    long updates = 0;
    long collisions = 0;
    long bounces = 0;
    std::vector<long> collidedIn;
};

class OverlayTest : public ShellTest {
  protected:
    void Start(unsigned requested) {
        platform::SetRunRequests(requested, "");
        StartApp();
    }
    void Frame() {
        backend.SetTicks(::Start);
        AppFrame();
    }
    const uint8_t* Visible() const { return platform::VisiblePage(); }

    struct Text {
        int x;
        int y;
        std::string text;
    };
    // The texts drawn since the journal was last cleared.
    std::vector<Text> Texts() const {
        std::vector<Text> texts;
        for (const std::string& call : Only({"TextOutA"})) {
            Text t{0, 0, ""};
            int used = 0;
            if (std::sscanf(call.c_str(), "TextOutA(x=%d y=%d text=%n", &t.x, &t.y, &used) == 2) {
                t.text = call.substr(static_cast<size_t>(used), call.size() - used - 1);
                texts.push_back(t);
            }
        }
        return texts;
    }
};

// The circles overlay is the colour the World draws the circles in: 61
// shown, 0 hidden, from the start (asked for, or in the program that
// shows them) and after key C, frame for frame as the scene drawn alone
// in that colour.
struct CirclesCase {
    const char* name;
    unsigned requested;
    int pressAt;  // the frame whose step sees C pressed; 0: never
};

class CirclesOverlay : public OverlayTest, public ::testing::WithParamInterface<CirclesCase> {};

TEST_P(CirclesOverlay, IsTheCirclesColourOnTheSameMotion) {
    const CirclesCase& c = GetParam();
    Start(c.requested);
    bool shown = (c.requested & OverlayCircles) != 0 || BoundingCircleColour != 0;
    Reference reference(scratch.str());
    platform::SetJournal(nullptr);
    for (int frame = 1; frame <= 40; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        if (frame == c.pressAt) {
            backend.PressKey('C');
            shown = !shown;
        }
        ColourCircles(reference.world, shown ? 61 : 0);
        Frame();
        std::vector<uint8_t> expected = reference.Next();
        ASSERT_EQ(Differing(Visible(), expected.data()), 0u);
    }
    EXPECT_EQ(PixelsOf(Visible(), 61) > 0, shown);
}

INSTANTIATE_TEST_SUITE_P(Overlays, CirclesOverlay,
                         ::testing::Values(CirclesCase{"AsStarted", 0, 0},
                                           CirclesCase{"AskedFor", OverlayCircles, 0},
                                           CirclesCase{"KeyC", 0, 20},
                                           CirclesCase{"AskedForThenKeyC", OverlayCircles, 20}),
                         [](const ::testing::TestParamInfo<CirclesCase>& info) {
                             return std::string(info.param.name);
                         });

// The acceleration's circle images keep where the pixels are, not their
// colour: changing it between frames draws the new colour at once.
TEST_F(OverlayTest, TheAcceleratedCirclesTakeANewColourAtOnce) {
    TwinWorlds twins(scratch.str());
    ASSERT_EQ(twins.Refusal(), "");
    std::vector<unsigned char> fast(640 * 480);
    std::vector<unsigned char> plain(fast.size());
    for (int frame = 1; frame <= 90; ++frame) {
        if (frame == 30 || frame == 60) {
            int colour = frame == 30 ? 61 : 0;
            ColourCircles(twins.fast, colour);
            ColourCircles(twins.plain, colour);
        }
        ASSERT_EQ(twins.Frame(frame, fast.data(), plain.data()), "");
        if (frame == 30) {
            EXPECT_GT(PixelsOf(fast.data(), 61), 0u);
        }
    }
}

// A pair that collided is marked in the frame of that update and the next
// eleven, in the marks' colours (its place numbers among them) only; every other frame is the plain
// one.
TEST_F(OverlayTest, CollisionsAreMarkedForTwelveFramesAndOnlyThen) {
    Start(OverlayCollisions);
    Reference reference(scratch.str());
    platform::SetJournal(nullptr);
    constexpr int Frames = 400;
    std::vector<std::vector<uint8_t>> expected;
    for (int frame = 1; frame <= Frames; ++frame) {
        expected.push_back(reference.Next());
    }
    ASSERT_FALSE(reference.collidedIn.empty());
    std::set<long> marked;
    for (long update : reference.collidedIn) {
        for (long k = update; k < update + 12; ++k) {
            marked.insert(k);
        }
    }
    const std::set<uint8_t> markColours = {CrossingEdgeColour, CrossingPointColour,
                                           CollidedCircleColour, CancelledPairColour, IdColour};
    for (int frame = 1; frame <= Frames; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        Frame();
        const uint8_t* page = Visible();
        const std::vector<uint8_t>& plain = expected[static_cast<size_t>(frame - 1)];
        size_t differing = 0;
        size_t stray = 0;
        for (size_t i = 0; i < PageBytes; ++i) {
            differing += page[i] != plain[i] ? 1 : 0;
            stray += page[i] != plain[i] && markColours.count(page[i]) == 0 ? 1 : 0;
        }
        ASSERT_EQ(differing != 0, marked.count(frame) != 0);
        ASSERT_EQ(stray, 0u);
        if (std::count(reference.collidedIn.begin(), reference.collidedIn.end(), frame) != 0) {
            // Under the edge test a cross at each crossing; under the
            // circle test the circles.
            EXPECT_GT(PixelsOf(page, EdgeTest ? CrossingPointColour : CollidedCircleColour), 0u);
        }
    }
}

// A pair found an even number of times in its update (both ways round)
// has its reversals cancelled: it is drawn in CancelledPairColour, not
// white, and labelled with the count (x2); a pair found once is white and
// unlabelled; each marked pair's place numbers are drawn with it. Checked
// in every frame against the pairs the scene told.
TEST_F(OverlayTest, CancelledPairsAreDrawnUnlikeReversedOnes) {
    struct Heard : SceneObserver {
        void Collided(int first, int second) override {
            int low = std::min(first, second);
            int high = std::max(first, second);
            ++found[{update, low * 10 + high}];
        }
        void Reversed(int, char) override {}
        long update = 0;
        std::map<std::pair<long, int>, int> found;  // (update, pair): times
    } heard;
    Start(OverlayCollisions);
    World scene(scratch.str().c_str());
    Accelerate(scene);
    scene.observer = &heard;
    bool sawCancelled = false;
    bool sawReversed = false;
    for (long frame = 1; frame <= 400; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        heard.update = frame;
        scene.Update();
        journal.calls.clear();
        Frame();
        // Each pair's latest update within the marked twelve.
        std::map<int, int> latest;
        for (const auto& [key, times] : heard.found) {
            if (frame - key.first < 12) {
                latest[key.second] = times;
            }
        }
        bool cancelled = false;
        bool reversed = false;
        std::multiset<std::string> labels;
        for (const auto& [pair, times] : latest) {
            (times % 2 == 0 ? cancelled : reversed) = true;
            if (times > 1) {
                labels.insert("x" + std::to_string(times));
            }
        }
        sawCancelled = sawCancelled || cancelled;
        sawReversed = sawReversed || reversed;
        std::multiset<std::string> drawn;
        std::set<std::string> ids;
        for (const Text& t : Texts()) {
            if (!t.text.empty() && t.text[0] == 'x') {
                drawn.insert(t.text);
            } else if (t.text.size() == 1) {
                ids.insert(t.text);
            }
        }
        EXPECT_EQ(drawn, labels);
        // With the ids overlay hidden, the marked pairs' place numbers.
        std::set<std::string> places;
        for (const auto& [pair, times] : latest) {
            places.insert(std::to_string(pair / 10));
            places.insert(std::to_string(pair % 10));
        }
        EXPECT_EQ(ids, places);
        ASSERT_EQ(PixelsOf(Visible(), CancelledPairColour) > 0, cancelled);
        if (!EdgeTest) {
            ASSERT_EQ(PixelsOf(Visible(), CollidedCircleColour) > 0, reversed);
        }
    }
    // Polygons 3 and 5 find each other both ways round from frame 384.
    EXPECT_EQ(sawCancelled, EdgeTest);
    EXPECT_TRUE(sawReversed);
}

// The record is kept while the overlay is hidden: X pressed in the frame
// after a collision, in whose update none collides, shows that
// collision's marks in that very frame.
TEST_F(OverlayTest, KeyXShowsTheLastCollisionsAtOnce) {
    Start(0);
    Reference reference(scratch.str());
    platform::SetJournal(nullptr);
    std::vector<std::vector<uint8_t>> plain;
    for (int frame = 1; frame <= 400; ++frame) {
        plain.push_back(reference.Next());
    }
    const std::vector<long>& in = reference.collidedIn;
    long press = 0;
    for (long update : in) {
        if (std::count(in.begin(), in.end(), update + 1) == 0) {
            press = update + 1;
            break;
        }
    }
    ASSERT_NE(press, 0);
    for (long frame = 1; frame <= press; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        if (frame == press) {
            backend.PressKey('X');
        }
        Frame();
        size_t differing = Differing(Visible(), plain[static_cast<size_t>(frame - 1)].data());
        ASSERT_EQ(differing != 0, frame == press);
    }
}

// Under the edge test each crossing's cross is 7 x 7 pixels and stays on
// its first edge, as far along it as the edges crossed, in every frame
// the pair is marked, however far the polygons have moved since.
TEST_F(OverlayTest, CrossesAreLargeAndMoveWithTheEdges) {
    if (!EdgeTest) {
        GTEST_SKIP() << "the circle test marks no crossings";
    }
    Start(OverlayCollisions);
    platform::SetJournal(nullptr);
    int checked = 0;
    for (int frame = 1; frame <= 400; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        Frame();
        const uint8_t* page = Visible();
        exploration.overlays.Record().ForEachMarked([&](const PairMark& mark) {
            for (int i = 0; i < mark.crossings; ++i) {
                const Edge& edge = *mark.crossing[i].first;
                double along = mark.crossing[i].along;
                int32_t px = 0;
                int32_t py = 0;
                ASSERT_TRUE(ToPixel(edge.start.x + (edge.end.x - edge.start.x) * along, px));
                ASSERT_TRUE(ToPixel(edge.start.y + (edge.end.y - edge.start.y) * along, py));
                if (px < 3 || px > 636 || py < 3 || py > 476) {
                    continue;
                }
                for (int k = -3; k <= 3; ++k) {
                    EXPECT_EQ(page[py * 640 + px + k], CrossingPointColour);
                    EXPECT_EQ(page[(py + k) * 640 + px], CrossingPointColour);
                }
                ++checked;
            }
        });
    }
    EXPECT_GT(checked, 0);
}

// The place numbers stay on the page wherever the polygon is, and a
// centre that is not a number has none; the line of figures is at the
// bottom of the page.
struct PlaceCase {
    const char* name;
    double x;
    double y;
};

class PlaceNumbers : public OverlayTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlaceNumbers, StayOnThePage) {
    const PlaceCase& c = GetParam();
    Start(OverlayIds | OverlayHud);
    Polygon* first = nullptr;
    world->polygons.SeekHead();
    world->polygons.Current(first);
    const Vec2 centre = *first->boundingCircle->centre;
    world->Shift(1, Vec2(c.x - centre.x, c.y - centre.y));
    Frame();
    std::set<std::string> numbers;
    for (const Text& t : Texts()) {
        SCOPED_TRACE(t.text);
        EXPECT_GE(t.x, 0);
        EXPECT_GE(t.y, 0);
        if (t.text.empty()) {
            continue;  // the counter, before its first window closes
        }
        if (t.text.size() == 1) {
            numbers.insert(t.text);
            EXPECT_LE(t.x, 630);
            EXPECT_LE(t.y, 460);
        } else {
            EXPECT_EQ(t.y, 460);
        }
    }
    EXPECT_EQ(numbers.count("1"), std::isnan(c.x) ? 0u : 1u);
    EXPECT_EQ(numbers.size(), std::isnan(c.x) ? 7u : 8u);
}

INSTANTIATE_TEST_SUITE_P(Overlays, PlaceNumbers,
                         ::testing::Values(PlaceCase{"TopLeftCorner", 0, 0},
                                           PlaceCase{"BottomRightCorner", 639.5, 479.5},
                                           PlaceCase{"FarOffTopLeft", -1e12, -1e12},
                                           PlaceCase{"FarOffBottomRight", 1e12, 1e12},
                                           PlaceCase{"NotANumber", NAN, NAN}),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) {
                             return std::string(info.param.name);
                         });

// The line of figures: the program, the updates, collisions and bounces
// so far, the frames a second, and "paused" while paused.
TEST_F(OverlayTest, TheHudCountsWhatTheSceneDid) {
    Start(OverlayHud);
    Reference reference(scratch.str());
    platform::SetJournal(nullptr);
    DWORD ticks = ::Start;
    for (int frame = 1; frame <= 300; ++frame) {
        reference.Next();
        backend.SetTicks(ticks += 20);
        AppFrame();
    }
    ASSERT_GT(reference.collisions, 0);
    std::string program = std::string(ProgramName).substr(8);
    std::string figures = program + " frame 300 hits " + std::to_string(reference.collisions) +
                          " bounces " + std::to_string(reference.bounces) + " 50 fps";
    platform::SetJournal(&journal);
    journal.calls.clear();
    backend.PressKey(VK_SPACE);
    backend.SetTicks(ticks += 20);
    AppFrame();
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts().back().text, figures + " paused");
}

// The frames a second while the line's first second runs: the rate of the
// frames so far, a dash at the first frame (no time yet to count over),
// never 0; again each time the line is shown.
TEST_F(OverlayTest, TheHudsFirstSecondShowsTheRateSoFar) {
    Start(OverlayHud);
    struct Step {
        int frame;
        DWORD sinceFirst;  // ms since the line's first frame
        const char* rate;
    };
    const Step steps[] = {{1, 0, "-"},     {2, 40, "25"},    {3, 60, "33"},   {4, 80, "37"},
                          {20, 400, "47"}, {51, 1000, "50"}, {52, 1020, "50"}};
    DWORD first = ::Start;
    int frame = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("frame " + std::to_string(step.frame));
        while (frame < step.frame) {
            ++frame;
            backend.SetTicks(first + (frame == step.frame ? step.sinceFirst : (frame - 1) * 20));
            journal.calls.clear();
            AppFrame();
        }
        ASSERT_FALSE(Texts().empty());
        std::string line = Texts().back().text;
        std::string tail = std::string(" ") + step.rate + " fps";
        EXPECT_EQ(line.substr(line.size() - std::min(line.size(), tail.size())), tail) << line;
    }
    // Hidden and shown again, it counts afresh.
    backend.PressKey('H');
    AppFrame();
    backend.PressKey('H');
    journal.calls.clear();
    AppFrame();
    ASSERT_FALSE(Texts().empty());
    std::string line = Texts().back().text;
    EXPECT_EQ(line.substr(line.size() - 6), " - fps") << line;
}

// Key W shows the last collisions in words at the top, below the counter,
// wrapped to the page's lines and kept through the frames without any;
// pressed again, they are gone.
TEST_F(OverlayTest, WShowsTheLastCollisionsInWords) {
    Start(0);
    platform::SetJournal(nullptr);
    backend.PressKey('W');
    // Frames 57 and 58 of the circle test have no collision; 3 and 5
    // collide in every frame from 384 under the edge test.
    const int frames = EdgeTest ? 384 : 58;
    for (int frame = 1; frame <= frames; ++frame) {
        Frame();
    }
    platform::SetJournal(&journal);
    journal.calls.clear();
    backend.PressKey(VK_SPACE);
    Frame();
    std::vector<std::string> lines;
    for (const Text& text : Texts()) {
        if (text.y >= 20) {
            EXPECT_EQ(text.x, 4);
            EXPECT_EQ(text.y, 20 * static_cast<int>(lines.size() + 1));
            EXPECT_LE(text.text.size(), 63u) << text.text;
            lines.push_back(text.text);
        }
    }
    const std::vector<std::string> expected =
        EdgeTest ? std::vector<
                       std::string>{"frame 384: 3 and 5: edge 4 of polygon 3 crosses edge 2 of",
                                    "  polygon 5 at (212.2, 319.0) and one more pair of edges",
                                    "  crosses; found both ways round, so the two reversals cancel",
                                    "  and they go on"}
                 : std::vector<std::string>{
                       "frame 56: 4 and 8: the circles overlap (distance 122.5 between",
                       "  the centres, radii 54.7 and 67.9, sum 122.6); both are", "  reversed"};
    EXPECT_EQ(lines, expected);
    backend.PressKey('W');
    journal.calls.clear();
    Frame();
    for (const Text& text : Texts()) {
        EXPECT_LT(text.y, 20) << text.text;
    }
}

// Each overlay's key shows it or hides it, once a frame: two presses in
// one frame leave it as it was.
TEST_F(OverlayTest, EachKeyTogglesItsOverlay) {
    Start(0);
    platform::SetJournal(nullptr);
    const unsigned start = exploration.overlays.Shown();
    for (const OverlayName& overlay : OverlayNames) {
        SCOPED_TRACE(overlay.name);
        backend.PressKey(overlay.virtualKey);
        Frame();
        EXPECT_EQ(exploration.overlays.Shown(), start ^ overlay.bit);
        backend.PressKey(overlay.virtualKey);
        backend.PressKey(overlay.virtualKey);
        Frame();
        EXPECT_EQ(exploration.overlays.Shown(), start ^ overlay.bit);
        backend.PressKey(overlay.virtualKey);
        Frame();
        EXPECT_EQ(exploration.overlays.Shown(), start);
    }
}

}  // namespace
