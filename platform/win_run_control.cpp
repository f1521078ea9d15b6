// The user's decisions about the run on Windows: the polygon files are read
// from --dir's folder or the working folder, a refusal is shown as it is,
// --show and --events are taken from the command line, the run ends after
// --frames' frames, Space, Right and '.' pause and step and C, X, I and H
// show or hide the overlays, read through GetAsyncKeyState while the
// program's window is in front, and the mouse comes from the window's
// messages (platform/win_window.h), in either form. The window's
// title, which the taskbar and Alt+Tab show, names the program first once
// its window is in front, and says when it is paused; the window is still
// made with the title the program gives.
//
// Limits: a key is read once a frame, so two presses within one frame
// count as one; an overlay's letter with Ctrl or Alt held is not its key.
// Depends on: Win32 USER (GetAsyncKeyState, the window's text).
#include <windows.h>

#include <string>

#include "platform/pause_state.h"
#include "platform/run_control.h"
#include "platform/win_command_line.h"
#include "platform/win_window.h"

namespace {

// "polyhit-edges — Dusk Game Console", from the file the program runs
// from, and " (paused)" after it while paused.
std::wstring ShownTitle(bool paused) {
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, length < MAX_PATH ? length : 0);
    size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) {
        name.erase(0, slash + 1);
    }
    if (name.size() > 4 && (name.compare(name.size() - 4, 4, L".exe") == 0 ||
                            name.compare(name.size() - 4, 4, L".EXE") == 0)) {
        name.resize(name.size() - 4);
    }
    std::wstring title = name.empty() ? L"" : name + L" \u2014 ";
    title += L"Dusk Game Console";
    if (paused) {
        title += L" (paused)";
    }
    return title;
}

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

constexpr size_t OverlayCount = sizeof OverlayNames / sizeof OverlayNames[0];

struct RunControl {
    platform::PauseState pause;
    KeyPresses space{VK_SPACE};
    KeyPresses right{VK_RIGHT};
    KeyPresses period{VK_OEM_PERIOD};
    KeyPresses overlays[OverlayCount] = {
        KeyPresses(OverlayNames[0].virtualKey), KeyPresses(OverlayNames[1].virtualKey),
        KeyPresses(OverlayNames[2].virtualKey), KeyPresses(OverlayNames[3].virtualKey)};
    bool titled = false;
    long frames = 0;  // frames begun, for --frames
};

RunControl& TheRunControl() {
    static RunControl control;
    return control;
}

}  // namespace

const char* PolygonFolder() {
    const std::string& dir = CommandLineOptions().dir;
    return dir.empty() ? nullptr : dir.c_str();
}

std::string PolygonRefusalLine(const std::string& refusal) {
    return refusal;
}

bool MotionRunsThisFrame() {
    RunControl& control = TheRunControl();
    // The last frame is still drawn and shown: the quit is read after it.
    long limit = CommandLineOptions().frames;
    if (limit > 0 && ++control.frames == limit) {
        PostQuitMessage(0);
    }
    bool ours = WindowInFront();
    int toggles = control.space.Take(ours);
    int steps = control.right.Take(ours) + control.period.Take(ours);
    bool wasPaused = control.pause.paused();
    bool runs = control.pause.Frame(toggles, steps);
    if (ours && (!control.titled || control.pause.paused() != wasPaused)) {
        SetWindowTextW(ProgramWindow(), ShownTitle(control.pause.paused()).c_str());
        control.titled = true;
    }
    return runs;
}

bool MotionPaused() {
    return TheRunControl().pause.paused();
}

unsigned RequestedOverlays() {
    return CommandLineOptions().show;
}

unsigned OverlayKeyToggles() {
    RunControl& control = TheRunControl();
    bool ours = WindowInFront() && (GetAsyncKeyState(VK_CONTROL) & 0x8000) == 0 &&
                (GetAsyncKeyState(VK_MENU) & 0x8000) == 0;
    unsigned toggles = 0;
    for (size_t i = 0; i < OverlayCount; ++i) {
        if (control.overlays[i].Take(ours) != 0) {
            toggles ^= OverlayNames[i].bit;
        }
    }
    return toggles;
}

void NoteOverlaysShown(unsigned overlays) {
    (void)overlays;
}

const char* EventsFile() {
    const std::string& events = CommandLineOptions().events;
    return events.empty() ? nullptr : events.c_str();
}

PagePointer ReadPagePointer() {
    return TakeWindowPointer();
}
