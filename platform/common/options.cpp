/*
 * Builds the Linux programs' usage text: Usage passes the LinuxProgram bit to the table-driven
 * overload and supplies the lines around the options, the shared keys first.
 */
#include "platform/common/options.h"

namespace platform {

// The header's extern declaration gives this external linkage; a const at namespace scope would
// otherwise be local to this file.
const char* const KeyLines =
    "Keys:\n"
    "  Escape           end\n"
    "  Space            pause or resume the motion (the frames go on being shown)\n"
    "  Right or .       while paused: one frame forward\n"
    "  N                run at full speed to the next collision and pause there\n"
    "  C, X, I, H, W    show or hide the circles, collisions, ids, hud, why overlays\n";

std::string Usage(const std::string& program) {
    return platform::Usage(
        LinuxProgram, program, "  Shows the polygons on the whole screen; Escape ends.\n",
        std::string(KeyLines) +
            "  Alt+Enter or F11 switch between the whole screen and a 640 x 480 "
            "window\n"
            "Mouse: hold the left button on a polygon to carry it; it still "
            "collides.\n"
            "A capture takes no keys and is never paused; with --until it ends there.\n");
}

}  // namespace platform
