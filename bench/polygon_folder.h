// The polygon files of a scene a benchmark makes itself: eight outlines,
// written into a folder of the system's temporary folder for World to read.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

using Point = std::pair<double, double>;

// Makes the folder `name` in the temporary folder, if it is not there, and
// writes poly1.txt to poly8.txt into it: polygon k (0 to 7) through the
// vertices outline(k) gives, each coordinate with nine significant digits.
// Gives the folder's path.
std::string WritePolygonFolder(const std::string& name,
                               const std::function<std::vector<Point>(int k)>& outline);

// The centre of polygon k (0 to 7) on the 4 x 2 grid of the collision and
// mouse benchmarks: 150 pixels apart across, 220 down.
inline Point GridCentre(int k) {
    return {90 + 150 * (k % 4), 130 + 220 * (k / 4)};
}
