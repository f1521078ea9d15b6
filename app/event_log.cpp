#include "app/event_log.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "geometry/vec2.h"

namespace {

// Appends text (without its terminating zero) at out; returns the end.
template <size_t N>
char* Put(char* out, const char (&text)[N]) {
    std::memcpy(out, text, N - 1);
    return out + (N - 1);
}

// Appends value in decimal; returns the end.
char* PutNumber(char* out, long long value) {
    unsigned long long magnitude = static_cast<unsigned long long>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0ull - magnitude;
    }
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0) {
        *out++ = digits[--count];
    }
    return out;
}

// Appends the 17 significant digits of value (finite, not 0), rounded to
// nearest with ties to even as %.17g rounds them, as %.17g lays them out
// but with the exponent's leading zeros left out; false for a value whose
// exact digits take more than 128 bits to find (below 1e-6 or from 2^53),
// which snprintf formats instead. Several times faster than snprintf,
// which a frame with collisions would otherwise spend most of its log in.
__extension__ typedef unsigned __int128 Wide;

// 10^power, power 0 to 22, exactly.
Wide PowerOfTen(int power) {
    static const unsigned long long Small[20] = {
        1ull,
        10ull,
        100ull,
        1000ull,
        10000ull,
        100000ull,
        1000000ull,
        10000000ull,
        100000000ull,
        1000000000ull,
        10000000000ull,
        100000000000ull,
        1000000000000ull,
        10000000000000ull,
        100000000000000ull,
        1000000000000000ull,
        10000000000000000ull,
        100000000000000000ull,
        1000000000000000000ull,
        10000000000000000000ull,
    };
    if (power < 20) {
        return Small[power];
    }
    return static_cast<Wide>(Small[19]) * Small[power - 19];
}

bool PutSeventeenDigits(char*& out, double value) {
    double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-6 && magnitude < 0x1p53)) {
        return false;
    }
    int binary = 0;
    double fraction = std::frexp(magnitude, &binary);  // in [0.5, 1)
    // magnitude = mantissa / 2^shift exactly, shift at most 73 here.
    unsigned long long mantissa = static_cast<unsigned long long>(std::ldexp(fraction, 53));
    int shift = 53 - binary;
    if (shift <= 0) {
        return false;  // whole: not asked for
    }
    const Wide Low = static_cast<Wide>(10000000000000000ull);  // 10^16
    const Wide High = Low * 10;
    // The decimal exponent from the binary one (log10 2 a little below
    // 0.30103), put right below when it is one short.
    int exponent = static_cast<int>(std::floor((binary - 1) * 0.30102999566398119521));
    Wide scaled = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int power = 16 - exponent;  // 0 to 22 here
        if (power < 0 || power > 22) {
            return false;
        }
        scaled = static_cast<Wide>(mantissa) * PowerOfTen(power);
        Wide whole = scaled >> shift;
        if (whole < Low) {
            --exponent;
        } else if (whole >= High) {
            ++exponent;
        } else {
            break;
        }
    }
    Wide digits = scaled >> shift;
    if (digits < Low || digits >= High) {
        return false;
    }
    Wide rest = scaled & ((static_cast<Wide>(1) << shift) - 1);
    Wide half = static_cast<Wide>(1) << (shift - 1);
    if (rest > half || (rest == half && (digits & 1) != 0)) {
        ++digits;
        if (digits == High) {
            digits = Low;
            ++exponent;
        }
    }
    // Below 10^17: the digits are taken in 64 bits.
    unsigned long long narrow = static_cast<unsigned long long>(digits);
    char text[17];
    for (int k = 16; k >= 0; --k) {
        text[k] = static_cast<char>('0' + static_cast<int>(narrow % 10));
        narrow /= 10;
    }
    int used = 17;
    while (used > 1 && text[used - 1] == '0') {
        --used;
    }
    if (value < 0) {
        *out++ = '-';
    }
    if (exponent < -4) {  // as %g: d.ddde-N
        *out++ = text[0];
        if (used > 1) {
            *out++ = '.';
            std::memcpy(out, text + 1, static_cast<size_t>(used - 1));
            out += used - 1;
        }
        *out++ = 'e';
        *out++ = '-';
        *out++ = static_cast<char>('0' - exponent);  // 5 or 6
        return true;
    }
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int k = -1; k > exponent; --k) {
            *out++ = '0';
        }
        std::memcpy(out, text, static_cast<size_t>(used));
        out += used;
        return true;
    }
    int whole = exponent + 1;  // at most 16: below 2^53
    std::memcpy(out, text, static_cast<size_t>(whole));
    out += whole;
    if (used > whole) {
        *out++ = '.';
        std::memcpy(out, text + whole, static_cast<size_t>(used - whole));
        out += used - whole;
    }
    return true;
}

}  // namespace

// Appends value as a JSON number: whole values below 2^53 in decimal,
// others with 17 significant digits, which read back as the same double;
// the exponent, when there is one, with no leading zeros, as C runtimes
// differ in how many they give. null for an infinity or a NaN, which JSON
// has no number for.
char* PutJsonNumber(char* out, double value) {
    if (!std::isfinite(value)) {
        return Put(out, "null");
    }
    if (value == std::trunc(value) && std::fabs(value) < 0x1p53) {
        if (value == 0 && std::signbit(value)) {
            *out++ = '-';  // -0, as %g would give it
        }
        return PutNumber(out, static_cast<long long>(value));
    }
    if (PutSeventeenDigits(out, value)) {
        return out;
    }
    char text[40];
    int length = std::snprintf(text, sizeof text, "%.17g", value);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof text) {
        return Put(out, "null");
    }
    for (int k = 0; k < length; ++k) {
        char c = text[k];
        *out++ = c == ',' ? '.' : c;  // whatever the locale's decimal point
        if (c == 'e' && k + 1 < length) {
            *out++ = text[++k];  // the sign
            int digits = k + 1;
            while (digits + 1 < length && text[digits] == '0') {
                ++digits;
            }
            k = digits - 1;
        }
    }
    return out;
}

namespace {

char* PutPoint(char* out, double x, double y) {
    *out++ = '[';
    out = PutJsonNumber(out, x);
    out = Put(out, ", ");
    out = PutJsonNumber(out, y);
    *out++ = ']';
    return out;
}

char* PutPair(char* out, long long first, long long second) {
    *out++ = '[';
    out = PutNumber(out, first);
    out = Put(out, ", ");
    out = PutNumber(out, second);
    *out++ = ']';
    return out;
}

// {"frame": N, "event": "E"
template <size_t N>
char* LineStart(char* out, long frame, const char (&event)[N]) {
    out = Put(out, "{\"frame\": ");
    out = PutNumber(out, frame);
    out = Put(out, ", \"event\": \"");
    out = Put(out, event);
    *out++ = '"';
    return out;
}

}  // namespace

EventLog::~EventLog() {
    Close();
}

bool EventLog::Open(const char* path, std::string& error, const char* polygonFolder) {
    Close();
    error_.clear();
    used_ = 0;
    frame_ = 0;
    if (path == nullptr || path[0] == '\0') {
        return true;
    }
    path_ = path;
    if (path_ == "-") {
        file_ = stdout;
        ownsFile_ = false;
    } else {
        std::filesystem::path folder =
            polygonFolder != nullptr && polygonFolder[0] != '\0' ? polygonFolder : ".";
        for (int place = 1; place <= 8; ++place) {
            std::string name = "poly" + std::to_string(place) + ".txt";
            std::error_code unknown;
            // Compares the files themselves, so another spelling of the path or a link matches
            // too; a missing file gives an error code and false, not an exception. This must
            // precede fopen, whose wb mode empties the file.
            if (std::filesystem::equivalent(path_, folder / name, unknown)) {
                error = "cannot write events to " + path_ + ": it is the polygon file " + name +
                        ", which is only read";
                return false;
            }
        }
        errno = 0;
        file_ = std::fopen(path, "wb");
        if (file_ == nullptr) {
            error =
                "cannot write events to " + path_ + ": " + std::strerror(errno != 0 ? errno : EIO);
            return false;
        }
        ownsFile_ = true;
    }
    // The log's own buffer is the only one: stdio would allocate one of its
    // own at the first write, in the middle of a frame. (Standard output is
    // opened before anything is written to it.)
    std::setvbuf(file_, nullptr, _IONBF, 0);
    return true;
}

bool EventLog::Room() {
    if (file_ == nullptr || Failed()) {
        return false;
    }
    // The writers check no bounds themselves: a collision line has 52 fixed characters, at most 20
    // for a 64-bit frame number and 11 for each place, 94 in all.
    if (BufferBytes - used_ < LongestLine) {
        WriteOut();
    }
    return !Failed();
}

void EventLog::WriteOut() {
    if (used_ == 0 || Failed()) {
        used_ = 0;
        return;
    }
    size_t bytes = used_;
    // Emptied before the write, so that lines that fail are dropped, not tried again.
    used_ = 0;
    errno = 0;
    if (std::fwrite(buffer_, 1, bytes, file_) != bytes || std::fflush(file_) != 0 ||
        std::ferror(file_) != 0) {
        Fail(errno);
    }
}

void EventLog::Fail(int code) {
    error_ = "cannot write events to " + path_ + ": " + std::strerror(code != 0 ? code : EIO);
}

void EventLog::NoteReversals(int first, int second) {
    for (int place : {first, second}) {
        if (place < 1 || place > Places) {
            continue;
        }
        int& count = reversals_[place];
        if (count < MostReversals) {
            reversedBy_[place][count][0] = first;
            reversedBy_[place][count][1] = second;
        }
        ++count;
    }
}

void EventLog::Collided(int first, int second) {
    NoteReversals(first, second);
    if (!Room()) {
        return;
    }
    char* out = LineStart(buffer_ + used_, frame_, "collision");
    out = Put(out, ", \"polygons\": ");
    out = PutPair(out, first, second);
    out = Put(out, "}\n");
    used_ = static_cast<size_t>(out - buffer_);
}

void EventLog::CollisionFound(const CollisionFinding& finding) {
    if (!finding.described) {
        Collided(finding.first, finding.second);
        return;
    }
    NoteReversals(finding.first, finding.second);
    if (!Room()) {
        return;
    }
    char* out = LineStart(buffer_ + used_, frame_, "collision");
    out = Put(out, ", \"polygons\": ");
    out = PutPair(out, finding.first, finding.second);
    if (finding.circles) {
        out = Put(out, ", \"test\": \"circles\", \"centres\": [");
        out = PutPoint(out, finding.centres[0][0], finding.centres[0][1]);
        out = Put(out, ", ");
        out = PutPoint(out, finding.centres[1][0], finding.centres[1][1]);
        out = Put(out, "], \"radii\": ");
        out = PutPoint(out, finding.radii[0], finding.radii[1]);
        out = Put(out, ", \"distance\": ");
        out = PutJsonNumber(out, finding.distance);
        out = Put(out, ", \"radius_sum\": ");
        out = PutJsonNumber(out, finding.radiusSum);
    } else {
        out = Put(out, ", \"test\": \"edges\", \"crossings\": [");
        int listed = finding.crossings < CollisionFinding::MaxCrossings
                         ? finding.crossings
                         : CollisionFinding::MaxCrossings;
        for (int k = 0; k < listed; ++k) {
            const EdgeCrossing& crossing = finding.crossing[k];
            if (k != 0) {
                out = Put(out, ", ");
            }
            out = Put(out, "{\"edges\": [");
            out = PutPair(out, crossing.places[0], crossing.numbers[0]);
            out = Put(out, ", ");
            out = PutPair(out, crossing.places[1], crossing.numbers[1]);
            out = Put(out, "], \"at\": ");
            out = PutPoint(out, crossing.x, crossing.y);
            *out++ = '}';
        }
        out = Put(out, "], \"found\": ");
        if (finding.more) {
            out = Put(out, "\"more\"");
        } else {
            out = PutNumber(out, listed);
        }
    }
    out = Put(out, "}\n");
    used_ = static_cast<size_t>(out - buffer_);
}

void EventLog::VelocityAfterCollisions(int place, const Vec2& before, const Vec2& after) {
    if (!Room()) {
        return;
    }
    int count = place >= 1 && place <= Places ? reversals_[place] : 0;
    char* out = LineStart(buffer_ + used_, frame_, "velocity");
    out = Put(out, ", \"polygon\": ");
    out = PutNumber(out, place);
    out = Put(out, ", \"before\": ");
    out = PutPoint(out, before.x, before.y);
    out = Put(out, ", \"after\": ");
    out = PutPoint(out, after.x, after.y);
    out = Put(out, ", \"reversed_by\": [");
    for (int k = 0; k < count && k < MostReversals; ++k) {
        if (k != 0) {
            out = Put(out, ", ");
        }
        out = PutPair(out, reversedBy_[place][k][0], reversedBy_[place][k][1]);
    }
    // Each collision negates the velocity: an even number of them leaves
    // it as it was, however many partners or ways round.
    if (count % 2 == 0) {
        out = Put(out, "], \"outcome\": \"cancelled\"}\n");
    } else {
        out = Put(out, "], \"outcome\": \"reversed\"}\n");
    }
    used_ = static_cast<size_t>(out - buffer_);
}

void EventLog::Reversed(int place, char axis) {
    if (!Room()) {
        return;
    }
    char* out = LineStart(buffer_ + used_, frame_, "border");
    out = Put(out, ", \"polygon\": ");
    out = PutNumber(out, place);
    out = Put(out, ", \"axis\": \"");
    *out++ = axis;
    out = Put(out, "\"}\n");
    used_ = static_cast<size_t>(out - buffer_);
}

bool EventLog::Close() {
    if (file_ == nullptr) {
        return !Failed();
    }
    WriteOut();
    if (ownsFile_) {
        errno = 0;
        // fclose comes first in the test so that it runs even after a failure; the earlier reason
        // is then kept.
        if (std::fclose(file_) != 0 && !Failed()) {
            Fail(errno);
        }
    } else if ((std::fflush(file_) != 0 || std::ferror(file_) != 0) && !Failed()) {
        Fail(errno);
    }
    file_ = nullptr;
    ownsFile_ = false;
    return !Failed();
}
