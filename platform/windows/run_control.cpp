// The user's decisions about the run on Windows: the polygon files are read
// from --dir's folder or the working folder, a refusal is shown as it is,
// --show and --events are taken from the command line, the run ends after
// --frames' frames, Space, Right and '.' pause and step, N (and --until)
// runs to the next collision, unpaced (frame_pacing.cpp asks), and C, X, I
// and H show or hide the overlays, counted from the window's key messages,
// and the mouse comes from the window's messages (platform/windows/window.h),
// in either form. The window's title, which the taskbar and Alt+Tab show,
// names the program first once its window is in front, and says when it is
// paused and, for a few seconds, that the full screen asked for cannot be
// had; the window is still made with the title the program gives.
//
// Limits: a key pressed with Ctrl or Alt held is not counted.
// Depends on: Win32 USER (the window's text).
#include "platform/run_control.h"

#include <windows.h>

#include <iterator>
#include <string>

#include "platform/common/pause_state.h"
#include "platform/common/window_caption.h"
#include "platform/windows/command_line.h"
#include "platform/windows/unpaced.h"
#include "platform/windows/window.h"

namespace {

// "polyhit-edges — Dusk Game Console", from the file the program runs
// from, " (paused)" after it while paused, and the note of a refused full
// screen while it is shown.
std::wstring ShownTitle(bool paused, bool refused) {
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
    title.append(std::begin(platform::WindowCaption), std::end(platform::WindowCaption) - 1);
    if (paused) {
        title += L" (paused)";
    }
    if (refused) {
        title += L" \u2014 full screen unavailable: 640 x 480 in 256 colours cannot be set";
    }
    return title;
}

struct RunControl {
    platform::PauseState pause;
    bool titled = false;
    bool titledPaused = false;   // as the title last said
    bool refusalTitled = false;  // the title holds the refusal's note
    long frames = 0;             // frames begun, for --frames
};

RunControl& TheRunControl() {
    static RunControl control = [] {
        RunControl made;
        const platform::Options& options = CommandLineOptions();
        made.pause.WantPair(options.untilFirst, options.untilSecond);
        if (options.untilCollision) {
            made.pause.Seek();
        }
        return made;
    }();
    return control;
}

// The window's title, at its first frame in front and at each change of
// the pause or of the refused full screen's note (one made while the
// window was not in front: once it is).
void ShowTitle(RunControl& control) {
    bool paused = control.pause.paused();
    bool refused = FullScreenRefusalShown();
    if (WindowInFront() &&
        (!control.titled || control.titledPaused != paused || control.refusalTitled != refused)) {
        SetWindowTextW(ProgramWindow(), ShownTitle(paused, refused).c_str());
        control.titled = true;
        control.titledPaused = paused;
        control.refusalTitled = refused;
    }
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
    int toggles = TakeKeyPresses(VK_SPACE);
    int steps = TakeKeyPresses(VK_RIGHT) + TakeKeyPresses(VK_OEM_PERIOD);
    int seeks = TakeKeyPresses(NextCollisionKey);
    bool runs = control.pause.Frame(toggles, steps, seeks);
    ShowTitle(control);
    return runs;
}

bool MotionPaused() {
    return TheRunControl().pause.paused();
}

void NoteCollision(int first, int second) {
    RunControl& control = TheRunControl();
    if (control.pause.Collided(first, second)) {
        ShowTitle(control);
    }
}

bool FramesUnpaced() {
    return TheRunControl().pause.seeking();
}

unsigned RequestedOverlays() {
    return CommandLineOptions().show;
}

unsigned OverlayKeyToggles() {
    unsigned toggles = 0;
    for (const OverlayName& overlay : OverlayNames) {
        if (TakeKeyPresses(overlay.virtualKey) % 2 != 0) {
            toggles ^= overlay.bit;
        }
    }
    return toggles;
}

void NoteOverlaysShown(unsigned overlays) {
    (void)overlays;
}

void NoteCollisionsInWords(const char* lines) {
    (void)lines;
}

const char* EventsFile() {
    const std::string& events = CommandLineOptions().events;
    return events.empty() ? nullptr : events.c_str();
}

PagePointer ReadPagePointer() {
    return TakeWindowPointer();
}
