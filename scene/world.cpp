/*
 * Reads eight polygons from text files and runs their frames, either by handing each call to the
 * acceleration when one is set or by walking the lists here. The polygons and partners lists hold
 * the same pointers in the same order, and places are found by counting along a walk. Update tests
 * each ordered pair first and moves the polygons afterwards, with a collision changing both
 * velocities at once, so later pairs see the result. With an observer it runs the same passes but
 * compares velocities around the calls to tell what was reversed.
 */
#include "scene/world.h"

#include <cerrno>
#include <fstream>

#include "geometry/heap.h"
#include "scene/collision_test.h"
#include "scene/polygon.h"
#include "scene/scene_acceleration.h"
#include "scene/scene_observer.h"

namespace {

constexpr int PolygonCount = 8;

struct StartingVelocity {
    int32_t x;
    int32_t y;
};

// Entry i belongs to the file numbered i + 1, so poly3.txt starts with entry 2, (1, -1).
constexpr StartingVelocity Velocities[PolygonCount] = {
    {-1, 1}, {-1, 1}, {1, -1}, {1, 1}, {1, -1}, {1, 1}, {-1, -1}, {1, -1},
};

std::string FileName(const char* directory, int index) {
    std::string name = "poly" + std::to_string(index + 1) + ".txt";
    // Null is tested before the first character is read, and an empty name returns here, so back()
    // below always has a character to look at.
    if (directory == nullptr || directory[0] == '\0') {
        return name;
    }
    std::string path(directory);
#ifdef _WIN32
    // Named as Windows names files, the folder's own separator kept.
    if (path.back() != '/' && path.back() != '\\' && path.back() != ':') {
        path += '\\';
    }
#else
    if (path.back() != '/') {
        path += '/';
    }
#endif
    return path + name;
}

}  // namespace

// The place is not checked against the table, so the caller must keep it within 1 to 8.
void PlaceVelocity(int place, int32_t& x, int32_t& y) {
    x = Velocities[place - 1].x;
    y = Velocities[place - 1].y;
}

World::World(const char* directory, std::string* refusal, std::vector<std::string>* warnings)
    : acceleration(nullptr), observer(nullptr) {
    if (refusal != nullptr) {
        refusal->clear();
    }
    if (warnings != nullptr) {
        warnings->clear();
    }
    // All eight stay open together, as inputs the polygons read from.
    std::ifstream streams[PolygonCount];
    Polygon* made[PolygonCount] = {};
    int count = 0;
    for (int i = 0; i < PolygonCount; ++i) {
        // Cleared so that an error left by an earlier call is not taken for this one; a failed
        // open that sets no errno counts as ENOENT.
        errno = 0;
        streams[i].open(FileName(directory, i), std::ios::in | std::ios::binary);
        int openError = streams[i].is_open() ? 0 : (errno != 0 ? errno : ENOENT);
        PolygonInput input =
            openError != 0 ? PolygonInput::Unopened(openError) : PolygonInput(streams[i]);
        made[i] = HeapNew<Polygon>(input, Velocities[i].x, Velocities[i].y);
        // Counted before the refusal is looked at, because a refused polygon has been made too and
        // must be deleted with the earlier ones.
        count = i + 1;
        if (input.refusal != PolygonRefusal::None) {
            if (refusal != nullptr) {
                *refusal = FileName(directory, i) + ": " + DescribeRefusal(input);
            }
            for (int j = 0; j < count; ++j) {
                delete made[j];
            }
            if (warnings != nullptr) {
                warnings->clear();
            }
            return;
        }
        std::string shortFile = DescribeShortFile(input);
        if (warnings != nullptr && !shortFile.empty()) {
            warnings->push_back(FileName(directory, i) + ": " + shortFile);
        }
    }
    for (Polygon* polygon : made) {
        polygon->ComputeBoundingCircle();
    }
    // The lists are filled only after all the files are accepted, so a refusal leaves them empty
    // and the walks of Update, Shift and Draw find nothing.
    for (Polygon* polygon : made) {
        polygons.Add(polygon, 0);
    }
    for (Polygon* polygon : made) {
        partners.Add(polygon, 0);
    }
    for (std::ifstream& stream : streams) {
        stream.close();
    }
}

World::~World() {
    delete acceleration;
    // Deleted through one list only: partners holds the same pointers, and a second walk would
    // delete each polygon twice.
    Visit<Polygon>(polygons, [](Polygon* polygon) { delete polygon; });
    polygons.options |= NodeList::OwnsNodes;
    partners.options |= NodeList::OwnsNodes;
}

namespace {

// Tells the observer which components a Move reversed, from the velocity
// the Move began with (expected: what it would be without a bounce).
void TellReversals(SceneObserver& observer, int place, const Vec2& expected, const Vec2& now) {
    // A zero component that was negated still equals zero, so its reversal is not told.
    if (now.x != expected.x) {
        observer.Reversed(place, 'x');
    }
    if (now.y != expected.y) {
        observer.Reversed(place, 'y');
    }
}

}  // namespace

void World::Update() {
    if (acceleration != nullptr) {
        acceleration->Update(observer);
        return;
    }
    if (observer == nullptr) {
        Visit<Polygon>(polygons, [&](Polygon* p) {
            Visit<Polygon>(partners, [&](Polygon* q) {
                // Collide turns down a polygon paired with itself as well; the test here spares
                // the call.
                if (q != p) {
                    p->Collide(*q);
                }
            });
        });
        Visit<Polygon>(polygons, [](Polygon* polygon) { polygon->Move(); });
        return;
    }
    // The same passes, each velocity read before and after: a collision
    // negates both, and then each Move may bounce a component back.
    double startX[PolygonCount];
    double startY[PolygonCount];
    bool touched[PolygonCount] = {};
    int i = 0;
    Visit<Polygon>(polygons, [&](Polygon* p) {
        if (i < PolygonCount) {
            startX[i] = p->velocity->x;
            startY[i] = p->velocity->y;
        }
        ++i;
    });
    i = 0;
    Visit<Polygon>(polygons, [&](Polygon* p) {
        ++i;
        int j = 0;
        Visit<Polygon>(partners, [&](Polygon* q) {
            // Counted before the polygon itself is skipped, so that j stays the true place of
            // those after it.
            ++j;
            if (q == p) {
                return;
            }
            // The observer hears of the collision before its Moves: the
            // test is asked first, and Collide, asked again, decides alike.
            if (!PolygonsCollide(*p, *q)) {
                return;
            }
            TellCollision(*observer, *p, *q, i, j);
            for (int place : {i, j}) {
                if (place <= PolygonCount) {
                    touched[place - 1] = true;
                }
            }
            // Copies, since Collide changes both velocities in place.
            Vec2 mine = *p->velocity;
            Vec2 theirs = *q->velocity;
            p->Collide(*q);
            // The collision alone turns (1, -1) into (-1, 1). If the Move then bounces off a side
            // border the result is (1, 1), and the differing x is told as a reversal.
            TellReversals(*observer, i, Vec2(-mine.x, -mine.y), *p->velocity);
            TellReversals(*observer, j, Vec2(-theirs.x, -theirs.y), *q->velocity);
        });
    });
    // What the collision pass did to each velocity it reversed.
    i = 0;
    Visit<Polygon>(polygons, [&](Polygon* polygon) {
        ++i;
        // A polygon reversed twice is told as well, even when it ends with the velocity it began
        // with.
        if (i <= PolygonCount && touched[i - 1]) {
            observer->VelocityAfterCollisions(i, Vec2(startX[i - 1], startY[i - 1]),
                                              *polygon->velocity);
        }
    });
    i = 0;
    Visit<Polygon>(polygons, [&](Polygon* polygon) {
        ++i;
        // Nothing is negated in this pass, so the velocity before the Move is itself the one
        // expected after it.
        Vec2 before = *polygon->velocity;
        polygon->Move();
        TellReversals(*observer, i, before, *polygon->velocity);
    });
}

void TellCollision(SceneObserver& observer, Polygon& a, Polygon& b, int first, int second) {
    // Lives only for this call, so an observer that wants to keep the finding must copy it.
    CollisionFinding finding;
    if (observer.WantsFindings()) {
        DescribeCollision(a, b, first, second, finding);
    } else {
        finding.first = first;
        finding.second = second;
    }
    observer.CollisionFound(finding);
}

void World::Shift(int place, const Vec2& step) {
    if (acceleration != nullptr) {
        // The acceleration counts from 0, so place 3 becomes 2.
        acceleration->Shift(static_cast<size_t>(place - 1), step);
        return;
    }
    int i = 0;
    Visit<Polygon>(polygons, [&](Polygon* polygon) {
        // A place outside the list matches no count, and nothing moves.
        if (++i == place) {
            polygon->Translate(step);
        }
    });
}

void World::Draw(unsigned char* buffer) {
    if (acceleration != nullptr) {
        acceleration->Draw(buffer);
        return;
    }
    Visit<Polygon>(polygons, [&](Polygon* polygon) {
        polygon->DrawEdges(buffer);
        polygon->boundingCircle->Draw(buffer);
    });
}
