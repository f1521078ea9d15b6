/*
 * Plays the display, keyboard and clock for a test: the test sets up input, the program takes it
 * through the Backend overrides, and what it presents is recorded for reading back. A key press
 * feeds two separate counts, one spent by KeyDown a query at a time, the other emptied by
 * KeyPresses. Time moves only through SetTicks or the step added at the end of Present.
 */
#include "tests/support/backend_instrumented.h"

#include <cstddef>
#include <cstring>

namespace platform {

// FNV-1a over the page's rows, eight bytes at a step.
uint64_t PageFingerprint(const uint8_t* page, int pitch) {
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < PageHeight; ++y) {
        const uint8_t* row = page + static_cast<ptrdiff_t>(y) * pitch;
        // Needs PageWidth to be a multiple of 8, as 640 is (80 words a row). Bytes from PageWidth
        // to pitch stay out, so one picture hashes alike at any pitch.
        for (int x = 0; x < PageWidth; x += 8) {
            uint64_t word;
            std::memcpy(&word, row + x, sizeof word);
            hash ^= word;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

InstrumentedBackend::InstrumentedBackend() {
    SetBackend(this);
}

InstrumentedBackend::~InstrumentedBackend() {
    // If another backend has been set since, it must stay active.
    if (ActiveBackend() == this) {
        SetBackend(nullptr);
    }
}

void InstrumentedBackend::HoldKey(int virtualKey, bool down) {
    bool& held = held_[virtualKey];
    // Only a change from up to down counts: down, down, up, down makes 2 presses.
    if (down && !held) {
        ++presses_[virtualKey];
    }
    held = down;
}

void InstrumentedBackend::PressKey(int virtualKey) {
    ++pressed_[virtualKey];
    ++presses_[virtualKey];
}

int InstrumentedBackend::KeyPresses(int virtualKey) {
    auto found = presses_.find(virtualKey);
    if (found == presses_.end()) {
        return 0;
    }
    int count = found->second;
    found->second = 0;
    return count;
}

long InstrumentedBackend::KeyQueries(int virtualKey) const {
    auto found = queries_.find(virtualKey);
    return found == queries_.end() ? 0 : found->second;
}

bool InstrumentedBackend::OpenDisplay(std::string& error) {
    ++openCalls_;
    if (!openFailure_.empty()) {
        error = openFailure_;
        return false;
    }
    displayOpen_ = true;
    return true;
}

void InstrumentedBackend::CloseDisplay() {
    ++closeCalls_;
    displayOpen_ = false;
}

void InstrumentedBackend::Present(const uint8_t* page, int pitch, const PALETTEENTRY* palette) {
    pageHashes_.push_back(PageFingerprint(page, pitch));
    lastPage_.resize(static_cast<size_t>(PageWidth) * PageHeight);
    for (int y = 0; y < PageHeight; ++y) {
        std::memcpy(lastPage_.data() + static_cast<ptrdiff_t>(y) * PageWidth,
                    page + static_cast<ptrdiff_t>(y) * pitch, PageWidth);
    }
    // With no palette, the one from an earlier page stays in lastPalette_.
    if (palette != nullptr) {
        std::memcpy(lastPalette_, palette, sizeof lastPalette_);
    }
    ticks_ += tickStep_;
}

bool InstrumentedBackend::PumpEvents() {
    long pump = pumps_++;
    if (onPump) {
        onPump(pump);
    }
    // Read after onPump, so a RequestClose made inside it is returned by this same pump, and by no
    // later one.
    bool close = closeRequested_;
    closeRequested_ = false;
    return close;
}

bool InstrumentedBackend::KeyDown(int virtualKey) {
    ++queries_[virtualKey];
    auto press = pressed_.find(virtualKey);
    // Queued presses go before the hold: two PressKey calls on a key not held answer true, true,
    // false.
    if (press != pressed_.end() && press->second > 0) {
        --press->second;
        return true;
    }
    auto hold = held_.find(virtualKey);
    return hold != held_.end() && hold->second;
}

}  // namespace platform
