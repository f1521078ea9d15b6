/*
 * Formats events by hand into a fixed buffer and passes it to the file in blocks. Open chooses the
 * target and BeginUpdate sets the frame number; Collided and Reversed then ask Room for space,
 * write from used_ on and move used_ past the new line. WriteOut empties the buffer into the file.
 * A failure is kept in error_, and from then on events are dropped until the next Open.
 */
#include "app/event_log.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// Appends text (without its terminating zero) at out; returns the end.
template <size_t N>
char* Put(char* out, const char (&text)[N]) {
    std::memcpy(out, text, N - 1);
    return out + (N - 1);
}

// Appends value in decimal; returns the end.
char* PutNumber(char* out, long value) {
    unsigned long magnitude = static_cast<unsigned long>(value);
    if (value < 0) {
        *out++ = '-';
        // Negated as unsigned, so that even the lowest long, whose positive does not fit a long,
        // comes out right.
        magnitude = 0ul - magnitude;
    }
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // The digits were made lowest first, 120 as 0, 2, 1, so they are copied from the back.
    while (count > 0) {
        *out++ = digits[--count];
    }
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

void EventLog::Collided(int first, int second) {
    if (!Room()) {
        return;
    }
    char* out = buffer_ + used_;
    out = Put(out, "{\"frame\": ");
    out = PutNumber(out, frame_);
    out = Put(out, ", \"event\": \"collision\", \"polygons\": [");
    out = PutNumber(out, first);
    out = Put(out, ", ");
    out = PutNumber(out, second);
    out = Put(out, "]}\n");
    used_ = static_cast<size_t>(out - buffer_);
}

void EventLog::Reversed(int place, char axis) {
    if (!Room()) {
        return;
    }
    char* out = buffer_ + used_;
    out = Put(out, "{\"frame\": ");
    out = PutNumber(out, frame_);
    out = Put(out, ", \"event\": \"border\", \"polygon\": ");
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
