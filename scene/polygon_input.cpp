#include "scene/polygon_input.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <system_error>

namespace {

constexpr int CountMaxLength = 15;
constexpr int CoordinateLimit = 20;  // a coordinate this long fails

// 10^0 to 10^22: every one exact in a double.
constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int LargestPower = 22;

bool IsSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

bool IsSign(int c) {
    return c == '+' || c == '-';
}

int DigitValue(int c, int base) {
    int value = 99;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value < base ? value : -1;
}

// The decimal exponent of the text's leading significant digit plus its
// explicit exponent: positive for values too large for a double, not
// positive for values too small. Used only for out-of-range text.
bool TextIsHuge(const char* text, int length) {
    int i = 0;
    int64_t leading = 0;
    bool seenPoint = false;
    bool seenSignificant = false;
    for (; i < length && text[i] != 'e' && text[i] != 'E'; ++i) {
        char c = text[i];
        if (c == '.') {
            seenPoint = true;
        } else if (IsDigit(c)) {
            if (!seenSignificant && c != '0') {
                seenSignificant = true;
            }
            if (seenSignificant && !seenPoint) {
                ++leading;
            } else if (!seenSignificant && seenPoint) {
                --leading;
            }
        }
    }
    int64_t exponent = 0;
    bool negative = false;
    if (i < length) {
        ++i;
        if (i < length && IsSign(text[i])) {
            negative = text[i] == '-';
            ++i;
        }
        for (; i < length; ++i) {
            exponent = exponent * 10 + (text[i] - '0');  // at most 17 digits
        }
    }
    return leading + (negative ? -exponent : exponent) > 0;
}

// The single-precision coordinate of an unsigned value and its sign,
// clamped to the finite normal range.
float CoordinateInRange(double value, bool negative) {
    if (negative) {
        value = -value;
    }
    if (value > FLT_MAX) {
        return FLT_MAX;
    }
    if (value < -FLT_MAX) {
        return -FLT_MAX;
    }
    if (value != 0 && std::fabs(value) < FLT_MIN) {
        return std::copysign(FLT_MIN, value);
    }
    return static_cast<float>(value);
}

}  // namespace

PolygonInput::PolygonInput()
    : failed(false),
      atEnd(false),
      systemError(0),
      refusal(PolygonRefusal::None),
      refusedCount(0),
      utf16(false),
      countText(),
      countTaken(0),
      countSaturated(false),
      coordinatesTaken(0),
      stopByte(NoStop),
      stopOffset(0),
      stopLine(0),
      stream(nullptr),
      position(0),
      limit(0),
      chunkStart(0),
      linesPassed(0),
      ended(false),
      atStart(false) {}

PolygonInput::PolygonInput(std::istream& in) : PolygonInput() {
    stream = &in;
    atStart = true;
}

void PolygonInput::ReadStart() {
    atStart = false;
    // Each byte is looked at only once the ones before it are known not to
    // end the data.
    if (Peek(0) == 0xEF && Peek(1) == 0xBB && Peek(2) == 0xBF) {
        Take();
        Take();
        Take();
    } else if ((Peek(0) == 0xFF && Peek(1) == 0xFE) || (Peek(0) == 0xFE && Peek(1) == 0xFF)) {
        failed = true;
        utf16 = true;
    }
}

void PolygonInput::NoteStop() {
    int c = Peek(0);
    if (c != EndOfData) {
        stopByte = c;
        stopOffset = chunkStart + position + 1;
        stopLine = linesPassed + 1;
    }
}

void PolygonInput::TakeCountCharacter(int& length) {
    countText[length++] = static_cast<char>(Peek(0));
    Take();
}

void PolygonInput::KeepCountText(int length, int base) {
    countTaken = length;
    int kept = length;
    if (length == CountMaxLength) {
        for (int ahead = 0; DigitValue(Peek(ahead), base) >= 0; ++ahead) {
            if (kept == CountTextRoom) {
                std::memcpy(countText + kept, "...", 3);
                kept += 3;
                break;
            }
            countText[kept++] = static_cast<char>(Peek(ahead));
        }
    }
    countText[kept] = '\0';
}

PolygonInput PolygonInput::Unopened(int error) {
    PolygonInput input;
    input.failed = true;
    input.ended = true;
    input.systemError = error;
    input.refusal = PolygonRefusal::CannotOpen;
    return input;
}

bool PolygonInput::Refill() {
    // The characters looked at but not taken move to the front.
    int kept = limit - position;
    std::memmove(chunk, chunk + position, static_cast<size_t>(kept));
    chunkStart += position;
    position = 0;
    limit = kept;
    if (ended) {
        return false;
    }
    // Only what the stream's buffer already holds is copied, so the file
    // is read as far and in the same steps as a character at a time would.
    // A buffer reports a failed read by throwing.
    std::streambuf* buffer = stream->rdbuf();
    try {
        errno = 0;
        std::streamsize available = buffer != nullptr ? buffer->in_avail() : -1;
        if (available <= 0) {
            if (buffer == nullptr || buffer->sgetc() == std::char_traits<char>::eof()) {
                ended = true;
                return false;
            }
            available = std::max<std::streamsize>(buffer->in_avail(), 1);
        }
        std::streamsize room = static_cast<std::streamsize>(sizeof chunk) - kept;
        std::streamsize got = buffer->sgetn(chunk + kept, std::min(available, room));
        limit += static_cast<int>(got);
        return got > 0;
    } catch (...) {
        systemError = errno != 0 ? errno : EIO;
        ended = true;
        return false;
    }
}

int PolygonInput::PeekSlowly(int ahead) {
    // Nothing past the end of the data is read: a 0x1A stops the look
    // ahead before any refill beyond it.
    for (int i = 0; i <= ahead; ++i) {
        while (position + i >= limit) {
            if (!Refill()) {
                return EndOfData;
            }
        }
        if (chunk[position + i] == TextEndByte) {
            return EndOfData;
        }
    }
    return static_cast<unsigned char>(chunk[position + ahead]);
}

void PolygonInput::ReadCount(int32_t& target) {
    if (atStart) {
        ReadStart();
    }
    if (failed || !SkipWhitespace()) {
        return;
    }
    int length = 0;
    bool negative = false;
    if (IsSign(Peek(0))) {
        negative = Peek(0) == '-';
        TakeCountCharacter(length);
    }
    int base = 10;
    bool sawDigit = false;
    if (length < CountMaxLength && Peek(0) == '0') {
        TakeCountCharacter(length);
        sawDigit = true;
        base = 8;
        if (length < CountMaxLength && (Peek(0) == 'x' || Peek(0) == 'X')) {
            TakeCountCharacter(length);
            sawDigit = false;  // the prefix needs a hexadecimal digit
            base = 16;
        }
    }
    uint64_t value = 0;
    while (length < CountMaxLength && DigitValue(Peek(0), base) >= 0) {
        value =
            value * static_cast<uint64_t>(base) + static_cast<uint64_t>(DigitValue(Peek(0), base));
        TakeCountCharacter(length);
        sawDigit = true;
    }
    if (!sawDigit) {
        failed = true;
        target = 0;
        NoteStop();
        return;
    }
    KeepCountText(length, base);
    // At most 14 digits: the value fits in 64 bits before saturating.
    int64_t signedValue = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
    countSaturated = signedValue > INT32_MAX || signedValue < INT32_MIN;
    if (signedValue > INT32_MAX) {
        target = INT32_MAX;
    } else if (signedValue < INT32_MIN) {
        target = INT32_MIN;
    } else {
        target = static_cast<int32_t>(signedValue);
    }
}

namespace {

// What a scan of a coordinate's text found. A text of digits and at most
// one point, with no exponent, also brings its digits as an integer and
// the count of them after the point, so that the common coordinate needs
// no second pass over its text.
struct CoordinateScan {
    int length = 0;
    bool sawDigit = false;
    bool hasExponent = false;
    uint64_t digits = 0;  // wraps only for texts too long to be read
    int fractionDigits = 0;
};

// The characters a scan can look at past its start: the exponent's test
// looks two past a text of at most CoordinateLimit characters.
constexpr int ScanReach = CoordinateLimit + 3;

// Scans the coordinate starting at character 0, as at(i) gives them. at
// may give the data's end as EndOfData or as the byte 0x1A itself: neither
// can continue a number, so the scan stops at either alike.
template <typename At>
CoordinateScan ScanCoordinate(At at) {
    CoordinateScan scan;
    int length = IsSign(at(0)) ? 1 : 0;
    // A run of digits, as far as the length allows, into scan.digits.
    auto digitRun = [&scan, &length, &at]() {
        int from = length;
        for (; length < CoordinateLimit; ++length) {
            unsigned digit = static_cast<unsigned>(at(length) - '0');
            if (digit > 9) {
                break;
            }
            scan.digits = scan.digits * 10 + digit;
        }
        return length - from;
    };
    int wholeDigits = digitRun();
    if (length < CoordinateLimit && at(length) == '.') {
        ++length;
        scan.fractionDigits = digitRun();
    }
    scan.sawDigit = wholeDigits + scan.fractionDigits > 0;
    // An exponent belongs to the number only when it is well formed.
    bool exponent =
        scan.sawDigit && (at(length) == 'e' || at(length) == 'E') &&
        (IsDigit(at(length + 1)) || (IsSign(at(length + 1)) && IsDigit(at(length + 2))));
    if (exponent && length < CoordinateLimit) {
        scan.hasExponent = true;
        ++length;
        if (length < CoordinateLimit && IsSign(at(length))) {
            ++length;
        }
        while (length < CoordinateLimit && IsDigit(at(length))) {
            ++length;
        }
    }
    scan.length = length;
    return scan;
}

}  // namespace

bool PolygonInput::SkipWhitespace() {
    // What the chunk holds is skipped without the look-ahead's tests: no
    // space is the byte that ends the data.
    while (position < limit && IsSpace(static_cast<unsigned char>(chunk[position]))) {
        linesPassed += chunk[position] == '\n' ? 1 : 0;
        ++position;
    }
    if (position < limit && chunk[position] != TextEndByte) {
        return true;
    }
    return SkipWhitespaceSlowly();
}

bool PolygonInput::SkipWhitespaceSlowly() {
    while (IsSpace(Peek(0))) {
        linesPassed += Peek(0) == '\n' ? 1 : 0;
        Take();
    }
    if (Peek(0) == EndOfData) {
        failed = true;
        atEnd = true;
        return false;
    }
    return true;
}

void PolygonInput::ReadCoordinate(float& target) {
    if (atStart) {
        ReadStart();
    }
    if (failed || !SkipWhitespace()) {
        return;
    }
    // The number is scanned where it lies, ahead of the read position, and
    // taken whole at the end. Where the chunk holds every character the
    // scan can reach, it reads them straight from the chunk.
    CoordinateScan scan;
    if (limit - position >= ScanReach) {
        const unsigned char* ahead = reinterpret_cast<const unsigned char*>(chunk + position);
        scan = ScanCoordinate([ahead](int i) { return static_cast<int>(ahead[i]); });
    } else {
        scan = ScanCoordinate([this](int i) { return Peek(i); });
    }
    const char* text = chunk + position;  // every character scanned is in the chunk
    int length = scan.length;
    position += length;
    if (!scan.sawDigit) {
        failed = true;
        if (length > 0) {
            target = 0;
            ++coordinatesTaken;
        }
        NoteStop();
        return;
    }
    if (length >= CoordinateLimit) {
        failed = true;
        return;
    }
    ++coordinatesTaken;
    if (!scan.hasExponent && scan.digits <= (uint64_t{1} << 53)) {
        // What DecimalInOneOperation gives for this text: at most 19
        // digits, so the power of ten is exact.
        double value = static_cast<double>(scan.digits) / PowersOfTen[scan.fractionDigits];
        target = CoordinateInRange(value, text[0] == '-');
        return;
    }
    target = CoordinateValue(text, length);
}

#if POLYHIT_HAVE_FROM_CHARS_DOUBLE
DecimalValue DecimalByFromChars(const char* begin, const char* end) {
    double value = 0;
    std::from_chars_result parsed = std::from_chars(begin, end, value, std::chars_format::general);
    return {value, parsed.ec == std::errc::result_out_of_range};
}
#endif

DecimalValue DecimalByStrtod(const char* begin, const char* end) {
    // strtod reads the locale's decimal point: the text gets that in place
    // of its '.', so any locale reads it as the C locale does.
    const char* point = std::localeconv()->decimal_point;
    size_t pointLength = point != nullptr && point[0] != '\0' ? std::strlen(point) : 0;
    char copy[CoordinateLimit * 4 + 1];
    size_t length = 0;
    for (const char* c = begin; c < end && length + 4 < sizeof copy; ++c) {
        if (*c == '.' && pointLength > 0 && pointLength <= 4) {
            std::memcpy(copy + length, point, pointLength);
            length += pointLength;
        } else {
            copy[length++] = *c;
        }
    }
    copy[length] = '\0';
    errno = 0;
    double value = std::strtod(copy, nullptr);
    return {value, errno == ERANGE};
}

bool DecimalInOneOperation(const char* begin, const char* end, double& value) {
    uint64_t digits = 0;  // at most 19 of them: below 2^64
    int exponent = 0;
    bool afterPoint = false;
    const char* c = begin;
    for (; c < end && (IsDigit(*c) || *c == '.'); ++c) {
        if (*c == '.') {
            afterPoint = true;
            continue;
        }
        digits = digits * 10 + static_cast<uint64_t>(*c - '0');
        exponent -= afterPoint ? 1 : 0;
    }
    if (c < end) {
        ++c;  // the exponent's e
        bool negative = c < end && *c == '-';
        c += c < end && IsSign(*c) ? 1 : 0;
        int written = 0;
        for (; c < end; ++c) {
            if (written > 1000) {
                return false;  // far beyond the powers at hand
            }
            written = written * 10 + (*c - '0');
        }
        exponent += negative ? -written : written;
    }
    if (digits == 0) {
        value = 0;
        return true;
    }
    if (digits > (uint64_t{1} << 53) || exponent < -LargestPower || exponent > LargestPower) {
        return false;
    }
    double exact = static_cast<double>(digits);
    value = exponent >= 0 ? exact * PowersOfTen[exponent] : exact / PowersOfTen[-exponent];
    return true;
}

namespace {

// The one operation where it gives the value, else the library's reader.
DecimalValue DecimalQuickly(const char* begin, const char* end) {
    double value = 0;
    if (DecimalInOneOperation(begin, end, value)) {
        return {value, false};
    }
#if POLYHIT_HAVE_FROM_CHARS_DOUBLE
    return DecimalByFromChars(begin, end);
#else
    return DecimalByStrtod(begin, end);
#endif
}

}  // namespace

float CoordinateValueBy(DecimalReader reader, const char* text, int length) {
    const char* begin = text;
    const char* end = text + length;
    bool negative = false;
    if (begin < end && IsSign(*begin)) {
        negative = *begin == '-';
        ++begin;
    }
    DecimalValue parsed = reader(begin, end);
    double value = parsed.value;
    // Out of range is too large or too small for a double; a library may
    // also report a subnormal result so, which ends at FLT_MIN all the same.
    if (parsed.outOfRange) {
        value = TextIsHuge(begin, static_cast<int>(end - begin)) ? HUGE_VAL : 0x1p-1074;
    }
    return CoordinateInRange(value, negative);
}

float CoordinateValue(const char* text, int length) {
    return CoordinateValueBy(DecimalQuickly, text, length);
}

namespace {

// The count as the file wrote it, with its value when that is written
// otherwise (hexadecimal, octal) and known. Digits past the 15 characters
// the count may have are named only above the limit: with them the number
// is larger still, whereas below 1 they might make it a count that would do.
std::string CountAsWritten(const PolygonInput& input, bool withDigitsPast) {
    std::string text = withDigitsPast ? std::string(input.countText)
                                      : std::string(input.countText, input.countTaken);
    std::string value = std::to_string(input.refusedCount);
    if (text.empty()) {
        return value;
    }
    if (text == value || input.countSaturated || input.refusedCount == 0) {
        return text;
    }
    return text + " (" + value + ")";
}

// The byte a read failed on, named where a user may not see it: a comma
// (numbers written as 1,2) or a zero byte (text of two bytes a character).
std::string StopNamed(const PolygonInput& input) {
    if (input.stopByte == ',') {
        return "a comma where a number was expected (line " + std::to_string(input.stopLine) +
               "); numbers are separated by spaces";
    }
    if (input.stopByte == 0) {
        return "a zero byte at byte " + std::to_string(input.stopOffset) +
               ": is it UTF-16? save it as plain text";
    }
    return "";
}

}  // namespace

std::string DescribeShortFile(const PolygonInput& input) {
    int64_t named = input.refusedCount;
    int64_t taken = input.coordinatesTaken;
    if (input.refusal != PolygonRefusal::None || taken >= 2 * named) {
        return "";
    }
    std::string line = std::to_string(named) + " vertices named, " + std::to_string(taken / 2) +
                       " read" + (taken % 2 != 0 ? " and an x" : "");
    if (input.stopByte == ',') {
        line += ", stopped by a comma on line " + std::to_string(input.stopLine);
    } else if (input.stopByte == 0) {
        line += ", stopped by a zero byte at byte " + std::to_string(input.stopOffset);
    }
    if (taken % 2 == 0) {
        return line + "; the last one repeated";
    }
    return line +
           (taken + 1 == 2 * named ? "; the last y repeated" : "; the last x and y repeated");
}

std::string DescribeRefusal(const PolygonInput& input) {
    switch (input.refusal) {
        case PolygonRefusal::None:
            return "";
        case PolygonRefusal::CannotOpen:
            return std::string("cannot open: ") + std::strerror(input.systemError);
        case PolygonRefusal::CannotRead:
            return std::string("cannot read: ") + std::strerror(input.systemError);
        case PolygonRefusal::NoCount:
            return "no vertex count";
        case PolygonRefusal::CountNotANumber:
            return StopNamed(input).empty() ? "the vertex count is not a number" : StopNamed(input);
        case PolygonRefusal::CountBelowOne:
            return "vertex count " + CountAsWritten(input, false) + " is below 1";
        case PolygonRefusal::CountAboveLimit:
            return "vertex count " + CountAsWritten(input, true) + " is above " +
                   std::to_string(MaxVertexCount);
        case PolygonRefusal::WrittenInUtf16:
            return "written in UTF-16; save it as plain text (ASCII or UTF-8)";
        case PolygonRefusal::NoFirstVertex:
            return StopNamed(input).empty() ? "no x and y for the first vertex" : StopNamed(input);
    }
    return "";
}
