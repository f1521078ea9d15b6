// Instrumented backend: stands in for the screen, the keyboard, the clock
// and the window manager in tests, so that the shell and the display run
// with no display at all. The test sets the clock or lets it advance on
// every presented page, holds keys down or presses them for one query,
// moves the mouse and holds its button, raises the window manager's close
// request, makes opening the display fail, and reads back what the program
// presented and asked for.
//
// Limits: keeps a copy of the last presented page only (every page is
// fingerprinted); one backend at a time, like the stand-in; no threads.
// Depends on: the stand-in platform (Backend, SetBackend).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/stand_in/backend.h"
#include "platform/stand_in/ddraw.h"

namespace platform {

// The fingerprint of a 640 x 480 page, as pageHashes() records it.
uint64_t PageFingerprint(const uint8_t* page, int pitch);

class InstrumentedBackend : public Backend {
  public:
    // Becomes the active backend at once; stops being it when destroyed.
    InstrumentedBackend();
    ~InstrumentedBackend() override;
    InstrumentedBackend(const InstrumentedBackend&) = delete;
    InstrumentedBackend& operator=(const InstrumentedBackend&) = delete;

    // The clock: set outright, and advanced by step ms after each page.
    void SetTicks(DWORD ticks) { ticks_ = ticks; }
    void SetTickStepPerPresent(DWORD step) { tickStep_ = step; }
    DWORD ticks() const { return ticks_; }

    // Keys: held down until released, or down for the next query only.
    // Either is also one press for KeyPresses (pause and step), holding
    // when the key was not held already.
    void HoldKey(int virtualKey, bool down);
    void PressKey(int virtualKey);
    // Queries of this key so far.
    long KeyQueries(int virtualKey) const;

    // The mouse over the page: the pointer put at a page pixel, and the
    // left button held down or let go (down when it was up is one press
    // for the next Pointer call).
    void MovePointer(int x, int y) {
        pointer_.x = x;
        pointer_.y = y;
    }
    void HoldButton(bool down) {
        pointer_.pressed = pointer_.pressed || (down && !pointer_.held);
        pointer_.held = down;
    }

    // The window manager asks once, at the next event pump, to close.
    void RequestClose() { closeRequested_ = true; }
    // Runs at every event pump (once per pass of the message pump), with
    // the number of earlier pumps: the test's script for a whole run.
    std::function<void(long pump)> onPump;
    long pumps() const { return pumps_; }

    // Opening the display fails with this reason; empty: it succeeds.
    void FailOpenDisplay(const std::string& reason) { openFailure_ = reason; }
    int openCalls() const { return openCalls_; }
    int closeCalls() const { return closeCalls_; }
    bool displayOpen() const { return displayOpen_; }

    // ShowCursor as the stand-in passed it on, in order.
    const std::vector<bool>& cursorCalls() const { return cursorCalls_; }

    // ShowPaused as the program called it, in order.
    const std::vector<bool>& pausedShown() const { return pausedShown_; }
    // RunUnpaced as the program called it, in order.
    const std::vector<bool>& unpacedRuns() const { return unpacedRuns_; }

    // The failure lines the program showed its user, in order.
    const std::vector<std::string>& failuresShown() const { return failuresShown_; }

    // Presented pages: how many, a fingerprint of each, and the last one
    // (640 x 480, pitch 640) with the palette it was shown through.
    long presented() const { return static_cast<long>(pageHashes_.size()); }
    const std::vector<uint64_t>& pageHashes() const { return pageHashes_; }
    const std::vector<uint8_t>& lastPage() const { return lastPage_; }
    const PALETTEENTRY* lastPalette() const { return lastPalette_; }

    bool OpenDisplay(std::string& error) override;
    void CloseDisplay() override;
    void Present(const uint8_t* page, int pitch, const PALETTEENTRY* palette) override;
    bool PumpEvents() override;
    bool KeyDown(int virtualKey) override;
    int KeyPresses(int virtualKey) override;
    PagePointer Pointer() override {
        PagePointer now = pointer_;
        pointer_.pressed = false;
        return now;
    }
    void ShowPaused(bool paused) override { pausedShown_.push_back(paused); }
    void RunUnpaced(bool unpaced) override { unpacedRuns_.push_back(unpaced); }
    DWORD Ticks() override { return ticks_; }
    void ShowCursor(bool show) override { cursorCalls_.push_back(show); }
    void ShowFailure(const std::string& line) override { failuresShown_.push_back(line); }

  private:
    DWORD ticks_ = 1000;
    DWORD tickStep_ = 0;
    std::map<int, bool> held_;
    std::map<int, int> pressed_;
    std::map<int, long> queries_;
    std::map<int, int> presses_;  // not yet taken by KeyPresses
    bool closeRequested_ = false;
    PagePointer pointer_;
    long pumps_ = 0;
    std::string openFailure_;
    int openCalls_ = 0;
    int closeCalls_ = 0;
    bool displayOpen_ = false;
    std::vector<bool> cursorCalls_;
    std::vector<std::string> failuresShown_;
    std::vector<bool> pausedShown_;
    std::vector<bool> unpacedRuns_;
    std::vector<uint64_t> pageHashes_;
    std::vector<uint8_t> lastPage_;
    PALETTEENTRY lastPalette_[256] = {};
};

}  // namespace platform
