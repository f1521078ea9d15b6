// The build settings of polyhit-circles.
#pragma once

#include "builds/collision_test_kind.h"

constexpr CollisionTestKind CollisionTest = CollisionTestKind::CircleOverlap;
// The palette index the bounding circles are drawn in.
constexpr int BoundingCircleColour = 0;
constexpr const char* ProgramName = "polyhit-circles";
