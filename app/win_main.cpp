// The program's entry: the window, the message pump that never blocks and
// runs one frame per pass, start-up and shutdown.
#include <new>
#include <string>
#include <vector>

#include "accel/acceleration.h"
#include "accel/speed_settings.h"
#include "app/app.h"
#include "app/exploration.h"
#include "build_settings.h"
#include "display/display.h"
#include "geometry/heap.h"
#include "platform/common/window_caption.h"
#include "scene/world.h"
#ifdef _WIN32
#include "platform/windows/command_line.h"
#include "platform/windows/window.h"
#endif

World* world = nullptr;

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
#ifdef _WIN32
constexpr UINT_PTR DragTimer = 1;
#endif

void ReportFailure(const std::string& line) {
    ShowFailureMessage(ProgramName, line.c_str());
}

}  // namespace

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
#ifdef _WIN32
    // The window form, Alt+Enter and the mouse.
    LRESULT taken = 0;
    if (TakeWindowMessage(window, message, wParam, lParam, taken)) {
        return taken;
    }
#endif
    switch (message) {
        case WM_CREATE:
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
#ifdef _WIN32
        // While the user drags or resizes the window, Windows runs a loop
        // of its own; a timer keeps the frames coming meanwhile.
        case WM_ENTERSIZEMOVE:
            SetTimer(window, DragTimer, USER_TIMER_MINIMUM, nullptr);
            return 0;
        case WM_EXITSIZEMOVE:
            KillTimer(window, DragTimer);
            return 0;
        case WM_TIMER:
            if (wParam == DragTimer) {
                AppFrame();
            }
            return 0;
#endif
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

int AppStartup() {
    std::string refusal;
    std::vector<std::string> warnings;
    world = HeapNew<World>(PolygonFolder(), &refusal, &warnings);
    Accelerate(*world);
    if (!refusal.empty()) {
        ReportFailure(PolygonRefusalLine(refusal));
        return 0;
    }
    // A file taken that is not what its user meant, said once, at start.
    for (const std::string& warning : warnings) {
        ShowWarningLine(ProgramName, warning.c_str());
    }
    exploration.overlays.Start(*world, exploration.watchers, ProgramName,
                               BoundingCircleColour != 0);
    // Once the polygons are accepted, before the display opens.
    std::string error;
    if (!exploration.events.Open(EventsFile(), error, PolygonFolder())) {
        ReportFailure(error);
        return 0;
    }
    if (exploration.events.IsOpen()) {
        exploration.watchers.Add(&exploration.events);
    }
    exploration.watchers.Add(&exploration.collided);
    world->observer = exploration.watchers.Observer();
    if (DisplayOpen(640, 480, 8) == 0) {
        DisplayClose();
#ifdef _WIN32
        // The message box on the desktop, not over the window the failed
        // display leaves (under Wine, one covering the screen in black).
        ShowWindow(mainWindow, SW_HIDE);
        ReportFailure(WindowedDisplay()
                          ? "cannot open the display in a window"
                          : "cannot set the screen to 640 x 480 in 256 colours, which "
                            "the full screen needs; try --windowed");
#else
        ReportFailure("cannot open the display");
#endif
        return 0;
    }
    ShowCursor(FALSE);
    return 1;
}

int AppShutdown() {
    DisplayClose();
    delete world;
    world = nullptr;
    exploration.watchers.Clear();
    exploration.events.Close();
    return 1;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // Standard containers that run out of memory end the program the same
    // way as the scene's own allocations.
    std::set_new_handler(OutOfMemory);
#ifdef _WIN32
    // Elsewhere the platform's entry has read the options before WinMain.
    int status = 0;
    if (!TakeCommandLine(ProgramName, status)) {
        return status;
    }
#endif
    // Read once, before the World is made and anything is drawn.
    std::string error;
    if (!ApplySpeedSettings(error)) {
        ReportFailure(error);
        return ExitUsage;
    }
    WNDCLASSA windowClass = {};
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    // The page's icon, resource 1 of the program
    // (packaging/windows/program.rc.in), for the taskbar, Alt+Tab and the
    // window's corner.
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = "DUSKCLASS";
    if (RegisterClassA(&windowClass) == 0) {
        ReportFailure("cannot register the window class");
        return ExitFailure;
    }
    HWND window = CreateWindowExA(0, "DUSKCLASS", platform::WindowCaption, WS_POPUP | WS_VISIBLE, 0,
                                  0, 64, 48, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        ReportFailure("cannot create the window");
        return ExitFailure;
    }
    mainWindow = window;
#ifdef _WIN32
    PrepareWindow(window);
#endif
    if (AppStartup() == 0) {
        AppShutdown();
        return ExitFailure;
    }
    MSG message = {};
    for (;;) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                break;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        AppFrame();
    }
    AppShutdown();
    if (exploration.events.Failed()) {
        ReportFailure(exploration.events.Error());
        return ExitFailure;
    }
    return static_cast<int>(message.wParam);
}
