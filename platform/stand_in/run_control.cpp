// The user's decisions about the run in the stand-in: the folder the entry
// was given, or the default polygons it reads instead where it was started
// on none (installed_polygons.h; none in a web page), pause, step, the run
// to the next collision and the overlays' keys from the active backend's
// key presses, the overlays, the events' file and the collision to run to
// the entry was asked for, and the backend's mouse. The
// keys are asked of the backend directly, not through GetAsyncKeyState, so
// that a frame's calls are the same whether or not the user may pause it.
#include "platform/run_control.h"

#include <cstdio>
#include <string>

#include "platform/common/pause_state.h"
#include "platform/stand_in/backend.h"
#include "platform/stand_in/installed_polygons.h"

namespace {

std::string polygonFolder;  // as given (--dir), or the default polygons
std::string givenFolder;    // as given
std::string defaultsNote;   // "program: ..." until told, or ""
platform::PauseState pauseState;
unsigned requestedOverlays = 0;
std::string eventsFile;
bool toldUnpaced = false;  // as the backend was last told

// Tells the backend whether the frames now run unpaced, at each change.
void TellUnpaced(platform::Backend* backend) {
    if (backend != nullptr && pauseState.seeking() != toldUnpaced) {
        toldUnpaced = pauseState.seeking();
        backend->RunUnpaced(toldUnpaced);
    }
}

}  // namespace

namespace platform {

void SetPolygonFolder(const std::string& folder, const std::string& program) {
    givenFolder = folder;
    std::string note;
    std::string defaults = DefaultPolygonFolder(folder, note);
    polygonFolder = defaults.empty() ? folder : defaults;
    defaultsNote = note.empty() ? "" : program + ": " + note;
}

void SetRunRequests(unsigned overlays, const std::string& events) {
    requestedOverlays = overlays;
    eventsFile = events;
}

void SetRunUntil(bool collision, int first, int second) {
    pauseState.WantPair(first, second);
    if (collision) {
        pauseState.Seek();
    }
}

void ResetRunControl() {
    polygonFolder.clear();
    givenFolder.clear();
    defaultsNote.clear();
    pauseState = PauseState();
    requestedOverlays = 0;
    eventsFile.clear();
    toldUnpaced = false;
}

}  // namespace platform

// The default polygons are told of once, when the program first reads its
// folder: a start refused before that (an option, the environment, the
// capture's target) says only why.
const char* PolygonFolder() {
    if (!defaultsNote.empty()) {
        std::fprintf(stderr, "%s\n", defaultsNote.c_str());
        defaultsNote.clear();
    }
    return polygonFolder.empty() ? nullptr : polygonFolder.c_str();
}

std::string PolygonRefusalLine(const std::string& refusal) {
    std::string missing = platform::MissingPolygonFolder(givenFolder);
    return missing.empty() ? refusal : missing;
}

bool MotionRunsThisFrame() {
    platform::Backend* backend = platform::ActiveBackend();
    if (backend == nullptr) {
        return true;
    }
    int toggles = backend->KeyPresses(VK_SPACE);
    int steps = backend->KeyPresses(VK_RIGHT) + backend->KeyPresses(VK_OEM_PERIOD);
    int seeks = backend->KeyPresses(NextCollisionKey);
    bool wasPaused = pauseState.paused();
    bool runs = pauseState.Frame(toggles, steps, seeks);
    if (pauseState.paused() != wasPaused) {
        backend->ShowPaused(pauseState.paused());
    }
    TellUnpaced(backend);
    return runs;
}

void NoteCollision(int first, int second) {
    if (!pauseState.Collided(first, second)) {
        return;
    }
    platform::Backend* backend = platform::ActiveBackend();
    if (backend != nullptr) {
        backend->ShowPaused(true);
        TellUnpaced(backend);
    }
}

bool MotionPaused() {
    return pauseState.paused();
}

unsigned RequestedOverlays() {
    return requestedOverlays;
}

unsigned OverlayKeyToggles() {
    platform::Backend* backend = platform::ActiveBackend();
    unsigned toggles = 0;
    if (backend != nullptr) {
        for (const OverlayName& overlay : OverlayNames) {
            if (backend->KeyPresses(overlay.virtualKey) % 2 != 0) {
                toggles |= overlay.bit;
            }
        }
    }
    return toggles;
}

void NoteOverlaysShown(unsigned overlays) {
    platform::Backend* backend = platform::ActiveBackend();
    if (backend != nullptr) {
        backend->ShowOverlays(overlays);
    }
}

void NoteCollisionsInWords(const char* lines) {
    platform::Backend* backend = platform::ActiveBackend();
    if (backend != nullptr) {
        backend->ShowCollisionsInWords(lines);
    }
}

const char* EventsFile() {
    return eventsFile.empty() ? nullptr : eventsFile.c_str();
}

PagePointer ReadPagePointer() {
    platform::Backend* backend = platform::ActiveBackend();
    return backend != nullptr ? backend->Pointer() : PagePointer();
}
