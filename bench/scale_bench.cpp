// One program's scene on eight large polygons the benchmark makes itself:
// start-up (reading, loading, bounding circles), the median time of frames
// 2 to 300 (World::Update, a cleared page, World::Draw, as the simulation
// tools run them), and the peak and the change of resident memory. One
// scene a process, so that the peak is the scene's own. Prints one line of
// JSON; tools/bench_report.py runs the programs side by side and compares.
//   scale_bench_<program> KIND VERTICES [FRAMES [SECONDS [log]]]
// With log, the frames run by turns without the event log and with it (to
// /dev/null), each collision explained, and the line gives the median of
// each and the collisions logged.
// KIND: ring, star, random (star-shaped, each vertex at a random radius) or
// mixed (a ring, a star, a noisy curve, a square, a comb, an ellipse, a
// triangle and a flower, close enough to touch and cross).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "accel/acceleration.h"
#include "accel/speed_settings.h"
#include "app/event_log.h"
#include "bench/polygon_folder.h"
#include "build_settings.h"
#include "display/drawing_target.h"
#include "display/raster.h"
#include "scene/world.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// The point a fraction t along the closed path through the corners.
Point AlongCorners(const std::vector<Point>& corners, double t) {
    double along = t * static_cast<double>(corners.size());
    size_t side = std::min(corners.size() - 1, static_cast<size_t>(along));
    double u = along - static_cast<double>(side);
    const Point& a = corners[side];
    const Point& b = corners[(side + 1) % corners.size()];
    return {a.first + u * (b.first - a.first), a.second + u * (b.second - a.second)};
}

std::vector<Point> Outline(const std::string& kind, int shape, int n, std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Point> star;
    for (int k = 0; k < 10; ++k) {
        double radius = k % 2 == 0 ? 60 : 25;
        star.push_back({radius * std::cos(Pi * k / 5 + 0.1 * shape),
                        radius * std::sin(Pi * k / 5 + 0.1 * shape)});
    }
    std::vector<Point> points;
    points.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / n;
        double a = 2 * Pi * t + 0.1 * shape;
        int form = kind == "mixed" ? shape : (kind == "star" ? 1 : (kind == "random" ? 8 : 0));
        switch (form) {
            case 1:
                points.push_back(AlongCorners(star, t));
                break;
            case 2: {
                double r = 50 + 8 * std::sin(37 * a) + 4 * (unit(random) - 0.5);
                points.push_back({r * std::cos(a), r * std::sin(a)});
                break;
            }
            case 3:
                points.push_back(AlongCorners({{-55, -55}, {55, -55}, {55, 55}, {-55, 55}}, t));
                break;
            case 4: {
                // Fifty teeth: up, across, down, across.
                double tooth = t * 50;
                double u = tooth - std::floor(tooth);
                double x = -60 + 120 * t;
                double y = u < 0.25 ? 40 - 320 * u
                                    : (u < 0.5 ? -40 : (u < 0.75 ? -40 + 320 * (u - 0.5) : 40));
                points.push_back({x, y});
                break;
            }
            case 5:
                points.push_back({70 * std::cos(a), 35 * std::sin(a)});
                break;
            case 6:
                points.push_back(AlongCorners({{0, -60}, {55, 40}, {-55, 40}}, t));
                break;
            case 7:
                points.push_back({45 * std::cos(a) + 10 * std::cos(5 * a),
                                  45 * std::sin(a) + 10 * std::sin(7 * a)});
                break;
            case 8: {
                double r = 25 + 30 * unit(random);
                points.push_back({r * std::cos(a), r * std::sin(a)});
                break;
            }
            default:
                points.push_back({55 * std::cos(a), 55 * std::sin(a)});
        }
    }
    return points;
}

// Eight outlines on a 4 x 2 grid: 160 pixels apart (gaps of about 50)
// for one kind, closer for the mixed ones, so that they touch and cross.
std::string WriteScene(const std::string& kind, int n) {
    std::mt19937 random(11);
    return WritePolygonFolder(
        "polyhit-scale-" + kind + "-" + std::to_string(n) + "-" + std::to_string(getpid()),
        [&](int k) {
            double cx = 80 + 160 * (k % 4);
            double cy = 130 + 220 * (k / 4);
            if (kind == "mixed") {
                cx = 90 + 115 * (k % 4) + 60 * (k / 4);
                cy = 150 + 150 * (k / 4);
            }
            std::vector<Point> points = Outline(kind, k, n, random);
            for (Point& p : points) {
                p = {cx + p.first, cy + p.second};
            }
            return points;
        });
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long ResidentKiB() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ring|star|random|mixed VERTICES [FRAMES [SECONDS]]\n",
                     argv[0]);
        return 2;
    }
    std::string error;
    if (!ApplySpeedSettings(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    std::string kind = argv[1];
    int n = std::atoi(argv[2]);
    int frames = argc > 3 ? std::atoi(argv[3]) : 300;
    double budget = argc > 4 ? std::atof(argv[4]) : 60;
    bool logTurns = argc > 5 && std::strcmp(argv[5], "log") == 0;
    std::string folder = WriteScene(kind, n);
    auto start = std::chrono::steady_clock::now();
    std::string refusal;
    World* world = new World(folder.c_str(), &refusal);
    Accelerate(*world);
    double startup = Seconds(start);
    std::filesystem::remove_all(folder);
    if (!refusal.empty()) {
        std::fprintf(stderr, "%s\n", refusal.c_str());
        return 1;
    }
    std::vector<unsigned char> page(static_cast<size_t>(ScreenWidth) * ScreenHeight);
    // Counts the collisions the log is told, and writes them.
    struct CountedLog : EventLog {
        long collisions = 0;
        void CollisionFound(const CollisionFinding& finding) override {
            ++collisions;
            EventLog::CollisionFound(finding);
        }
    } log;
    if (logTurns && !log.Open("/dev/null", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<double> times;
    std::vector<double> loggedTimes;
    long residentEarly = 0;
    auto begun = std::chrono::steady_clock::now();
    for (int frame = 1; frame <= frames; ++frame) {
        bool logged = logTurns && frame % 2 == 0;
        world->observer = logged ? &log : nullptr;
        log.BeginUpdate(frame);
        auto before = std::chrono::steady_clock::now();
        world->Update();
        std::memset(page.data(), 0, page.size());
        lockedPixels = page.data();
        lockedPitch = ScreenWidth;
        world->Draw(lockedPixels);
        lockedPixels = nullptr;
        (logged ? loggedTimes : times).push_back(Seconds(before));
        if (frame == 10) {
            residentEarly = ResidentKiB();
        }
        if (Seconds(begun) > budget) {
            break;  // a slow case stops early: its median is of what ran
        }
    }
    long residentLate = ResidentKiB();
    std::vector<double> measured(times.begin() + std::min<size_t>(1, times.size()), times.end());
    std::sort(measured.begin(), measured.end());
    double median = measured.empty() ? 0 : measured[measured.size() / 2];
    std::sort(loggedTimes.begin(), loggedTimes.end());
    double loggedMedian = loggedTimes.empty() ? 0 : loggedTimes[loggedTimes.size() / 2];
    world->observer = nullptr;
    if (!log.Close()) {
        std::fprintf(stderr, "%s\n", log.Error().c_str());
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "{\"program\": \"%s\", \"kind\": \"%s\", \"vertices\": %d, \"startup_s\": %.4f, "
        "\"frames\": %zu, \"median_frame_ms\": %.4f, \"peak_rss_mb\": %.1f, "
        "\"rss_growth_mb\": %.2f, \"logged_frames\": %zu, \"median_logged_frame_ms\": %.4f, "
        "\"collisions_logged\": %ld}\n",
        ProgramName, kind.c_str(), n, startup, times.size() + loggedTimes.size(), median * 1e3,
        static_cast<double>(usage.ru_maxrss) / 1024, (residentLate - residentEarly) / 1024.0,
        loggedTimes.size(), loggedMedian * 1e3, log.collisions);
    delete world;
    return 0;
}
