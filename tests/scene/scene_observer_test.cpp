// What the World tells its observer, against what its velocities show: in
// every update each polygon's velocity components come out negated once
// for each collision it was in and once for each reversal told of that
// component, and no other way; the acceleration layer tells the same
// events in the same order.
#include "scene/scene_observer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accel/acceleration.h"
#include "build_settings.h"
#include "geometry/segment_crossing.h"
#include "scene/edge.h"
#include "scene/outline_arena.h"
#include "scene/polygon.h"
#include "scene/world.h"

namespace {

constexpr int Places = 8;
// Enough updates for collisions and bounces on both axes in every program.
constexpr int Updates = 3000;

struct Event {
    int update;
    char kind;  // 'c' collision, 'x' or 'y' a reversal
    int first;
    int second;  // 0 for a reversal
    bool operator==(const Event& o) const {
        return update == o.update && kind == o.kind && first == o.first && second == o.second;
    }
};

class Recorder : public SceneObserver {
  public:
    void Collided(int first, int second) override {
        events.push_back({update, 'c', first, second});
    }
    void Reversed(int place, char axis) override { events.push_back({update, axis, place, 0}); }
    int update = 0;
    std::vector<Event> events;
};

struct Velocity {
    double x;
    double y;
};

std::vector<Velocity> Velocities(World& world) {
    std::vector<Velocity> v;
    Visit<Polygon>(world.polygons, [&](Polygon* p) {
        v.push_back({p->velocity->x, p->velocity->y});
    });
    return v;
}

// The run's events into recorder, each update's checked against the
// velocities.
void CheckedRun(bool accelerated, Recorder& recorder) {
    std::string refusal;
    World world(POLYHIT_SOURCE_DIR "/data", &refusal);
    Accelerate(world, accelerated);
    ASSERT_EQ(refusal, "");
    world.observer = &recorder;
    int kinds[3] = {0, 0, 0};
    for (int k = 1; k <= Updates; ++k) {
        recorder.update = k;
        std::vector<Velocity> before = Velocities(world);
        size_t first = recorder.events.size();
        world.Update();
        std::vector<Velocity> after = Velocities(world);
        EXPECT_EQ(after.size(), static_cast<size_t>(Places));
        int flipsX[Places + 1] = {};
        int flipsY[Places + 1] = {};
        for (size_t e = first; e < recorder.events.size(); ++e) {
            const Event& event = recorder.events[e];
            ASSERT_GE(event.first, 1);
            ASSERT_LE(event.first, Places);
            if (event.kind == 'c') {
                ASSERT_GE(event.second, 1);
                ASSERT_LE(event.second, Places);
                ASSERT_NE(event.first, event.second);
                for (int place : {event.first, event.second}) {
                    ++flipsX[place];
                    ++flipsY[place];
                }
                ++kinds[0];
            } else {
                ASSERT_TRUE(event.kind == 'x' || event.kind == 'y') << event.kind;
                ++(event.kind == 'x' ? flipsX : flipsY)[event.first];
                ++kinds[event.kind == 'x' ? 1 : 2];
            }
        }
        for (int place = 1; place <= Places; ++place) {
            const Velocity& b = before[static_cast<size_t>(place - 1)];
            const Velocity& a = after[static_cast<size_t>(place - 1)];
            EXPECT_EQ(a.x, flipsX[place] % 2 == 0 ? b.x : -b.x)
                << "update " << k << ", polygon " << place;
            EXPECT_EQ(a.y, flipsY[place] % 2 == 0 ? b.y : -b.y)
                << "update " << k << ", polygon " << place;
        }
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
    EXPECT_GT(kinds[0], 0) << "no collision to check";
    EXPECT_GT(kinds[1], 0) << "no x reversal to check";
    EXPECT_GT(kinds[2], 0) << "no y reversal to check";
}

TEST(SceneObserver, EventsAccountForEveryVelocityChangeWithAndWithoutTheLayer) {
    Recorder plainRun;
    Recorder fastRun;
    CheckedRun(false, plainRun);
    CheckedRun(true, fastRun);
    const std::vector<Event>& plain = plainRun.events;
    const std::vector<Event>& fast = fastRun.events;
    ASSERT_EQ(fast.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        ASSERT_TRUE(fast[i] == plain[i])
            << "event " << i << " of update " << plain[i].update << " differs with the layer";
    }
}

// An observer that asks for findings: each collision's finding, and what
// each update's collisions did to the velocities, as one line of text an
// event, checked against the World as it is told.
class Explained : public SceneObserver {
  public:
    explicit Explained(World& world) {
        Visit<Polygon>(world.polygons, [&](Polygon* p) { polygons.push_back(p); });
    }
    void Collided(int, int) override { ADD_FAILURE() << "told without its finding"; }
    void Reversed(int place, char axis) override {
        ++flips[place][axis == 'x' ? 0 : 1];
        events.push_back(std::to_string(place) + axis);
    }
    bool WantsFindings() const override { return true; }
    void CollisionFound(const CollisionFinding& f) override {
        EXPECT_TRUE(f.described);
        const Polygon& a = *polygons[static_cast<size_t>(f.first - 1)];
        const Polygon& b = *polygons[static_cast<size_t>(f.second - 1)];
        std::string line = "c " + std::to_string(f.first) + " " + std::to_string(f.second);
        if (CollisionTest == CollisionTestKind::CircleOverlap) {
            EXPECT_TRUE(f.circles);
            EXPECT_EQ(f.centres[0][0], a.boundingCircle->centre->x);
            EXPECT_EQ(f.centres[1][1], b.boundingCircle->centre->y);
            EXPECT_EQ(f.radii[1], b.boundingCircle->radius);
            EXPECT_LT(f.distance, f.radiusSum);
            line += " " + std::to_string(f.distance) + " " + std::to_string(f.radiusSum);
        } else {
            EXPECT_FALSE(f.circles);
            EXPECT_TRUE(f.crossings > 0 || f.more);
            for (int k = 0; k < f.crossings; ++k) {
                const EdgeCrossing& c = f.crossing[k];
                // Named by place and number, the edges as they are now.
                EXPECT_EQ(c.places[0], f.first);
                EXPECT_EQ(c.places[1], f.second);
                EXPECT_EQ(c.edges[0], a.outline->edges() + (c.numbers[0] - 1));
                EXPECT_EQ(c.edges[1], b.outline->edges() + (c.numbers[1] - 1));
                EXPECT_TRUE(SegmentsCross(c.edges[0]->start, c.edges[0]->end, c.edges[1]->start,
                                          c.edges[1]->end));
                line += " " + std::to_string(c.numbers[0]) + "x" + std::to_string(c.numbers[1]) +
                        "@" + std::to_string(c.x) + "," + std::to_string(c.y);
            }
            line += f.more ? " more" : "";
        }
        for (int place : {f.first, f.second}) {
            flips[place][0] += 1;
            flips[place][1] += 1;
        }
        events.push_back(line);
    }
    void VelocityAfterCollisions(int place, const Vec2& before, const Vec2& after) override {
        EXPECT_EQ(before.x, start[place][0]);
        EXPECT_EQ(before.y, start[place][1]);
        EXPECT_NE(flips[place][0] + flips[place][1], 0) << "told of a polygon no collision moved";
        // Negated once for each collision and each reversal so far.
        EXPECT_EQ(after.x, flips[place][0] % 2 == 0 ? before.x : -before.x);
        EXPECT_EQ(after.y, flips[place][1] % 2 == 0 ? before.y : -before.y);
        events.push_back("v " + std::to_string(place) + " " + std::to_string(after.x) + " " +
                         std::to_string(after.y));
    }
    // Before each update.
    void Begin() {
        for (int place = 1; place <= Places; ++place) {
            start[place][0] = polygons[static_cast<size_t>(place - 1)]->velocity->x;
            start[place][1] = polygons[static_cast<size_t>(place - 1)]->velocity->y;
            flips[place][0] = flips[place][1] = 0;
        }
    }

    std::vector<Polygon*> polygons;
    std::vector<std::string> events;
    double start[Places + 1][2] = {};
    int flips[Places + 1][2] = {};
};

std::vector<std::string> ExplainedRun(bool accelerated) {
    std::string refusal;
    World world(POLYHIT_SOURCE_DIR "/data", &refusal);
    Accelerate(world, accelerated);
    EXPECT_EQ(refusal, "");
    Explained explained(world);
    world.observer = &explained;
    for (int k = 1; k <= Updates && !::testing::Test::HasFailure(); ++k) {
        explained.Begin();
        world.Update();
    }
    return explained.events;
}

// Asked for, each collision comes with what its test found and each
// polygon it moved with its velocity after the collision pass; the same
// with the layer and without.
TEST(SceneObserver, FindingsAndVelocitiesAreToldAlikeWithAndWithoutTheLayer) {
    std::vector<std::string> plain = ExplainedRun(false);
    std::vector<std::string> fast = ExplainedRun(true);
    size_t velocities = 0;
    for (const std::string& event : plain) {
        velocities += event[0] == 'v' ? 1 : 0;
    }
    EXPECT_GT(velocities, 0u);
    EXPECT_EQ(fast, plain);
}

}  // namespace
