// What a frame's update did, told as it happens to whoever watches the
// scene (an event log, the overlays): the scene itself keeps no record and
// does no input or output. Polygons are named by their places, 1 to 8, the
// numbers of their files.
#pragma once

class SceneObserver {
  public:
    virtual ~SceneObserver() = default;

    // Polygon first's Collide with polygon second found a collision; told
    // before the two Moves the collision makes, while the polygons are
    // still where they collided.
    virtual void Collided(int first, int second) = 0;
    // A Move of the polygon reversed its velocity's x component (axis 'x')
    // or its y component ('y'); x first when a Move reverses both.
    virtual void Reversed(int place, char axis) = 0;
};
