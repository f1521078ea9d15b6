// A polygon made from the text of a polygon file, with its bounding circle,
// for tests that need one polygon rather than a World.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "scene/polygon.h"
#include "scene/polygon_input.h"

// The polygon the text gives, moving at (1, 1).
inline std::unique_ptr<Polygon> PolygonFromText(const std::string& text) {
    std::istringstream in(text);
    PolygonInput input(in);
    auto polygon = std::make_unique<Polygon>(input, 1, 1);
    polygon->ComputeBoundingCircle();
    return polygon;
}
