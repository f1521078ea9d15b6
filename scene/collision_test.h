// The program's collision test, chosen when the program is built: the
// edge-crossing program and the circle programs each link one definition.
#pragma once

class Polygon;

// True when the two polygons collide; changes nothing.
bool PolygonsCollide(Polygon& a, Polygon& b);
