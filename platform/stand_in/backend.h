// What a backend supplies to the stand-in platform: a place to show or
// record the visible page, the keyboard, the clock and the window
// manager's close request. The stand-in keeps the windows, the message
// queue and the surfaces itself; one backend is active at a time.
#pragma once

#include <cstdint>
#include <string>

#include "platform/common/page_size.h"
#include "platform/run_control.h"
#include "platform/stand_in/win32.h"

struct PALETTEENTRY;

namespace platform {

class Backend {
  public:
    virtual ~Backend() = default;

    // The exclusive display is being set up; false, with a one-line reason,
    // when there is none to have.
    virtual bool OpenDisplay(std::string& error) = 0;
    virtual void CloseDisplay() = 0;
    // The page the last flip made visible, with whatever was drawn on it
    // since, is ready: show or record it. pitch is the bytes per row.
    virtual void Present(const uint8_t* page, int pitch, const PALETTEENTRY* palette) = 0;
    // Gives the backend's events a chance to arrive; true when the user
    // asked the window manager to close the window.
    virtual bool PumpEvents() = 0;
    // True while the key (a virtual-key code) is down.
    virtual bool KeyDown(int virtualKey) = 0;
    // The presses of the key (VK_SPACE, VK_RIGHT, VK_OEM_PERIOD,
    // NextCollisionKey and the overlays' letters 'C', 'X', 'I', 'H') since
    // the last call; a backend without a keyboard has none.
    virtual int KeyPresses(int virtualKey) {
        (void)virtualKey;
        return 0;
    }
    // The left button over the page, as ReadPagePointer tells it (pressed:
    // went down since the last call); never held without a mouse.
    virtual PagePointer Pointer() { return PagePointer(); }
    // The overlays shown now (bits of Overlay), at start and at each change.
    virtual void ShowOverlays(unsigned overlays) { (void)overlays; }
    // The why overlay's words, a line each, to list beside the page.
    virtual void ShowCollisionsInWords(const char* lines) { (void)lines; }
    // The motion has been paused or resumed: say so where the user looks
    // (the window's title).
    virtual void ShowPaused(bool paused) { (void)paused; }
    // The frames run unpaced, with no wait for the schedule's slots, from
    // now (a run to the next collision), or paced again.
    virtual void RunUnpaced(bool unpaced) { (void)unpaced; }
    // Milliseconds, wrapping at 2^32.
    virtual DWORD Ticks() = 0;
    virtual void ShowCursor(bool show) = 0;
    // The program cannot go on, for the reason in line (already written to
    // standard error); a backend whose user reads no standard error shows
    // it where they look.
    virtual void ShowFailure(const std::string& line) { (void)line; }
    // After the program has ended: false, with a one-line reason, when the
    // backend could not do its work (a capture that could not be written).
    virtual bool Finish(std::string& error) {
        (void)error;
        return true;
    }

  protected:
    // The Escape press that ends a run of `frames` frames (frames > 0):
    // true once, as the last of them is about to be shown. Once only, as a
    // key held down would never let go.
    bool FrameLimitPressed(long frames, long presented) {
        if (frames > 0 && presented + 1 >= frames && !limitPressed_) {
            limitPressed_ = true;
            return true;
        }
        return false;
    }

  private:
    bool limitPressed_ = false;
};

// The active backend; the stand-in calls nothing when there is none.
void SetBackend(Backend* backend);
Backend* ActiveBackend();

// The folder the program reads its polygon files from, as the entry was
// given it (--dir); empty: the working folder, or the default polygons
// where it holds none of the files, which a line on standard error names,
// headed by `program`, when the program first asks for its folder.
void SetPolygonFolder(const std::string& folder, const std::string& program);
// What the entry was asked for the run: the overlays shown at start and
// the events' file (empty: none).
void SetRunRequests(unsigned overlays, const std::string& eventsFile);
// The collision --until asked for: run to it from the start (collision),
// and the one pair of places whose collision ends a run to the next
// collision (0 and 0: any).
void SetRunUntil(bool collision, int first, int second);

// Puts the stand-in back to its state at process start: no window class,
// no window, an empty queue, no display objects, the working folder and
// the motion running. For tests.
void ResetStandIn();

}  // namespace platform
