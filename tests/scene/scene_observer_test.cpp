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

}  // namespace
