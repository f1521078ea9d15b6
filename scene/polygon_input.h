// PolygonInput: the text input a polygon is read from, with the two reads
// the polygon file needs and a failed flag.
//
// The file is a vertex count and then x y pairs, separated by whitespace.
// A byte 0x1A ends the data, as text mode does. A number ends at the first
// character that cannot continue it, which stays for the next read:
//  - the count: optional sign, then hex after 0x/0X, octal after a leading
//    0, decimal otherwise; at most 15 characters, saturated to 32 bits;
//  - a coordinate: optional sign, digits with at most one point, an
//    optional exponent (a malformed one is not part of the number); at most
//    19 characters; stored in single precision, clamped to the finite
//    normal range.
// A UTF-8 byte order mark at the very start is passed over; a UTF-16 one
// fails the first read (the file is text of another kind).
// Once a read fails, every later read leaves its target unchanged.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#if __has_include(<version>)
#include <version>
#endif

// Whether the standard library reads a double with std::from_chars (the
// libc++ of some toolchains, such as emscripten's, has it for integers
// only).
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define POLYHIT_HAVE_FROM_CHARS_DOUBLE 1
#else
#define POLYHIT_HAVE_FROM_CHARS_DOUBLE 0
#endif

// Why a file gives no polygon.
enum class PolygonRefusal {
    None,
    CannotOpen,
    CannotRead,
    NoCount,
    CountNotANumber,
    CountBelowOne,
    CountAboveLimit,
    NoFirstVertex,
    WrittenInUtf16,
};

constexpr int32_t MaxVertexCount = 100000;

class PolygonInput {
  public:
    // An input over an open stream, positioned at the file's start.
    explicit PolygonInput(std::istream& stream);
    // An input that failed to open; systemError is the errno of the open.
    static PolygonInput Unopened(int systemError);

    void ReadCount(int32_t& target);
    void ReadCoordinate(float& target);

    bool failed;
    // The last failed read found the end of the data (not a bad token).
    bool atEnd;
    // errno of a failed open or read, 0 if none.
    int systemError;
    // Set by the polygon constructor when it can build no polygon.
    PolygonRefusal refusal;
    int32_t refusedCount;
    // The file begins with a UTF-16 byte order mark.
    bool utf16;
    // The count's text as the file has it, for a refusal to name: the
    // countTaken characters ReadCount took, and after 15 of them the digits
    // that would continue it (looked at, not taken), up to CountTextRoom
    // characters in all, then "...".
    static constexpr int CountTextRoom = 32;
    char countText[CountTextRoom + 4];
    int countTaken;
    // The count's value was cut to 32 bits.
    bool countSaturated;
    // The coordinates the reads gave a value (a sign or a point alone
    // gives 0): fewer than twice the count, and the polygon's last
    // vertices repeat what was read last.
    int32_t coordinatesTaken;
    // Where a read failed on a character that begins no number, rather
    // than at the data's end: the byte (0 to 255), or NoStop; its place in
    // the file and its line, both from 1.
    static constexpr int NoStop = -1;
    int stopByte;
    int64_t stopOffset;
    int64_t stopLine;

  private:
    PolygonInput();
    // The character `ahead` places past the next unread one (0: that one
    // itself), or EndOfData at the data's end (a byte 0x1A ends it too) or
    // after a failed read, which sets systemError. Callers look only past
    // characters already seen not to end the data, so only the character
    // itself needs the test for 0x1A. Take consumes the next character.
    int Peek(int ahead) {
        if (position + ahead < limit) {
            char c = chunk[position + ahead];
            return c == TextEndByte ? EndOfData : static_cast<unsigned char>(c);
        }
        return PeekSlowly(ahead);
    }
    void Take() { ++position; }
    // Passes over a UTF-8 byte order mark, or fails on a UTF-16 one.
    void ReadStart();
    // Notes the next character as the one a read failed on, unless it is
    // the data's end.
    void NoteStop();
    // Takes the count's next character, kept in countText, and counts it.
    void TakeCountCharacter(int& length);
    // Ends the count's text for a refusal; length is what was taken.
    void KeepCountText(int length, int base);
    int PeekSlowly(int ahead);
    static constexpr int EndOfData = -1;
    static constexpr char TextEndByte = 0x1A;
    // Moves what is left to the front and copies more of the stream in;
    // false when nothing more comes.
    bool Refill();
    bool SkipWhitespace();
    // The same past the end of the chunk, refilling it.
    bool SkipWhitespaceSlowly();

    std::istream* stream;
    // The data taken from the stream and not yet read: chunk[position] up
    // to chunk[limit]; chunk[0] is the file's byte chunkStart (from 0).
    char chunk[4096];
    int position;
    int limit;
    int64_t chunkStart;
    // The line breaks passed over so far.
    int64_t linesPassed;
    // The stream has nothing more to give.
    bool ended;
    // No read has looked at the data yet.
    bool atStart;
};

// The reason in words a user understands, e.g. "no vertex count"; a count
// or first vertex that is a comma or a zero byte is named as such.
std::string DescribeRefusal(const PolygonInput& input);

// For a polygon read whose file gave fewer coordinates than its count
// names, what the reader did, e.g. "4 vertices named, 3 read; the last one
// repeated"; empty for any other read.
std::string DescribeShortFile(const PolygonInput& input);

// The decimal text of a coordinate (no surrounding characters) as the
// single-precision value a polygon holds.
float CoordinateValue(const char* text, int length);

// The two ways to the double nearest to unsigned decimal text (digits, at
// most one point, an optional exponent): std::from_chars where the standard
// library has it for double, else strtod on the same text as the C locale
// reads it. Both round correctly; a test shows they give the same
// coordinates. outOfRange: too large or too small for a double.
struct DecimalValue {
    double value;
    bool outOfRange;
};
using DecimalReader = DecimalValue (*)(const char* begin, const char* end);
#if POLYHIT_HAVE_FROM_CHARS_DOUBLE
DecimalValue DecimalByFromChars(const char* begin, const char* end);
#endif
DecimalValue DecimalByStrtod(const char* begin, const char* end);
// The double nearest to the same text, when one IEEE operation on exact
// values gives it (Clinger's fast path): its digits as an integer of at
// most 2^53, times or divided by a power of ten of at most 10^22, rounded
// once. False, with value unchanged, for other texts; coordinates are
// then read by one of the two above.
bool DecimalInOneOperation(const char* begin, const char* end, double& value);
// CoordinateValue through the given reader. The reads use the one
// operation where it holds and the library's reader otherwise; the tests
// read every case through each reader alone, to show they agree.
float CoordinateValueBy(DecimalReader reader, const char* text, int length);
