// The frames of the collision lines an event log holds, for tests that
// compare where a run stopped with where its log says the collisions were.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// The frames of the log's collision lines, in order: of the pair first and
// second, in either order, or of any pair when first is 0.
inline std::vector<long> LoggedCollisions(const std::string& log, int first = 0, int second = 0) {
    std::vector<long> frames;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        long frame = 0;
        int a = 0;
        int b = 0;
        if (std::sscanf(line.c_str(),
                        "{\"frame\": %ld, \"event\": \"collision\", \"polygons\": [%d, %d]", &frame,
                        &a, &b) == 3 &&
            (first == 0 || (a == first && b == second) || (a == second && b == first))) {
            frames.push_back(frame);
        }
    }
    return frames;
}
