// The options the platform layer reads before it hands over to WinMain;
// the program itself reads no command line.
#pragma once

#include <string>

#include "platform/run_control.h"

namespace platform {

// How the page fills a screen it does not fit by a whole factor.
enum class Scale {
    Sharp,    // the largest 4:3 size: up by a whole factor, then smoothly down
    Integer,  // whole factors only, the rest black
};

struct Options {
    bool windowed = false;
    Scale scale = Scale::Sharp;
    bool help = false;
    bool version = false;  // --version: the name and version, then end
    std::string capture;   // empty: show in a window
    long frames = -1;      // -1: until Escape
    std::string dir;       // the folder of the polygon files; empty: the working folder
    int fps = 60;          // frames a second, 1 to 1000
    unsigned show = 0;     // the overlays --show names, Overlay bits
    std::string events;    // --events FILE ("-": standard output); empty: none
};

// The Overlay bits of a comma-separated list of overlay names; false, with
// the reason, for a name that is none of them or an empty list.
bool ParseOverlayList(const std::string& list, unsigned& overlays, std::string& error);

// False, with the reason in a few words, for anything the layer does not
// know. A value follows its option as the next word or after an equals
// sign (--dir=DIR).
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);
std::string Usage(const std::string& program);
// The usage's lines for the options every platform takes alike: --dir and
// --fps, then --show and --events, then --help, --version and the keys
// the window and the whole screen share.
extern const char* const FolderAndRateLines;
extern const char* const OverlayAndEventLines;
extern const char* const HelpAndKeyLines;

}  // namespace platform
