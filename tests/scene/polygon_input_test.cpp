// The two reads of a polygon file: the vertex count and the coordinates,
// where each number ends, what it is worth and what it leaves for the next.
#include "scene/polygon_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "tests/support/failing_buffer.h"

namespace {

using namespace std::string_literals;

// What a target holds before a read, to see whether the read stored.
constexpr int32_t CountBefore = -77;
constexpr float CoordinateBefore = -77.25f;

constexpr double FloatMax = 3.4028234663852886e38;
constexpr double FloatMinNormal = 1.1754943508222875e-38;

// The text with control and high bytes spelled out, for failure messages.
std::string Shown(const std::string& text) {
    std::string shown;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            shown += static_cast<char>(c);
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            shown += code;
        }
    }
    return "\"" + shown + "\"";
}

uint32_t Bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The next coordinate read from input must match a first read over rest:
// the same value (sign of zero included), the same failure, the same end.
void ExpectNextReadSeesOnly(PolygonInput& input, const std::string& rest) {
    std::istringstream restStream(rest);
    PolygonInput fresh(restStream);
    float fromInput = CoordinateBefore;
    float fromRest = CoordinateBefore;
    input.ReadCoordinate(fromInput);
    fresh.ReadCoordinate(fromRest);
    EXPECT_EQ(Bits(fromInput), Bits(fromRest)) << fromInput << " vs " << fromRest;
    EXPECT_EQ(input.failed, fresh.failed);
    EXPECT_EQ(input.atEnd, fresh.atEnd);
}

struct CountCase {
    std::string text;
    int32_t value;  // CountBefore when the read stores nothing
    bool failed;
    std::string rest;  // what the next read sees; unused when failed
};

TEST(PolygonInputCount, ReadsValueAndLeavesTheRest) {
    const std::vector<CountCase> cases = {
        {"8", 8, false, ""},
        {"+8", 8, false, ""},
        {"-12", -12, false, ""},
        {"010", 8, false, ""},
        {"0x8", 8, false, ""},
        {"0X8", 8, false, ""},
        {"0x1A", 26, false, ""},
        {"0x1a", 26, false, ""},
        {"-0x10", -16, false, ""},
        {"0", 0, false, ""},
        {"08", 0, false, "8"},
        {"019", 1, false, "9"},
        {"0x1g", 1, false, "g"},
        {"10-20", 10, false, "-20"},
        {"1.5", 1, false, ".5"},
        {"99abc", 99, false, "abc"},
        {" \t\n\v\f\r7 9", 7, false, " 9"},
        // At most 15 characters, sign and prefix included.
        {"123456789012345", INT32_MAX, false, ""},
        {"1234567890123456", INT32_MAX, false, "6"},
        {"000000000000017", 15, false, ""},
        {"0000000000000017", 1, false, "7"},
        {"-00000000000001", -1, false, ""},
        {"-000000000000012", -1, false, "2"},
        {"0x0000000000001", 1, false, ""},
        {"0x00000000000012", 1, false, "2"},
        // Saturation to the 32-bit range.
        {"2147483647", INT32_MAX, false, ""},
        {"2147483648", INT32_MAX, false, ""},
        {"-2147483648", INT32_MIN, false, ""},
        {"-2147483649", INT32_MIN, false, ""},
        {"0xFFFFFFFF", INT32_MAX, false, ""},
        {"-0x80000001", INT32_MIN, false, ""},
        // The byte 0x1A ends the data; NUL is an ordinary non-number byte.
        {"7\x1A"
         "8",
         7, false, ""},
        {"7\0"s
         "8",
         7, false,
         "\0"s
         "8"},
        // No digit where one is needed: the count becomes 0.
        {"x", 0, true, ""},
        {"-", 0, true, ""},
        {"+-5", 0, true, ""},
        {"0x", 0, true, ""},
        {"0xg", 0, true, ""},
        {".5", 0, true, ""},
        {"\0"s
         "7",
         0, true, ""},
        {"\xff", 0, true, ""},
        // The data ends before the number: the count keeps its value.
        {"", CountBefore, true, ""},
        {" \t\r\n", CountBefore, true, ""},
        {"\x1A"
         "7",
         CountBefore, true, ""},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(Shown(c.text));
        std::istringstream stream(c.text);
        PolygonInput input(stream);
        int32_t count = CountBefore;
        input.ReadCount(count);
        EXPECT_EQ(count, c.value);
        EXPECT_EQ(input.failed, c.failed);
        if (!c.failed) {
            ExpectNextReadSeesOnly(input, c.rest);
        }
    }
}

struct CoordinateCase {
    std::string text;
    double value;  // CoordinateBefore when the read stores nothing
    bool failed;
    std::string rest;  // what the next read sees; unused when failed
};

const std::vector<CoordinateCase>& CoordinateCases() {
    static const std::vector<CoordinateCase> cases = {
        {"100", 100, false, ""},
        {"1e2", 100, false, ""},
        {"1E2", 100, false, ""},
        {"1e+2", 100, false, ""},
        {"1000e-1", 100, false, ""},
        {"100.", 100, false, ""},
        {"+100", 100, false, ""},
        {"-.5", -0.5, false, ""},
        {".5", 0.5, false, ""},
        {"0.1", 0.100000001490116119384765625, false, ""},
        {"-0", -0.0, false, ""},
        {"0e999", 0, false, ""},
        // Converted to double first, then to single precision: this lies
        // just above halfway between two floats but its double is halfway.
        {"1.00000005960464478", 1.0, false, ""},
        // Clamped to the finite normal single-precision range.
        {"1e39", FloatMax, false, ""},
        {"-1e39", -FloatMax, false, ""},
        {"3.4028235e38", FloatMax, false, ""},
        {"1e400", FloatMax, false, ""},
        {"-1e400", -FloatMax, false, ""},
        {"1e-40", FloatMinNormal, false, ""},
        {"-1e-40", -FloatMinNormal, false, ""},
        {"1e-310", FloatMinNormal, false, ""},
        {"1e-400", FloatMinNormal, false, ""},
        {"-1e-400", -FloatMinNormal, false, ""},
        // A malformed exponent is not part of the number.
        {"1e", 1, false, "e"},
        {"1E", 1, false, "E"},
        {"1e+", 1, false, "e+"},
        {"1e-x", 1, false, "e-x"},
        {"1.5ex", 1.5, false, "ex"},
        {"2e+-3", 2, false, "e+-3"},
        {"1e5e5", 100000, false, "e5"},
        // A number ends where its form ends.
        {"1.5.5", 1.5, false, ".5"},
        {"10-20", 10, false, "-20"},
        {"12+3", 12, false, "+3"},
        {"7,5", 7, false, ",5"},
        {" \t\n\v\f\r5 6", 5, false, " 6"},
        {"5\x1A"
         "6",
         5, false, ""},
        {"5\0"s
         "6",
         5, false,
         "\0"s
         "6"},
        // Up to 19 characters is a number.
        {"1234567890123456789", 1.2345679395506094e18, false, ""},
        {"0.00000000000000001", 9.99999983775159e-18, false, ""},
        {"12345678901234567e5", 1.2345678252014e21, false, ""},
        {"-123456789012345678", -1.234567905190871e17, false, ""},
        {"1234567890123456789e", 1.2345679395506094e18, false, "e"},
        // Reaching 20 characters fails and stores nothing.
        {"12345678901234567890", CoordinateBefore, true, ""},
        {"-1234567890123456789", CoordinateBefore, true, ""},
        {"1234567890123456789.", CoordinateBefore, true, ""},
        {"123456789012345678e5", CoordinateBefore, true, ""},
        {"1234567890123456789e5", CoordinateBefore, true, ""},
        {"00000000000000000000000001", CoordinateBefore, true, ""},
        // Characters but no digit: the coordinate becomes 0.
        {"-", 0, true, ""},
        {"+", 0, true, ""},
        {".", 0, true, ""},
        {"-.", 0, true, ""},
        {".e5", 0, true, ""},
        {"+e5", 0, true, ""},
        // Nothing that can begin a number: the coordinate keeps its value.
        {"e5", CoordinateBefore, true, ""},
        {"x", CoordinateBefore, true, ""},
        {"\0"s
         "5",
         CoordinateBefore, true, ""},
        {"", CoordinateBefore, true, ""},
        {"\r\n ", CoordinateBefore, true, ""},
        {"\x1A"
         "5",
         CoordinateBefore, true, ""},
    };
    return cases;
}

TEST(PolygonInputCoordinate, ReadsValueAndLeavesTheRest) {
    for (const CoordinateCase& c : CoordinateCases()) {
        SCOPED_TRACE(Shown(c.text));
        std::istringstream stream(c.text);
        PolygonInput input(stream);
        float coordinate = CoordinateBefore;
        input.ReadCoordinate(coordinate);
        EXPECT_EQ(static_cast<double>(coordinate), c.value);
        EXPECT_EQ(std::signbit(coordinate), std::signbit(c.value));
        EXPECT_EQ(input.failed, c.failed);
        if (!c.failed) {
            ExpectNextReadSeesOnly(input, c.rest);
        }
    }
}

TEST(PolygonInput, ReadsAFileAsOneSequenceOfNumbers) {
    std::istringstream stream("3\r\n10.5 -20\n\t30 4e1\n");
    PolygonInput input(stream);
    int32_t count = 0;
    input.ReadCount(count);
    EXPECT_EQ(count, 3);
    std::vector<float> read;
    for (int i = 0; i < 4; ++i) {
        float value = CoordinateBefore;
        input.ReadCoordinate(value);
        read.push_back(value);
    }
    EXPECT_EQ(read, (std::vector<float>{10.5f, -20.0f, 30.0f, 40.0f}));
    EXPECT_FALSE(input.failed);

    float after = CoordinateBefore;
    input.ReadCoordinate(after);
    EXPECT_TRUE(input.failed);
    EXPECT_TRUE(input.atEnd);
    EXPECT_EQ(after, CoordinateBefore);
}

// Once a read fails, nothing is read again: neither read stores anything,
// not even the 0 a count gets from a bad token.
TEST(PolygonInput, AfterAFailureEveryReadLeavesItsTarget) {
    const std::vector<std::string> failing = {"x 5 6", "- 5 6", "", "12345678901234567890 5"};
    for (const std::string& text : failing) {
        SCOPED_TRACE(Shown(text));
        std::istringstream stream(text);
        PolygonInput input(stream);
        float first = CoordinateBefore;
        input.ReadCoordinate(first);
        ASSERT_TRUE(input.failed);

        float coordinate = CoordinateBefore;
        input.ReadCoordinate(coordinate);
        EXPECT_EQ(coordinate, CoordinateBefore);
        int32_t count = CountBefore;
        input.ReadCount(count);
        EXPECT_EQ(count, CountBefore);
        EXPECT_TRUE(input.failed);
    }
}

// The end of the data and a bad token both fail, but only one is the end.
TEST(PolygonInput, TellsTheEndOfTheDataFromABadToken) {
    struct Case {
        std::string text;
        bool atEnd;
    };
    const std::vector<Case> cases = {
        {"", true},
        {"  \n", true},
        {"\x1A"
         "5",
         true},
        {"x", false},
        {"-", false},
        {"\0"s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.text));
        std::istringstream forCount(c.text);
        PolygonInput countInput(forCount);
        int32_t count = CountBefore;
        countInput.ReadCount(count);
        EXPECT_TRUE(countInput.failed);
        EXPECT_EQ(countInput.atEnd, c.atEnd);

        std::istringstream forCoordinate(c.text);
        PolygonInput coordinateInput(forCoordinate);
        float coordinate = CoordinateBefore;
        coordinateInput.ReadCoordinate(coordinate);
        EXPECT_TRUE(coordinateInput.failed);
        EXPECT_EQ(coordinateInput.atEnd, c.atEnd);
        EXPECT_EQ(coordinateInput.systemError, 0);
    }
}

TEST(PolygonInput, AnUnopenedInputReadsNothing) {
    PolygonInput input = PolygonInput::Unopened(ENOENT);
    EXPECT_TRUE(input.failed);
    EXPECT_EQ(input.systemError, ENOENT);
    EXPECT_EQ(input.refusal, PolygonRefusal::CannotOpen);
    int32_t count = CountBefore;
    input.ReadCount(count);
    float coordinate = CoordinateBefore;
    input.ReadCoordinate(coordinate);
    EXPECT_EQ(count, CountBefore);
    EXPECT_EQ(coordinate, CoordinateBefore);
}

TEST(PolygonInput, KeepsTheErrorOfAFailedRead) {
    FailingBuffer buffer("12 ");
    std::istream stream(&buffer);
    PolygonInput input(stream);
    int32_t count = 0;
    input.ReadCount(count);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(input.systemError, 0);

    float coordinate = CoordinateBefore;
    input.ReadCoordinate(coordinate);
    EXPECT_TRUE(input.failed);
    EXPECT_EQ(coordinate, CoordinateBefore);
    EXPECT_EQ(input.systemError, EIO);
}

// A stream buffer that holds one character at a time, as an unbuffered
// source does.
class TrickleBuffer : public std::streambuf {
  public:
    explicit TrickleBuffer(std::string text) : text_(std::move(text)) {}

  protected:
    int_type underflow() override {
        if (next_ >= text_.size()) {
            return traits_type::eof();
        }
        char* at = &text_[next_++];
        setg(at, at, at + 1);
        return traits_type::to_int_type(*at);
    }

  private:
    std::string text_;
    size_t next_ = 0;
};

struct ReadResult {
    uint32_t bits;
    bool failed;
    bool atEnd;
    bool operator==(const ReadResult& o) const {
        return bits == o.bits && failed == o.failed && atEnd == o.atEnd;
    }
};

std::ostream& operator<<(std::ostream& out, const ReadResult& r) {
    return out << std::hex << r.bits << std::dec << (r.failed ? " failed" : "")
               << (r.atEnd ? " at end" : "");
}

// Coordinates read until one fails, each with the state it left.
std::vector<ReadResult> ReadAll(std::istream& stream) {
    PolygonInput input(stream);
    std::vector<ReadResult> results;
    while (!input.failed) {
        float value = CoordinateBefore;
        input.ReadCoordinate(value);
        results.push_back({Bits(value), input.failed, input.atEnd});
    }
    return results;
}

// The input takes the stream's data in pieces: a number, the look ahead of
// an exponent and the 0x1A that ends the data read the same wherever a
// piece ends, and from a source that gives one character at a time.
TEST(PolygonInput, ReadsTheSameWhereverTheDataIsCut) {
    const std::vector<std::string> texts = {"1e5 2",
                                            "1e+5 2",
                                            "1e 5",
                                            "1e+ 5",
                                            "-2.5e-3",
                                            "7.",
                                            "1\x1A 2",
                                            "1e\x1A"
                                            "5",
                                            "1e+\x1A"
                                            "5",
                                            "9"};
    for (const std::string& text : texts) {
        std::istringstream alone(text);
        const std::vector<ReadResult> expected = ReadAll(alone);
        for (size_t pad = 4085; pad <= 4100; ++pad) {
            SCOPED_TRACE(Shown(text) + " after " + std::to_string(pad) + " spaces");
            std::string padded = std::string(pad, ' ') + text;
            std::istringstream whole(padded);
            EXPECT_EQ(ReadAll(whole), expected);
        }
        SCOPED_TRACE(Shown(text) + " a character at a time");
        TrickleBuffer trickle(text);
        std::istream trickling(&trickle);
        EXPECT_EQ(ReadAll(trickling), expected);
    }
}

// Where a read fails on a character that begins no number, for a refusal
// or warning to name: the byte, its place in the file and its line, each
// from 1, the same past the first chunk of 4096 and from a stream giving a
// character at a time; nothing at the data's end. The reads are a count
// and then coordinates until one fails.
TEST(PolygonInput, NotesWhereAReadStoppedOnACharacter) {
    struct Case {
        const char* what;
        std::string text;
        int byte;  // PolygonInput::NoStop for none
        int64_t offset;
        int64_t line;
    };
    const int None = PolygonInput::NoStop;
    const std::vector<Case> cases = {
        {"a comma after an x", "3 1,2", ',', 4, 1},
        {"a comma for the count", ",3 1 2", ',', 1, 1},
        {"a comma after a sign", "3 1 -,2", ',', 6, 1},
        {"a comma on the fourth line", "3\r\n1 2\n\n3,4", ',', 10, 4},
        {"UTF-16 little-endian with no mark", "3\0 \0001\0"s, 0, 2, 1},
        {"UTF-16 big-endian with no mark", "\0003\0 "s, 0, 1, 1},
        {"another character", "2 1 2 x", 'x', 7, 1},
        {"past the first chunk", "2" + std::string(5000, '\n') + "1 ,", ',', 5004, 5001},
        {"the data's end", "2 1 2 3", None, 0, 0},
        {"a sign at the data's end", "2 1 2 -", None, 0, 0},
        {"the text end byte", "2 1 2\x1A,", None, 0, 0},
        {"a number too long", "2 " + std::string(25, '7') + ",", None, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream whole(c.text);
        TrickleBuffer trickle(c.text);
        std::istream trickling(&trickle);
        for (std::istream* stream : {static_cast<std::istream*>(&whole), &trickling}) {
            PolygonInput input(*stream);
            int32_t count = 0;
            input.ReadCount(count);
            float coordinate = 0;
            for (int i = 0; i < 8 && !input.failed; ++i) {
                input.ReadCoordinate(coordinate);
            }
            EXPECT_TRUE(input.failed);
            EXPECT_EQ(input.stopByte, c.byte);
            if (c.byte != None) {
                EXPECT_EQ(input.stopOffset, c.offset);
                EXPECT_EQ(input.stopLine, c.line);
            }
        }
    }
}

// The start of the file: a UTF-8 byte order mark is passed over only
// there, a UTF-16 one fails the first read; and the count's text as a
// refusal names it, digits past the 15th included. Each read the same from
// a whole buffer and from one that gives a character at a time (the
// count's text outlives the chunk it was read from).
TEST(PolygonInput, PassesAUtf8MarkAndKeepsTheCountAsWritten) {
    struct Case {
        std::string text;
        int32_t count;
        bool failed;
        bool utf16;
        std::string countText;  // when the read gave a count
    };
    const std::vector<Case> cases = {
        {"\xEF\xBB\xBF"
         "8 1",
         8, false, false, "8"},
        {"\xEF\xBB\xBF", CountBefore, true, false, ""},
        {"\xEF\xBB\xBF\x1A"
         "8",
         CountBefore, true, false, ""},
        {"\xEF\xBB"
         "8",
         0, true, false, ""},
        {" \xEF\xBB\xBF"
         "8",
         0, true, false, ""},
        {"\xFF\xFE"
         "8\0"s,
         CountBefore, true, true, ""},
        {"\xFE\xFF\0"
         "8"s,
         CountBefore, true, true, ""},
        {"\xFF"
         "8",
         0, true, false, ""},
        {"0x186A1", 100001, false, false, "0x186A1"},
        {"-00012 1", -10, false, false, "-00012"},
        {"1234567890123456 7", INT32_MAX, false, false, "1234567890123456"},
        {"0000000000000017", 1, false, false, "0000000000000017"},
        {"0x00000000000012g", 1, false, false, "0x00000000000012"},
        {std::string(40, '9'), INT32_MAX, false, false, std::string(32, '9') + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.text));
        std::istringstream whole(c.text);
        TrickleBuffer trickle(c.text);
        std::istream trickling(&trickle);
        for (std::istream* stream : {static_cast<std::istream*>(&whole), &trickling}) {
            PolygonInput input(*stream);
            int32_t count = CountBefore;
            input.ReadCount(count);
            EXPECT_EQ(count, c.count);
            EXPECT_EQ(input.failed, c.failed);
            EXPECT_EQ(input.utf16, c.utf16);
            if (!c.failed) {
                EXPECT_EQ(std::string(input.countText), c.countText);
            }
        }
    }
    // The mark is passed over before a coordinate too, when that is the
    // first read.
    std::istringstream marked(
        "\xEF\xBB\xBF"
        "2.5");
    PolygonInput input(marked);
    float x = CoordinateBefore;
    input.ReadCoordinate(x);
    EXPECT_FALSE(input.failed);
    EXPECT_EQ(x, 2.5f);
}

// A coordinate with enough data after it is scanned straight from the
// input's chunk, one with little after it through the look-ahead that
// refills: every case of the table, followed by more data, reads the same
// both ways.
TEST(PolygonInput, ReadsTheSameFromTheChunkAsThroughTheLookAhead) {
    for (const CoordinateCase& c : CoordinateCases()) {
        for (const std::string& after : {std::string(30, ' ') + "8", std::string(30, '5')}) {
            std::string text = c.text + after;
            SCOPED_TRACE(Shown(text));
            std::istringstream whole(text);
            TrickleBuffer trickle(text);
            std::istream trickling(&trickle);
            EXPECT_EQ(ReadAll(whole), ReadAll(trickling));
        }
    }
}

#if POLYHIT_HAVE_FROM_CHARS_DOUBLE
// A toolchain with no std::from_chars for double reads coordinates with
// strtod, and texts of few digits take one IEEE operation: on the same text
// all must give the same double and the same coordinate, at halfway
// points, range ends and subnormals as anywhere.
TEST(PolygonInputCoordinate, EveryWayOfReadingGivesWhatFromCharsGives) {
    std::vector<std::string> texts = {
        "0",
        "0.",
        ".0",
        "00000.000",
        "0e999",
        "0e-999",
        "1",
        "100",
        "0.1",
        "1.5",
        "5.",
        ".5",
        // Halfway between two doubles, and just either side of it.
        "9007199254740993",
        "9007199254740992.5",
        "9007199254740993.0001",
        "1.00000005960464478",
        "1.0000000596046448",
        "0.30000000000000004",
        // The ends of the double and single-precision ranges.
        "1.7976931348623157e308",
        "1.7976931348623159e308",
        "1e308",
        "1e309",
        "1e400",
        "2.2250738585072014e-308",
        "2.225073858507201e-308",
        "4.9e-324",
        "2.5e-324",
        "2.4e-324",
        "1e-320",
        "1e-400",
        "3.4028235e38",
        "3.4028236e38",
        "1.1754943e-38",
        "1.4e-45",
        "7e-46",
        "1e-40",
        "99999999999999999e0",
        "1e-99999999999999",
        "1e99999999999999",
        "0.00000000000000001",
        "12345678901234567e5",
    };
    // And many more, made the same way on every run: up to 19 characters
    // of digits with at most one point and an optional signed exponent.
    uint64_t state = 0x9E3779B97F4A7C15u;
    auto next = [&state](uint64_t range) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return (state >> 33) % range;
    };
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        size_t digits = 1 + next(17);
        size_t point = next(digits + 4);  // past the end: no point
        for (size_t d = 0; d < digits; ++d) {
            if (d == point) {
                text += '.';
            }
            text += static_cast<char>('0' + next(10));
        }
        if (next(2) == 0 && text.size() + 2 < 19) {
            text += next(2) == 0 ? "e" : "e-";
            size_t room = std::min<size_t>(3, 19 - text.size());
            text += std::to_string(next(room == 3 ? 400 : room == 2 ? 100 : 10));
        }
        texts.push_back(text);
    }
    size_t quickOnes = 0;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const char* begin = text.data();
        const char* end = begin + text.size();
        DecimalValue byStrtod = DecimalByStrtod(begin, end);
        DecimalValue byFromChars = DecimalByFromChars(begin, end);
        bool normal = !byStrtod.outOfRange && !byFromChars.outOfRange;
        if (normal) {
            uint64_t a = 0;
            uint64_t b = 0;
            std::memcpy(&a, &byStrtod.value, sizeof a);
            std::memcpy(&b, &byFromChars.value, sizeof b);
            ASSERT_EQ(a, b);
        }
        double quick = 0;
        if (DecimalInOneOperation(begin, end, quick)) {
            ++quickOnes;
            ASSERT_FALSE(byFromChars.outOfRange);
            uint64_t a = 0;
            uint64_t b = 0;
            std::memcpy(&a, &quick, sizeof a);
            std::memcpy(&b, &byFromChars.value, sizeof b);
            ASSERT_EQ(a, b) << "one operation gives " << quick;
        }
        int length = static_cast<int>(text.size());
        float viaStrtod = CoordinateValueBy(DecimalByStrtod, text.data(), length);
        float viaFromChars = CoordinateValueBy(DecimalByFromChars, text.data(), length);
        float asRead = CoordinateValue(text.data(), length);
        ASSERT_EQ(Bits(viaStrtod), Bits(viaFromChars));
        ASSERT_EQ(Bits(asRead), Bits(viaFromChars));
    }
    // The texts reach the one-operation path often, and leave it too.
    EXPECT_GT(quickOnes, texts.size() / 4);
    EXPECT_LT(quickOnes, texts.size());
}
#endif

}  // namespace
