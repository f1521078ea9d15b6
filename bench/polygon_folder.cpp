/*
 * Stores eight outlines as text, a vertex count and then one "x y" line per vertex, replacing
 * earlier files.
 */
#include "bench/polygon_folder.h"

#include <filesystem>
#include <fstream>

std::string WritePolygonFolder(const std::string& name,
                               const std::function<std::vector<Point>(int k)>& outline) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
    for (int k = 0; k < 8; ++k) {
        std::ofstream out(folder / ("poly" + std::to_string(k + 1) + ".txt"));
        out.precision(9);
        // Called once per polygon in rising k, so outlines drawing on one seeded generator repeat
        // between runs.
        std::vector<Point> points = outline(k);
        out << points.size() << "\n";
        for (const Point& p : points) {
            out << p.first << " " << p.second << "\n";
        }
    }
    return folder.string();
}
