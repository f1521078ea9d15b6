// The frame step and the frame counter: the frames of each window that
// closes at the first frame more than 500 ms after it opened.
#include "app/app.h"
#include "app/exploration.h"
#include "display/display.h"
#include "display/drawing_target.h"
#include "platform/frame_pacing.h"
#include "platform/run_control.h"
#include "scene/world.h"
#ifdef _WIN32
#include "platform/windows/window.h"
#endif

DWORD windowStartTick = 0;
int32_t framesInWindow = 0;
char counterText[4] = {0, 0, 0, 0};

namespace {

constexpr DWORD CounterWindowMs = 500;
constexpr int CounterColour = 63;

}  // namespace

int AppFrame() {
    if (windowStartTick == 0) {
        windowStartTick = GetTickCount();
    }
    DWORD now = GetTickCount();
    // Wraps instead of overflowing should the clock ever stand still.
    framesInWindow = static_cast<int32_t>(static_cast<uint32_t>(framesInWindow) + 1u);
    if (static_cast<DWORD>(now - windowStartTick) > CounterWindowMs) {
        uint32_t c = static_cast<uint32_t>(framesInWindow);
        counterText[0] = static_cast<char>('0' + (c / 100) % 10);
        counterText[1] = static_cast<char>('0' + (c / 10) % 10);
        counterText[2] = static_cast<char>('0' + c % 10);
        framesInWindow = 0;
        windowStartTick = 0;
    }
    bool escape = (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
#ifdef _WIN32
    // The key's state is the whole system's: Escape typed into another
    // window is not for the program's window.
    escape = escape && WindowInFront();
#endif
    if (escape) {
        PostMessageA(mainWindow, WM_DESTROY, 0, 0);
    }
    exploration.overlays.Frame();
    exploration.grab.BeforeUpdate(*world, ReadPagePointer());
    if (MotionRunsThisFrame()) {
        exploration.events.BeginUpdate(++exploration.updatesRun);
        bool logging = !exploration.events.Failed();
        exploration.collided.Clear();
        exploration.overlays.Updating();
        world->Update();
        exploration.events.EndUpdate();
        exploration.collided.Each(NoteCollision);
        exploration.overlays.Updated();
        // A log that can no longer be written ends the run; WinMain says why.
        if (logging && exploration.events.Failed()) {
            PostMessageA(mainWindow, WM_DESTROY, 0, 0);
        }
    }
    exploration.grab.AfterUpdate(*world);
    FillSurface(backBuffer, 0);
    unsigned char* pixels = LockBackBuffer();
    if (pixels != nullptr) {
        world->Draw(pixels);
        NoteSceneDrawn(pixels, lockedPitch, exploration.updatesRun);
        exploration.overlays.DrawScene(pixels);
        UnlockBackBuffer();
    }
    DisplayFlip();
    DrawOverlayText(counterText, 0, 0, CounterColour, primarySurface);
    exploration.overlays.DrawText(primarySurface);
    DisplayPresent();
    return 1;
}
