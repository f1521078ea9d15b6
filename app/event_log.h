// The event log: each collision and border reversal of the scene's updates
// as a line of JSON, written to a file (or standard output) as the updates
// run: a collision with what the test found, and after the collision pass
// what became of each velocity a collision reversed. Lines are gathered in
// a fixed buffer and written a buffer at a time, so that a frame allocates
// nothing and seldom calls the system. Numbers that are not whole are
// written with 17 significant digits, the same on every platform.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "scene/scene_observer.h"

// Appends value to out as the log writes a number (at most 24 bytes):
// whole values below 2^53 as integers, others with 17 significant digits
// as %.17g gives them, the exponent without leading zeros, the same on
// every platform; null for an infinity or a NaN. Returns the end.
char* PutJsonNumber(char* out, double value);

class EventLog : public SceneObserver {
  public:
    EventLog() = default;
    ~EventLog() override;
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Opens path for writing, replacing any file there ("-": standard
    // output); with no path (null or empty) the log stays closed and
    // writes nothing. False, with one line naming the file and the reason
    // in error, when the file cannot be made, or when it is one of the
    // polygon files in polygonFolder (null: the working folder), which the
    // run only reads.
    bool Open(const char* path, std::string& error, const char* polygonFolder = nullptr);
    bool IsOpen() const { return file_ != nullptr; }

    // The number of the update whose events follow (1 for the first).
    void BeginUpdate(long frame) {
        frame_ = frame;
        for (int& count : reversals_) {
            count = 0;
        }
    }
    // The update's events are all told. In a web page the log's file is
    // the page's, which reads it as the run goes: each update's lines are
    // handed to it here, before the frame is shown. Elsewhere the buffer
    // goes on filling.
    void EndUpdate() {
        if (HandsEachUpdate) {
            WriteOut();
        }
    }

    // A collision told with its places alone: its line names the pair.
    void Collided(int first, int second) override;
    void Reversed(int place, char axis) override;
    bool WantsFindings() const override { return true; }
    // A collision's line with what the test found.
    void CollisionFound(const CollisionFinding& finding) override;
    // The velocity's line: before and after, the collisions of this
    // update that reversed it, and whether they cancelled out.
    void VelocityAfterCollisions(int place, const Vec2& before, const Vec2& after) override;

    // Whether a write has failed; the log then writes nothing more, and
    // Error says why.
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

    // Writes out what is buffered and closes the file (standard output is
    // flushed, not closed). False, with Error set, when anything written
    // since Open failed to reach it.
    bool Close();

  private:
#ifdef __EMSCRIPTEN__
    static constexpr bool HandsEachUpdate = true;
#else
    static constexpr bool HandsEachUpdate = false;
#endif
    // Room for any one line, however large its numbers: the longest is a
    // collision with its eight crossings.
    static constexpr size_t LongestLine = 2048;
    static constexpr int Places = 8;
    // The collisions one update can make with a polygon: both ways round
    // with each of the seven others.
    static constexpr int MostReversals = 2 * (Places - 1);
    static constexpr size_t BufferBytes = 64 * 1024;

    // Makes room for one line, writing the buffer out when it is nearly
    // full; false once writing has failed.
    bool Room();
    void WriteOut();
    void Fail(int code);
    // The collision of first and second reversed both their velocities.
    void NoteReversals(int first, int second);

    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    std::string path_;
    std::string error_;
    long frame_ = 0;
    size_t used_ = 0;
    // For each place (1 to 8) the collisions of this update that reversed
    // its velocity, in the order told, and how many there were.
    int reversals_[Places + 1] = {};
    int reversedBy_[Places + 1][MostReversals][2] = {};
    char buffer_[BufferBytes];
};
