/*
 * Turns the command line into an Options in one pass from left to right, then checks the rule that
 * ties two flags together, so their order is free. The first problem ends the parse with a message
 * in error, and options keeps what earlier flags set.
 */
#include "platform/options.h"

#include <cerrno>
#include <cstdlib>

namespace platform {

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--windowed") {
            options.windowed = true;
        } else if (flag == "--help" || flag == "-h") {
            options.help = true;
        } else if (flag == "--capture" || flag == "--frames") {
            if (i + 1 >= argc) {
                error = flag + " needs a value";
                return false;
            }
            // Taking the value moves i past it, so it is not read as a flag: "--capture
            // --windowed" records to the path "--windowed".
            std::string value = argv[++i];
            if (flag == "--capture") {
                if (value.empty()) {
                    error = "--capture needs a path";
                    return false;
                }
                options.capture = value;
            } else {
                char* end = nullptr;
                // strtol leaves errno alone on success, so an older error would otherwise refuse a
                // good number.
                errno = 0;
                long frames = std::strtol(value.c_str(), &end, 10);
                // "12x" stops at the x, "" leaves end at the start, and a number too big for long
                // sets errno.
                if (errno != 0 || end == value.c_str() || *end != '\0' || frames < 1) {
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
    // Parsed counts are at least 1, so a negative one means --frames was not given.
    if (!options.capture.empty() && options.frames < 0) {
        error = "--capture needs --frames N";
        return false;
    }
    return true;
}

std::string Usage(const std::string& program) {
    return "usage: " + program +
           " [--windowed] [--capture PATH --frames N] [--help]\n"
           "  Shows the polygons on the whole screen; Escape ends.\n"
           "  --windowed       a 640 x 480 window instead of the whole screen\n"
           "  --capture PATH   no display: record every frame, to an animated GIF when\n"
           "                   PATH ends in .gif, else as PNG files in the folder PATH\n"
           "  --frames N       with --capture: the number of frames to record; without:\n"
           "                   end after N frames\n"
           "  --help           this text\n"
           "  The polygon files poly1.txt to poly8.txt are read from the working folder.\n";
}

}  // namespace platform
