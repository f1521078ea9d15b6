// World: the eight polygons of the demonstration, read from "poly1.txt" to
// "poly8.txt", and the two things each frame does with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/node_list.h"

class Polygon;
class SceneAcceleration;
class SceneObserver;
class Vec2;

// The velocity the polygon of place (1 to 8) starts with, in x and y.
void PlaceVelocity(int place, int32_t& x, int32_t& y);

class World {
  public:
    NodeList polygons;
    NodeList partners;
    // The faster ways of Update, Shift and Draw, with the same results;
    // null when the World runs the plain way. Given by whoever makes the
    // World, before it updates, and owned by it from then on: the World
    // deletes it first when it goes.
    SceneAcceleration* acceleration;
    // Told each collision and border reversal of Update as it happens;
    // none when null.
    SceneObserver* observer;

    // Reads the eight files from directory (the working directory when null
    // or empty), opened for reading only: a missing file is never created.
    // When a file gives no polygon, the World holds none, and refusal (when
    // given) receives one line naming the file and the reason, for example
    // "poly3.txt: no vertex count"; it is left empty otherwise. warnings
    // (when given) receives a line for each file taken that gave fewer
    // numbers than its count names, such as "poly3.txt: 4 vertices named,
    // 3 read; the last one repeated", for the caller to show; none when a
    // file is refused. It runs the plain way until given an acceleration.
    explicit World(const char* directory = nullptr, std::string* refusal = nullptr,
                   std::vector<std::string>* warnings = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The collision pass over the 56 ordered pairs, then the motion pass.
    void Update();
    // Every polygon's edges and then its bounding circle, polygon 1 first.
    void Draw(unsigned char* buffer);
    // Moves polygon place (1 to 8) by step, as Move moves it but with no
    // border bounce: for a polygon the user holds. Its velocity is kept.
    void Shift(int place, const Vec2& step);
};
