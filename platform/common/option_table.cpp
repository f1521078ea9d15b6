/*
 * Turns a command line into an Options and builds the usage text, both from one table of rows.
 * ParseOptions finds the row for each argument, asks whether the calling entry takes it, has Check
 * turn the text into an OptionValue and lets the row's store function move that into Options.
 * Rules that involve the whole command line, a required option or one that needs another, wait
 * until the last argument is read. Usage walks the same rows, filtered by the same entry. A
 * refusal comes back as false with a sentence in error; nothing here prints or exits.
 */
#include "platform/common/option_table.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/common/frame_schedule.h"
#include "platform/run_control.h"

namespace platform {

namespace {

constexpr unsigned Tools = SimTool | PngTool;
// With this as a row's maximum, the comparison in WholeNumber refuses nothing; a number too large
// for a long is caught there by errno instead.
constexpr long Longest = std::numeric_limits<long>::max();

}  // namespace

// The order is the usage's and the completion's.
const OptionRow OptionTable[] = {
    {"--windowed", nullptr, nullptr, ValueCheck::None, 0, 0, nullptr, nullptr, Completion::Nothing,
     LinuxProgram | WindowsProgram, 0, nullptr, "a 640 x 480 window instead of the whole screen",
     [](Options& options, const OptionValue&) { options.windowed = true; }},
    {"--scale", nullptr, "sharp|integer", ValueCheck::Choice, 0, 0, "sharp or integer",
     "sharp integer", Completion::Words, LinuxProgram | WindowsProgram, 0, nullptr,
     "how the page fills the screen or the window: sharp, the\n"
     "default, up by a whole factor, then smoothly down to the\n"
     "largest 4:3 size that fits; integer, whole factors only,\n"
     "the rest black",
     [](Options& options, const OptionValue& value) {
         // Check has already matched the text against the row's words. A word added to the row
         // needs its own case here too, or it would be stored as Sharp.
         options.scale = value.text == "integer" ? Scale::Integer : Scale::Sharp;
     }},
    {"--dir", nullptr, "DIR", ValueCheck::Text, 0, 0, "a folder", nullptr, Completion::Folders,
     LinuxProgram | WindowsProgram | Tools, 0, nullptr,
     "read poly1.txt to poly8.txt from the folder DIR instead of\n"
     "the working folder",
     [](Options& options, const OptionValue& value) { options.dir = value.text; }},
    {"--fps", nullptr, "N", ValueCheck::Number, FrameSchedule::MinRate, FrameSchedule::MaxRate,
     "a whole number from 1 to 1000", nullptr, Completion::Nothing, AllPrograms, 0, nullptr,
     "show N frames a second instead of 60 (1 to 1000); the\n"
     "polygons move a pixel a frame, so they move faster or slower",
     [](Options& options, const OptionValue& value) {
         // The cast loses nothing: Check has held the number between MinRate and MaxRate, 1 to
         // 1000.
         options.fps = static_cast<int>(value.number);
     }},
    {"--frames", nullptr, "N", ValueCheck::Number, 1, Longest, "a whole number of at least 1",
     nullptr, Completion::Nothing, AllPrograms | Tools, Tools, nullptr,
     "end after N frames (1 or more); with --capture, and in a\n"
     "simulation tool, the number of frames to record",
     [](Options& options, const OptionValue& value) { options.frames = value.number; }},
    {"--show", nullptr, "LIST", ValueCheck::OverlayList, 0, 0, nullptr, nullptr, Completion::Words,
     AllPrograms, 0, nullptr,
     "draw these overlays from the start, comma-separated:\n"
     "circles (the bounding circles), collisions (each pair\n"
     "that collided, for a fifth of a second: the crossing edges\n"
     "or the two circles), ids (the place numbers 1 to 8), hud\n"
     "(a line of figures at the bottom), why (the last\n"
     "collisions in words, at the top)",
     [](Options& options, const OptionValue& value) { options.show = value.bits; }},
    {"--events", nullptr, "FILE", ValueCheck::Text, 0, 0, "a file (- for standard output)", nullptr,
     Completion::Files, AllPrograms | Tools, 0, nullptr,
     "write every collision, with what its test found, what the\n"
     "collisions did to each velocity, and every border bounce to\n"
     "FILE as JSON Lines, one object a line (- for standard\n"
     "output; a file that is there is replaced)",
     [](Options& options, const OptionValue& value) { options.events = value.text; }},
    {"--until", nullptr, "collision[:I-J]", ValueCheck::Until, 0, 0,
     "collision or collision:I-J, I and J two different places from 1 to 8", "collision",
     Completion::Words, AllPrograms | Tools, 0, nullptr,
     "run at full speed to the first collision (collision:I-J:\n"
     "the first of places I and J, 1 to 8, in either order) and\n"
     "pause there; a capture and a simulation tool end there",
     [](Options& options, const OptionValue& value) {
         options.untilCollision = true;
         options.untilFirst = value.first;
         options.untilSecond = value.second;
     }},
    {"--capture", nullptr, "PATH", ValueCheck::Text, 0, 0, "a path", nullptr, Completion::Files,
     LinuxProgram, 0, "--frames",
     "no display: record the frames, counter included, to an\n"
     "animated GIF when PATH ends in .gif (in any case), else as\n"
     "frame-00001.png onward in the folder PATH, which must hold\n"
     "no frame files yet; a GIF keeps every other frame at 60 a\n"
     "second (at most 30 a second: its delays are hundredths)",
     [](Options& options, const OptionValue& value) { options.capture = value.text; }},
    {"--raw", nullptr, "FILE", ValueCheck::Text, 0, 0, "a file", nullptr, Completion::Files, Tools,
     0, nullptr,
     "write every frame's 307200 bytes to FILE, in order (a file\n"
     "that is there is replaced)",
     [](Options& options, const OptionValue& value) { options.raw = value.text; }},
    {"--png", nullptr, "DIR", ValueCheck::Text, 0, 0, "a folder", nullptr, Completion::Folders,
     PngTool, 0, nullptr, "write frame-00001.png onward into DIR, made if missing",
     [](Options& options, const OptionValue& value) { options.png = value.text; }},
    {"--explain", nullptr, nullptr, ValueCheck::None, 0, 0, nullptr, nullptr, Completion::Nothing,
     Tools, 0, nullptr,
     "print each frame's collisions on standard output, a\n"
     "sentence each, after the frame's number: what the test\n"
     "found and what became of the two velocities",
     [](Options& options, const OptionValue&) { options.explain = true; }},
    {"--help", "-h", nullptr, ValueCheck::None, 0, 0, nullptr, nullptr, Completion::Nothing,
     LinuxProgram | WindowsProgram | Tools, 0, nullptr, "this text",
     [](Options& options, const OptionValue&) { options.help = true; }},
    {"--version", nullptr, nullptr, ValueCheck::None, 0, 0, nullptr, nullptr, Completion::Nothing,
     LinuxProgram | WindowsProgram | Tools, 0, nullptr, "the name and version",
     [](Options& options, const OptionValue&) { options.version = true; }},
};
// Taken from the array itself, so a new row is counted without a change here.
const size_t OptionCount = sizeof OptionTable / sizeof OptionTable[0];

namespace {

// The pointer leads into OptionTable itself, not to a copy: ParseOptions subtracts the table's
// start from it to get the row's index. Names are compared whole, so --frame does not stand for
// --frames.
const OptionRow* Find(const std::string& name) {
    for (const OptionRow& row : OptionTable) {
        if (name == row.name || (row.alias != nullptr && name == row.alias)) {
            return &row;
        }
    }
    return nullptr;
}

// "the Linux and Windows programs and the simulation tools": those that
// take an option, for the refusal of an entry that does not.
std::string Takers(unsigned entries) {
    std::string programs;
    // A row that has every program bit is named as a whole: --fps given to a simulation tool is
    // refused with "--fps is for the programs only".
    if ((entries & AllPrograms) == AllPrograms) {
        programs = "the programs";
    } else if ((entries & AllPrograms) != 0) {
        std::vector<const char*> kinds;
        for (auto [bit, kind] : {std::pair<unsigned, const char*>{LinuxProgram, "Linux"},
                                 {WindowsProgram, "Windows"},
                                 {PageProgram, "web page's"}}) {
            if ((entries & bit) != 0) {
                kinds.push_back(kind);
            }
        }
        // Joined as in a sentence: --capture, with one kind, gives "the Linux programs";
        // --windowed, with two, "the Linux and Windows programs".
        programs = "the ";
        for (size_t i = 0; i < kinds.size(); ++i) {
            programs += std::string(i == 0                  ? ""
                                    : i + 1 == kinds.size() ? " and "
                                                            : ", ") +
                        kinds[i];
        }
        programs += " programs";
    }
    // SimTool is tested first, so a row with both tool bits, such as --raw, reads "the simulation
    // tools"; one with PngTool alone, such as --png, gets the longer wording.
    std::string tools = (entries & SimTool) != 0   ? "the simulation tools"
                        : (entries & PngTool) != 0 ? "the simulation tools built with libpng"
                                                   : "";
    return programs + (programs.empty() || tools.empty() ? "" : " and ") + tools;
}

// A whole number from min to max, written in decimal and nothing else.
bool WholeNumber(const std::string& value, long min, long max, long& number) {
    char* end = nullptr;
    // strtol reports a number out of range through errno but never clears it, so a value left by
    // an earlier call would make a good number look bad.
    errno = 0;
    long parsed = std::strtol(value.c_str(), &end, 10);
    // No digits at all, as in an empty text, leave end at the start. Anything after the digits
    // leaves it short of the terminator: 60x is refused, and so is 0x10, where base 10 stops at
    // the x.
    if (errno != 0 || end == value.c_str() || *end != '\0' || parsed < min || parsed > max) {
        return false;
    }
    number = parsed;
    return true;
}

// "collision", or "collision:I-J" for two places I and J from 1 to 8.
bool UntilValue(const std::string& value, int& first, int& second) {
    const std::string word = "collision";
    if (value == word) {
        // Zero is no place number, so the pair 0, 0 marks a request that names no places and
        // cannot be confused with collision:I-J.
        first = second = 0;
        return true;
    }
    // The length is tested first, so the indexes after it stay inside the text. For collision:3-5
    // the word takes 9 characters and the whole 13: the colon is at 9, the digits at 10 and 12,
    // the hyphen at 11.
    if (value.size() != word.size() + 4 || value.compare(0, word.size(), word) != 0 ||
        value[word.size()] != ':' || value[word.size() + 2] != '-') {
        return false;
    }
    char a = value[word.size() + 1];
    char b = value[word.size() + 3];
    if (a < '1' || a > '8' || b < '1' || b > '8' || a == b) {
        return false;
    }
    first = a - '0';
    second = b - '0';
    return true;
}

// words is a list separated by spaces, and a match must end where a word ends: against "sharp
// integer", the value sha agrees for three letters but is followed by r, so it is refused. The
// loop header steps over a word's letters, the first line of the body over the spaces before the
// next.
bool IsWord(const std::string& value, const char* words) {
    size_t length = value.size();
    for (const char* word = words; *word != '\0'; word += std::strcspn(word, " ")) {
        word += std::strspn(word, " ");
        if (length > 0 && std::strncmp(word, value.c_str(), length) == 0 &&
            (word[length] == ' ' || word[length] == '\0')) {
            return true;
        }
    }
    return false;
}

// The value checked as the row says; false, with the reason, for one it
// refuses.
bool Check(const OptionRow& row, OptionValue& value, std::string& error) {
    bool good = true;
    switch (row.check) {
        case ValueCheck::None:
            break;
        case ValueCheck::Text:
            good = !value.text.empty();
            break;
        case ValueCheck::Number:
            good = WholeNumber(value.text, row.min, row.max, value.number);
            break;
        case ValueCheck::Choice:
            good = IsWord(value.text, row.words);
            break;
        case ValueCheck::OverlayList:
            // ParseOverlayList writes its own reason, naming the overlay it did not know, so this
            // case leaves before the general message below. That is why the --show row can have a
            // null needs.
            return ParseOverlayList(value.text, value.bits, error);
        case ValueCheck::Until:
            good = UntilValue(value.text, value.first, value.second);
            break;
    }
    if (!good) {
        // A row with any check but None and OverlayList must have a text in needs, since a null
        // one would be added to the string here. None never fails, so its rows leave needs null.
        error = std::string(row.name) + " needs " + row.needs;
    }
    return good;
}

// "--frames N": an option with the name of its value, as the usage and the
// refusals show it.
std::string WithValue(const OptionRow& row) {
    return row.value != nullptr ? std::string(row.name) + " " + row.value : row.name;
}

}  // namespace

// Reads the names between commas and joins their bits, so a name given twice counts once and the
// order does not matter. overlays is written only when the whole list is good.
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
        // Zero means no name matched, so an overlay's bit must not be zero. An empty name gets
        // here from an empty list, a doubled comma or a trailing one, as in "ids,". The names in
        // the message are written out by hand and must follow OverlayNames.
        if (bit == 0) {
            error = (name.empty() ? std::string("an empty name") : "unknown overlay " + name) +
                    " in --show (circles, collisions, ids, hud, why)";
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

// Arguments are stored as they are read, so after a refusal options may already hold the earlier
// ones. An option given twice keeps its last value, as each store function assigns; a second
// --show replaces the first list instead of adding to it.
bool ParseOptions(unsigned entry, int argc, char** argv, Options& options, std::string& error) {
    // One flag for each table row, under the same index. The checks after the loop need it because
    // a required option or a partner may stand anywhere on the command line.
    std::vector<bool> given(OptionCount, false);
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        OptionValue value;
        // The GNU form --flag=value: the flag keeps its name, the rest is
        // the value.
        size_t equals = flag.find('=');
        // Only the first equals sign divides, so --dir=a=b gives the value a=b. The short form has
        // no attached value: -h=x keeps its whole text and is refused as unknown.
        bool attached = flag.rfind("--", 0) == 0 && equals != std::string::npos;
        if (attached) {
            value.text = flag.substr(equals + 1);
            flag.resize(equals);
        }
        const OptionRow* row = Find(flag);
        if (row == nullptr) {
            error = "unknown option " + flag;
            return false;
        }
        if (!Takes(*row, entry)) {
            error = flag + " is for " + Takers(row->entries) + " only";
            return false;
        }
        // Tests attached, not the text, so that --windowed= is refused even though its value is
        // empty.
        if (row->value == nullptr && attached) {
            error = flag + " takes no value";
            return false;
        }
        if (row->value != nullptr && !attached) {
            if (i + 1 >= argc) {
                error = flag + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like: in --frames --help the second
            // word is the value of --frames, and Check refuses it as no number.
            value.text = argv[++i];
        }
        if (!Check(*row, value, error)) {
            return false;
        }
        row->store(options, value);
        given[static_cast<size_t>(row - OptionTable)] = true;
    }
    // Help and version need no other option, so a tool asked for --help is not told that --frames
    // is missing. A bad argument beside them has already been refused in the loop.
    if (options.help || options.version) {
        return true;
    }
    for (size_t i = 0; i < OptionCount; ++i) {
        const OptionRow& row = OptionTable[i];
        if ((row.required & entry) != 0 && !given[i]) {
            error = WithValue(row) + " is needed";
            return false;
        }
        // --capture without --frames ends here with "--capture needs --frames N". The partner is
        // looked up by name, and one that Find does not know is skipped, so the row's with must
        // match a name in the table.
        const OptionRow* with = row.with != nullptr ? Find(row.with) : nullptr;
        if (given[i] && with != nullptr && !given[static_cast<size_t>(with - OptionTable)]) {
            error = std::string(row.name) + " needs " + WithValue(*with);
            return false;
        }
    }
    return true;
}

// Builds the synopsis, then about, then a described list of the options, then after. about must
// end in a newline of its own, or the first option would continue its last line.
std::string Usage(unsigned entry, const std::string& program, const std::string& about,
                  const std::string& after) {
    constexpr size_t Width = 79;
    std::string usage = "usage: " + program;
    size_t lineStart = 0;
    for (size_t i = 0; i < OptionCount; ++i) {
        const OptionRow& row = OptionTable[i];
        if (!Takes(row, entry)) {
            continue;
        }
        std::string item = WithValue(row);
        if ((row.required & entry) == 0) {
            item = "[" + item + "]";
        }
        // The 1 is the space put before each item. An item that would take the line past 79
        // columns starts a new one.
        if (usage.size() - lineStart + 1 + item.size() > Width) {
            usage += "\n      ";
            // The newline is not part of the line's width, so the line starts at the six spaces
            // that follow it.
            lineStart = usage.size() - 6;
        }
        usage += " " + item;
    }
    usage += "\n" + about;
    constexpr size_t Column = 19;
    for (size_t i = 0; i < OptionCount; ++i) {
        const OptionRow& row = OptionTable[i];
        if (!Takes(row, entry)) {
            continue;
        }
        std::string label = "  " + WithValue(row);
        usage += label;
        // At least one space must remain between label and description. "  --fps N" is 9
        // characters and is padded with 10; "  --scale sharp|integer" is 23, so its description
        // starts on the next line, at the same column.
        if (label.size() + 1 > Column) {
            usage += "\n" + std::string(Column, ' ');
        } else {
            usage += std::string(Column - label.size(), ' ');
        }
        for (const char* line = row.usage; *line != '\0';) {
            size_t length = std::strcspn(line, "\n");
            usage.append(line, length);
            usage += "\n";
            line += length;
            // A newline inside the text means another line follows, which is indented to the
            // column. The text must not end in one, or the next option's label would be pushed to
            // the right by that indent.
            if (*line == '\n') {
                ++line;
                usage += std::string(Column, ' ');
            }
        }
    }
    usage += "  A value may also follow its option after an equals sign, as in --frames=600.\n";
    return usage + after;
}

}  // namespace platform
