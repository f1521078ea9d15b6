// The one table of the command-line options of every entry that reads one:
// the programs on Linux, on Windows and in the web page, and the simulation
// tools. Each row names an option, the value it takes and how that is
// checked, its usage text and the entries that take it; the one parser, the
// usage's option lines and the bash completion are all made from it.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// How the page fills a screen it does not fit by a whole factor.
enum class Scale {
    Sharp,    // the largest 4:3 size: up by a whole factor, then smoothly down
    Integer,  // whole factors only, the rest black
};

// What a command line asked for; each entry reads the fields of its own
// options.
struct Options {
    bool windowed = false;
    Scale scale = Scale::Sharp;
    bool help = false;
    bool version = false;  // --version: the name and version, then end
    std::string capture;   // empty: show in a window
    long frames = -1;      // -1: until Escape (a simulation tool must be given it)
    std::string dir;       // the folder of the polygon files; empty: the working folder
    int fps = 60;          // frames a second, 1 to 1000
    unsigned show = 0;     // the overlays --show names, Overlay bits
    std::string events;    // --events FILE ("-": standard output); empty: none
    std::string raw;       // a simulation tool's --raw FILE; empty: none
    std::string png;       // a simulation tool's --png DIR; empty: none
    bool explain = false;  // a simulation tool's --explain: each collision in words
    // --until collision[:I-J]: run to the first collision (of places I and
    // J only, when given; 0 and 0 for any) and pause there, or end there.
    bool untilCollision = false;
    int untilFirst = 0;
    int untilSecond = 0;
};

// The entries that read a command line, as bits, so that a row names every
// entry taking it.
enum Entry : unsigned {
    LinuxProgram = 1,
    WindowsProgram = 2,
    PageProgram = 4,  // a program in the web page, which passes the options itself
    SimTool = 8,
    PngTool = 16,  // a simulation tool built with libpng, also a SimTool
};
constexpr unsigned AllPrograms = LinuxProgram | WindowsProgram | PageProgram;

// How an option's value is checked.
enum class ValueCheck {
    None,         // a flag: it takes no value
    Text,         // any text but an empty one
    Number,       // a whole number, in decimal, from the row's min to its max
    Choice,       // one of the row's words
    OverlayList,  // a comma-separated list of overlay names
    Until,        // collision, or collision:I-J for places I and J, 1 to 8
};

// What the completion offers for a value.
enum class Completion {
    Nothing,
    Files,
    Folders,
    Words,  // the row's words, or for an overlay list the overlay names
};

struct OptionValue {
    std::string text;   // the value as given
    long number = 0;    // a Number's value
    unsigned bits = 0;  // an OverlayList's Overlay bits
    int first = 0;      // an Until's pair of places; 0 and 0: any
    int second = 0;
};

struct OptionRow {
    const char* name;   // "--fps"
    const char* alias;  // another spelling ("-h"), or null
    const char* value;  // the value's name in the usage ("N"); null: a flag
    ValueCheck check;
    long min, max;      // a Number's range
    const char* needs;  // a refused value's line: name + " needs " + needs
    const char* words;  // a Choice's words, separated by spaces
    Completion completion;
    unsigned entries;   // the Entry bits of those that take it
    unsigned required;  // the Entry bits of those that must be given it
    const char* with;   // an option that must be given with this one, or null
    const char* usage;  // its lines in the usage, "\n" between them, each wrapped to 61 columns
    void (*store)(Options& options, const OptionValue& value);
};

extern const OptionRow OptionTable[];
extern const size_t OptionCount;

// Whether the entry reading, as its Entry bits (a Linux simulation tool:
// SimTool | PngTool), takes the row's option.
inline bool Takes(const OptionRow& row, unsigned entry) {
    return (row.entries & entry) != 0;
}

// The words after the first (the program's own name) as the entry reads
// them; false, with the reason in a few words, for anything it does not
// take. A value follows its option as the next word or after an equals sign
// (--dir=DIR). With --help or --version the options that must be given are
// not asked for.
bool ParseOptions(unsigned entry, int argc, char** argv, Options& options, std::string& error);

// The Overlay bits of a comma-separated list of overlay names; false, with
// the reason, for a name that is none of them or an empty list.
bool ParseOverlayList(const std::string& list, unsigned& overlays, std::string& error);

// The usage of the entry: "usage: PROGRAM" and its options in brackets
// (those it must be given bare), the about lines, a line for each of its
// options, then the after lines.
std::string Usage(unsigned entry, const std::string& program, const std::string& about,
                  const std::string& after);

}  // namespace platform
