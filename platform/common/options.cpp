#include "platform/common/options.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "platform/common/frame_schedule.h"

namespace platform {

namespace {

// A whole number from min to max, written in decimal and nothing else.
bool WholeNumber(const std::string& value, long min, long max, long& number) {
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(value.c_str(), &end, 10);
    if (errno != 0 || end == value.c_str() || *end != '\0' || parsed < min || parsed > max) {
        return false;
    }
    number = parsed;
    return true;
}

// The GNU form --flag=value: the flag stays in flag and its value goes to
// value. False for a word with no value in it.
bool SplitAttachedValue(std::string& flag, std::string& value) {
    size_t equals = flag.find('=');
    if (flag.rfind("--", 0) != 0 || equals == std::string::npos) {
        return false;
    }
    value = flag.substr(equals + 1);
    flag.resize(equals);
    return true;
}

}  // namespace

bool ParseOverlayList(const std::string& list, unsigned& overlays, std::string& error) {
    unsigned named = 0;
    size_t start = 0;
    for (;;) {
        size_t comma = list.find(',', start);
        std::string name = list.substr(start, comma == std::string::npos ? comma : comma - start);
        unsigned bit = 0;
        for (const OverlayName& overlay : OverlayNames) {
            if (name == overlay.name) {
                bit = overlay.bit;
            }
        }
        if (bit == 0) {
            error = (name.empty() ? std::string("an empty name") : "unknown overlay " + name) +
                    " in --show (circles, collisions, ids, hud)";
            return false;
        }
        named |= bit;
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    overlays = named;
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        std::string attachedValue;
        bool attached = SplitAttachedValue(flag, attachedValue);
        if (attached && (flag == "--windowed" || flag == "--help" || flag == "--version")) {
            error = flag + " takes no value";
            return false;
        }
        if (flag == "--windowed") {
            options.windowed = true;
        } else if (flag == "--help" || flag == "-h") {
            options.help = true;
        } else if (flag == "--version") {
            options.version = true;
        } else if (flag == "--capture" || flag == "--frames" || flag == "--dir" ||
                   flag == "--fps" || flag == "--scale" || flag == "--show" || flag == "--events") {
            if (!attached && i + 1 >= argc) {
                error = flag + " needs a value";
                return false;
            }
            std::string value = attached ? attachedValue : argv[++i];
            if (flag == "--capture") {
                if (value.empty()) {
                    error = "--capture needs a path";
                    return false;
                }
                options.capture = value;
            } else if (flag == "--dir") {
                if (value.empty()) {
                    error = "--dir needs a folder";
                    return false;
                }
                options.dir = value;
            } else if (flag == "--scale") {
                if (value != "sharp" && value != "integer") {
                    error = "--scale needs sharp or integer";
                    return false;
                }
                options.scale = value == "integer" ? Scale::Integer : Scale::Sharp;
            } else if (flag == "--show") {
                if (!ParseOverlayList(value, options.show, error)) {
                    return false;
                }
            } else if (flag == "--events") {
                if (value.empty()) {
                    error = "--events needs a file (- for standard output)";
                    return false;
                }
                options.events = value;
            } else if (flag == "--fps") {
                long fps = 0;
                if (!WholeNumber(value, FrameSchedule::MinRate, FrameSchedule::MaxRate, fps)) {
                    error = "--fps needs a whole number from 1 to 1000";
                    return false;
                }
                options.fps = static_cast<int>(fps);
            } else {
                long frames = 0;
                if (!WholeNumber(value, 1, std::numeric_limits<long>::max(), frames)) {
                    error = "--frames needs a whole number of at least 1";
                    return false;
                }
                options.frames = frames;
            }
        } else {
            error = "unknown option " + flag;
            return false;
        }
    }
    if (!options.capture.empty() && options.frames < 0) {
        error = "--capture needs --frames N";
        return false;
    }
    return true;
}

const char* const FolderAndRateLines =
    "  --dir DIR        read poly1.txt to poly8.txt from the folder DIR instead of\n"
    "                   the working folder\n"
    "  --fps N          show N frames a second instead of 60 (1 to 1000); the\n"
    "                   polygons move a pixel a frame, so they move faster or slower\n";
const char* const OverlayAndEventLines =
    "  --show LIST      draw these overlays from the start, comma-separated:\n"
    "                   circles (the bounding circles), collisions (each pair\n"
    "                   that collided, for a fifth of a second: the crossing edges\n"
    "                   or the two circles), ids (the place numbers 1 to 8), hud\n"
    "                   (a line of figures at the bottom)\n"
    "  --events FILE    write every collision and border bounce to FILE as JSON\n"
    "                   Lines, one object a line (- for standard output)\n";

const char* const HelpAndKeyLines =
    "  --help           this text\n"
    "  --version        the program's name and version\n"
    "  A value may also follow an equals sign, as in --fps=10.\n"
    "Keys:\n"
    "  Escape           end\n"
    "  Space            pause or resume the motion (the frames go on being shown)\n"
    "  Right or .       while paused: one frame forward\n"
    "  C, X, I, H       show or hide the circles, collisions, ids, hud overlays\n";

std::string Usage(const std::string& program) {
    return "usage: " + program +
           " [--windowed] [--scale sharp|integer] [--dir DIR] [--fps N]\n"
           "       [--show LIST] [--events FILE] [--capture PATH --frames N] [--help]\n"
           "       [--version]\n"
           "  Shows the polygons on the whole screen; Escape ends.\n"
           "  --windowed       a 640 x 480 window instead of the whole screen\n"
           "  --scale integer  scale the page by whole factors only, the rest black;\n"
           "                   --scale sharp, the default, fills the largest 4:3 size\n"
           "                   with sharp pixels\n" +
           FolderAndRateLines + OverlayAndEventLines +
           "  --capture PATH   no display: record the frames, counter included, to an\n"
           "                   animated GIF when PATH ends in .gif (in any case), else as\n"
           "                   frame-00001.png onward in the folder PATH, which must hold\n"
           "                   no frame files yet; a GIF keeps every other frame at 60 a\n"
           "                   second (at most 30 a second: its delays are hundredths)\n"
           "  --frames N       with --capture: the number of frames to record; without:\n"
           "                   end after N frames\n" +
           HelpAndKeyLines +
           "  Alt+Enter or F11 switch between the whole screen and a 640 x 480 window\n"
           "Mouse: hold the left button on a polygon to carry it; it still collides.\n"
           "A capture takes no keys and is never paused.\n";
}

}  // namespace platform
