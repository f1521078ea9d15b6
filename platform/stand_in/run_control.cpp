// The user's decisions about the run in the stand-in: the folder the entry
// was given, the hint of the default polygons (the source tree's data/ for
// a program run from its build folder, else POLYHIT_INSTALLED_POLYGONS, the
// install prefix's share/games/polyhit; none in a web page), pause, step
// and the overlays' keys from the active backend's key presses, the
// overlays and the events' file the entry was asked for, and the backend's
// mouse. The keys are asked of the backend directly, not through
// GetAsyncKeyState, so that a frame's calls are the same whether or not the
// user may pause it.
#include "platform/run_control.h"

#include <string>

#include "platform/common/pause_state.h"
#include "platform/stand_in/backend.h"
#include "platform/stand_in/installed_polygons.h"

#ifndef POLYHIT_INSTALLED_POLYGONS
#define POLYHIT_INSTALLED_POLYGONS ""
#endif
// The source tree's default polygons and the build folder, for the hint of
// a program run where it was built (none in a web page).
#ifndef POLYHIT_SOURCE_POLYGONS
#define POLYHIT_SOURCE_POLYGONS ""
#endif
#ifndef POLYHIT_BUILD_FOLDER
#define POLYHIT_BUILD_FOLDER ""
#endif

namespace {

std::string polygonFolder;
platform::PauseState pauseState;
unsigned requestedOverlays = 0;
std::string eventsFile;

}  // namespace

namespace platform {

void SetPolygonFolder(const std::string& folder) {
    polygonFolder = folder;
}

void SetRunRequests(unsigned overlays, const std::string& events) {
    requestedOverlays = overlays;
    eventsFile = events;
}

void ResetRunControl() {
    polygonFolder.clear();
    pauseState = PauseState();
    requestedOverlays = 0;
    eventsFile.clear();
}

}  // namespace platform

const char* PolygonFolder() {
    return polygonFolder.empty() ? nullptr : polygonFolder.c_str();
}

std::string PolygonRefusalLine(const std::string& refusal) {
    std::string hint =
        platform::BuiltPolygonsHint(polygonFolder, POLYHIT_SOURCE_POLYGONS, POLYHIT_BUILD_FOLDER);
    if (hint.empty()) {
        hint = platform::InstalledPolygonsHint(polygonFolder, POLYHIT_INSTALLED_POLYGONS);
    }
    return refusal + hint;
}

bool MotionRunsThisFrame() {
    platform::Backend* backend = platform::ActiveBackend();
    if (backend == nullptr) {
        return true;
    }
    int toggles = backend->KeyPresses(VK_SPACE);
    int steps = backend->KeyPresses(VK_RIGHT) + backend->KeyPresses(VK_OEM_PERIOD);
    bool wasPaused = pauseState.paused();
    bool runs = pauseState.Frame(toggles, steps);
    if (pauseState.paused() != wasPaused) {
        backend->ShowPaused(pauseState.paused());
    }
    return runs;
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

const char* EventsFile() {
    return eventsFile.empty() ? nullptr : eventsFile.c_str();
}

PagePointer ReadPagePointer() {
    platform::Backend* backend = platform::ActiveBackend();
    return backend != nullptr ? backend->Pointer() : PagePointer();
}
