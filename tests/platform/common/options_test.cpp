// The platform layer's command line: what it takes and what it refuses.
#include "platform/common/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ParseOptions on the program's name followed by the arguments.
bool Parse(const std::vector<std::string>& arguments, platform::Options& options,
           std::string& error) {
    // The program's name fills argv[0], and the tests' arguments start at argv[1]. An empty
    // argument list therefore still gives a count of 1, as when the program is started without
    // options.
    std::vector<std::string> words = {"polyhit-edges"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers lead into the strings of words, so words must not grow or change once this loop
    // has begun. An empty argument becomes a pointer to an empty string, not a null pointer, which
    // keeps "--capture" followed by "" apart from "--capture" with nothing after it.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    // A null pointer ends the array, as it does for main. It is left out of the count below:
    // {"--frames", "2"} gives a count of 3 and an array of 4 pointers.
    argv.push_back(nullptr);
    // Both words and argv are gone once this returns, so the callers' later checks need options
    // and error to hold text of their own, not pointers into the arguments.
    return platform::ParseOptions(platform::LinuxProgram, static_cast<int>(words.size()),
                                  argv.data(), options, error);
}

// The program's command line with the arguments, for a trace.
std::string CommandLine(const std::vector<std::string>& arguments) {
    // The words are joined by single spaces without quotes, so an empty argument shows only as a
    // space at the end of the line. The name matches the one Parse passes.
    std::string line = "polyhit-edges";
    for (const std::string& word : arguments) {
        line += " " + word;
    }
    return line;
}

// Parses the arguments, which are to be refused with `refusal` (empty:
// accepted); true when they were accepted.
bool ParseRefusing(const std::vector<std::string>& arguments, const std::string& refusal,
                   platform::Options& options) {
    // Starts out empty, so for an accepted command line the comparison with an empty refusal also
    // checks that no message was written.
    std::string error;
    bool accepted = Parse(arguments, options, error);
    // These are EXPECT and not ASSERT checks because GoogleTest's ASSERT macros return without a
    // value, which a function returning bool can't do.
    EXPECT_EQ(error, refusal);
    EXPECT_EQ(accepted, refusal.empty());
    // Both conditions count: when a line that should be refused is accepted, the test has already
    // failed above, and false keeps the caller from comparing options with the filler values of a
    // refusal's row.
    return accepted && refusal.empty();
}

// The rows below fill this by position, so a field added or moved here means changing each row to
// match.
struct OptionsCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold only
    // characters GoogleTest allows there: letters, digits and underscores, no spaces or dashes.
    const char* name;
    std::vector<std::string> arguments;
    // When false, only error is compared; the row's values from windowed to frames are fillers.
    bool accepted;
    bool windowed;
    bool help;
    std::string capture;
    // -1 stands for no --frames given, a value the option itself can't produce because it refuses
    // numbers below 1.
    long frames;
    std::string error;  // for a refusal
};

class ParseOptionsTable : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ParseOptionsTable, AcceptsWhatItKnowsAndNamesWhatItRefuses) {
    const OptionsCase& c = GetParam();
    // Made anew for each row, so the fields that the arguments don't set show their defaults.
    platform::Options options;
    std::string error;
    bool accepted = Parse(c.arguments, options, error);
    // Ends the test on a mismatch, since the checks below depend on which way the parse went; the
    // message shows why a line was refused.
    ASSERT_EQ(accepted, c.accepted) << error;
    if (!accepted) {
        EXPECT_EQ(error, c.error);
        // What a refused parse leaves in options is not checked. In UnknownAfterGood, --windowed
        // comes before the bad word, and the row's false for windowed is not compared.
        return;
    }
    EXPECT_EQ(error, "");
    EXPECT_EQ(options.windowed, c.windowed);
    EXPECT_EQ(options.help, c.help);
    EXPECT_EQ(options.capture, c.capture);
    EXPECT_EQ(options.frames, c.frames);
}

// Shared by the rows where --frames has a value that is no usable count: 0, -4, letters, 12x, a
// number too large for a long, and the empty text of "--frames=". With no word after --frames at
// all, the message is "needs a value" instead.
const std::string FramesNumber = "--frames needs a whole number of at least 1";

// The rows fix how options work together as well as alone. That --capture needs --frames can only
// be judged after the last word, since the two are accepted in either order. An option's value may
// follow "=" or be the next word, and a next word such as a=b is taken whole. For an unknown
// option with a value, the message names only the part before "=": --fast=yes gives "unknown
// option --fast". The function at the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Platform, ParseOptionsTable,
    ::testing::Values(
        OptionsCase{"Nothing", {}, true, false, false, "", -1, ""},
        OptionsCase{"Windowed", {"--windowed"}, true, true, false, "", -1, ""},
        OptionsCase{"Capture",
                    {"--capture", "out.gif", "--frames", "30"},
                    true,
                    false,
                    false,
                    "out.gif",
                    30,
                    ""},
        OptionsCase{"FramesBeforeCapture",
                    {"--frames", "2", "--capture", "shots"},
                    true,
                    false,
                    false,
                    "shots",
                    2,
                    ""},
        OptionsCase{"FramesAlone", {"--frames", "5"}, true, false, false, "", 5, ""},
        OptionsCase{
            "WindowedForSomeFrames", {"--windowed", "--frames", "1"}, true, true, false, "", 1, ""},
        OptionsCase{"Help", {"--help"}, true, false, true, "", -1, ""},
        OptionsCase{"ShortHelp", {"-h"}, true, false, true, "", -1, ""},
        // Help is given even where a run could not start.
        OptionsCase{"HelpOverCapture",
                    {"--capture", "out.gif", "--help"},
                    true,
                    false,
                    true,
                    "out.gif",
                    -1,
                    ""},
        OptionsCase{"FramesWithoutNumber",
                    {"--frames"},
                    false,
                    false,
                    false,
                    "",
                    -1,
                    "--frames needs a value"},
        OptionsCase{"FramesZero", {"--frames", "0"}, false, false, false, "", -1, FramesNumber},
        OptionsCase{
            "FramesNegative", {"--frames", "-4"}, false, false, false, "", -1, FramesNumber},
        OptionsCase{
            "FramesNotANumber", {"--frames", "ten"}, false, false, false, "", -1, FramesNumber},
        OptionsCase{"FramesTrailingLetters",
                    {"--frames", "12x"},
                    false,
                    false,
                    false,
                    "",
                    -1,
                    FramesNumber},
        OptionsCase{"FramesOutOfRange",
                    {"--frames", "99999999999999999999999"},
                    false,
                    false,
                    false,
                    "",
                    -1,
                    FramesNumber},
        OptionsCase{"CaptureWithoutFrames",
                    {"--capture", "out.gif"},
                    false,
                    false,
                    false,
                    "",
                    -1,
                    "--capture needs --frames N"},
        OptionsCase{"CaptureWithoutPath",
                    {"--capture"},
                    false,
                    false,
                    false,
                    "",
                    -1,
                    "--capture needs a value"},
        OptionsCase{"CaptureEmptyPath",
                    {"--capture", "", "--frames", "3"},
                    false,
                    false,
                    false,
                    "",
                    -1,
                    "--capture needs a path"},
        OptionsCase{"CaptureAndFramesWithEquals",
                    {"--capture=out.gif", "--frames=30"},
                    true,
                    false,
                    false,
                    "out.gif",
                    30,
                    ""},
        OptionsCase{"CapturePathHoldingEquals",
                    {"--capture", "a=b", "--frames", "1"},
                    true,
                    false,
                    false,
                    "a=b",
                    1,
                    ""},
        OptionsCase{
            "FramesEqualsNothing", {"--frames="}, false, false, false, "", -1, FramesNumber},
        OptionsCase{"CaptureEqualsNothing",
                    {"--capture=", "--frames", "3"},
                    false,
                    false,
                    false,
                    "",
                    -1,
                    "--capture needs a path"},
        OptionsCase{"WindowedWithAValue",
                    {"--windowed=yes"},
                    false,
                    false,
                    false,
                    "",
                    -1,
                    "--windowed takes no value"},
        OptionsCase{
            "HelpWithAValue", {"--help=1"}, false, false, false, "", -1, "--help takes no value"},
        OptionsCase{"VersionWithAValue",
                    {"--version=2"},
                    false,
                    false,
                    false,
                    "",
                    -1,
                    "--version takes no value"},
        OptionsCase{"UnknownWithAValue",
                    {"--fast=yes"},
                    false,
                    false,
                    false,
                    "",
                    -1,
                    "unknown option --fast"},
        OptionsCase{"Unknown", {"--fast"}, false, false, false, "", -1, "unknown option --fast"},
        OptionsCase{"UnknownAfterGood",
                    {"--windowed", "extra"},
                    false,
                    false,
                    false,
                    "",
                    -1,
                    "unknown option extra"}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

// --dir, --fps and --scale: the folder as given, the rate's range, the
// scale's two names (sharp by default), and their errors.
TEST(ParseOptions, DirFpsAndScale) {
    // Rows may leave out the last field, scale, which then expects Sharp; only the rows that set
    // --scale to a good name spell it out.
    struct Case {
        std::vector<std::string> arguments;
        std::string dir;                                 // when accepted
        // 60 is what a line without --fps gives. The 0 in refused rows is a filler and is not
        // compared.
        int fps;                                         // when accepted
        std::string error;                               // empty: accepted
        platform::Scale scale = platform::Scale::Sharp;  // when accepted
    };
    // Both ends are in range: the rows accept 1 and 1000 and refuse 0 and 1001. A fraction, a
    // negative or an overlong number gets this same message.
    const std::string FpsRange = "--fps needs a whole number from 1 to 1000";
    const std::string ScaleNames = "--scale needs sharp or integer";
    // With "=", the value starts after the first one, so --dir=a=b gives the folder a=b. The
    // folder's blank and trailing slash are kept. When --scale is given twice, the last one
    // counts.
    const Case cases[] = {
        {{}, "", 60, ""},
        {{"--dir", "/usr/share/polyhit"}, "/usr/share/polyhit", 60, ""},
        {{"--dir", "my polygons/", "--capture", "x.gif", "--frames", "2"}, "my polygons/", 60, ""},
        {{"--fps", "1"}, "", 1, ""},
        {{"--fps", "1000", "--dir", "d"}, "d", 1000, ""},
        {{"--dir=/usr/share/polyhit", "--fps=10"}, "/usr/share/polyhit", 10, ""},
        {{"--dir=a=b"}, "a=b", 60, ""},
        {{"--dir="}, "", 0, "--dir needs a folder"},
        {{"--fps="}, "", 0, FpsRange},
        {{"--fps=0"}, "", 0, FpsRange},
        {{"--dir"}, "", 0, "--dir needs a value"},
        {{"--dir", ""}, "", 0, "--dir needs a folder"},
        {{"--fps"}, "", 0, "--fps needs a value"},
        {{"--fps", "0"}, "", 0, FpsRange},
        {{"--fps", "1001"}, "", 0, FpsRange},
        {{"--fps", "-30"}, "", 0, FpsRange},
        {{"--fps", "30.5"}, "", 0, FpsRange},
        {{"--fps", "99999999999999999999"}, "", 0, FpsRange},
        {{"--scale", "integer"}, "", 60, "", platform::Scale::Integer},
        {{"--scale=integer", "--fps", "30"}, "", 30, "", platform::Scale::Integer},
        {{"--scale", "integer", "--scale", "sharp"}, "", 60, "", platform::Scale::Sharp},
        {{"--scale"}, "", 0, "--scale needs a value"},
        {{"--scale", ""}, "", 0, ScaleNames},
        {{"--scale", "Integer"}, "", 0, ScaleNames},
        {{"--scale", "2"}, "", 0, ScaleNames},
    };
    for (const Case& c : cases) {
        // The rows have no names, so a failure is told apart by its command line.
        SCOPED_TRACE(CommandLine(c.arguments));
        platform::Options options;
        if (ParseRefusing(c.arguments, c.error, options)) {
            EXPECT_EQ(options.dir, c.dir);
            EXPECT_EQ(options.fps, c.fps);
            EXPECT_EQ(options.scale, c.scale);
        }
    }
}

// --show: the overlays named, in any order and repeated, as bits; a name
// it does not know, or none between commas, is refused.
TEST(ParseOptions, Show) {
    struct Case {
        std::vector<std::string> arguments;
        unsigned show;      // when accepted
        std::string error;  // empty: accepted
    };
    // The common end of both messages, put after either "unknown overlay" with the name as typed
    // or "an empty name".
    const std::string Names = " in --show (circles, collisions, ids, hud, why)";
    // Four different names give 15, four bits set, and ids twice gives the same as once, so the
    // bits are combined by or, not added. The text is split at commas: "ids," leaves an empty
    // piece after the comma, and "" is a single empty piece.
    const Case cases[] = {
        {{}, 0, ""},
        {{"--show", "circles"}, OverlayCircles, ""},
        {{"--show", "hud,ids,collisions,circles"}, 15, ""},
        {{"--show=ids,ids"}, OverlayIds, ""},
        {{"--show", "bogus"}, 0, "unknown overlay bogus" + Names},
        {{"--show", "Circles"}, 0, "unknown overlay Circles" + Names},
        {{"--show", "ids,"}, 0, "an empty name" + Names},
        {{"--show", ""}, 0, "an empty name" + Names},
        {{"--show"}, 0, "--show needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CommandLine(c.arguments));
        platform::Options options;
        if (ParseRefusing(c.arguments, c.error, options)) {
            EXPECT_EQ(options.show, c.show);
        }
    }
}

// --until: any collision, or one pair of two different places 1 to 8 in
// either order; anything else is refused in the one line.
TEST(ParseOptions, Until) {
    // Where until is true, first and second both 0 mean a collision of any pair; places start at
    // 1, so 0 can't be mistaken for one.
    struct Case {
        std::vector<std::string> arguments;
        bool until;  // when accepted
        int first;
        int second;
        std::string error;  // empty: accepted
    };
    const std::string Refused =
        "--until needs collision or collision:I-J, I and J two different places from 1 to 8";
    // The pair is kept in the order typed, not sorted: 8-1 gives first 8 and second 1. Places 0
    // and 9 lie just outside the range, 4-4 names one place twice, and 12 lacks the dash.
    const Case cases[] = {
        {{}, false, 0, 0, ""},
        {{"--until", "collision"}, true, 0, 0, ""},
        {{"--until=collision:2-7"}, true, 2, 7, ""},
        {{"--until", "collision:8-1"}, true, 8, 1, ""},
        {{"--until", "collision:9-1"}, false, 0, 0, Refused},
        {{"--until", "collision:0-1"}, false, 0, 0, Refused},
        {{"--until", "collision:4-4"}, false, 0, 0, Refused},
        {{"--until", "collision:12"}, false, 0, 0, Refused},
        {{"--until", "collision:"}, false, 0, 0, Refused},
        {{"--until", "Collision"}, false, 0, 0, Refused},
        {{"--until", "foo"}, false, 0, 0, Refused},
        {{"--until"}, false, 0, 0, "--until needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CommandLine(c.arguments));
        platform::Options options;
        if (ParseRefusing(c.arguments, c.error, options)) {
            EXPECT_EQ(options.untilCollision, c.until);
            EXPECT_EQ(options.untilFirst, c.first);
            EXPECT_EQ(options.untilSecond, c.second);
        }
    }
}

TEST(Usage, NamesTheProgramAndEveryOptionAndKey) {
    // A different name from the one Parse uses, so the text must take it from the argument.
    std::string usage = platform::Usage("polyhit-circles");
    // Searching backward from position 0 can match only at the very start, so this checks that the
    // text begins with these words.
    EXPECT_EQ(usage.rfind("usage: polyhit-circles ", 0), 0u);
    // These are plain pieces of text, and spacing counts. The key N has two spaces on each side so
    // that the N of "--frames N" or "--fps N", with one space before it, can't pass for it.
    for (const char* option :
         {"--windowed", "--capture PATH", "--frames N", "--help", "--dir DIR", "--fps N",
          "--scale sharp|integer", "--version", "--until collision[:I-J]", "Escape", "Space",
          "Right or .", "  N  ", "Alt+Enter or F11"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace
