// The user's decisions about the run on Windows: the polygon files are read
// from the working folder (the programs take no options there), a refusal
// is shown as it is, and Space, Right and '.' pause and step through
// GetAsyncKeyState while the program's window is in front. The paused
// state shows in the window's title, which the taskbar and Alt+Tab show.
// Full screen is the exclusive display mode the program owns, so there is
// no window to switch to.
//
// Limits: a key is read once a frame, so two presses within one frame
// count as one.
// Depends on: Win32 USER (GetAsyncKeyState, the foreground window, the
// window's text).
#include <windows.h>

#include <string>

#include "platform/pause_state.h"
#include "platform/run_control.h"

namespace {

constexpr const char* Title = "Dusk Game Console";
constexpr const char* PausedTitle = "Dusk Game Console (paused)";

// Presses of one key, seen as the key going down between two frames (or
// pressed and released since the last read).
class KeyPresses {
  public:
    explicit KeyPresses(int key) : key_(key) {}
    int Take(bool ours) {
        SHORT state = GetAsyncKeyState(key_);
        bool down = (state & 0x8000) != 0;
        bool pressed = ours && ((down && !wasDown_) || (!down && (state & 0x0001) != 0));
        wasDown_ = down;
        return pressed ? 1 : 0;
    }

  private:
    int key_;
    bool wasDown_ = false;
};

struct RunControl {
    platform::PauseState pause;
    KeyPresses space{VK_SPACE};
    KeyPresses right{VK_RIGHT};
    KeyPresses period{VK_OEM_PERIOD};
};

RunControl& TheRunControl() {
    static RunControl control;
    return control;
}

}  // namespace

const char* PolygonFolder() {
    return nullptr;
}

std::string PolygonRefusalLine(const std::string& refusal) {
    return refusal;
}

bool MotionRunsThisFrame() {
    RunControl& control = TheRunControl();
    HWND front = GetForegroundWindow();
    bool ours =
        front != nullptr && GetWindowThreadProcessId(front, nullptr) == GetCurrentThreadId();
    int toggles = control.space.Take(ours);
    int steps = control.right.Take(ours) + control.period.Take(ours);
    bool wasPaused = control.pause.paused();
    bool runs = control.pause.Frame(toggles, steps);
    if (control.pause.paused() != wasPaused && ours) {
        SetWindowTextA(front, control.pause.paused() ? PausedTitle : Title);
    }
    return runs;
}
