// Test helper, run under Wine to weigh the programs' full-screen cost: the
// programs' own window, display and 60 Hz flip pacing, with nothing
// drawn, no scene and no text. What it costs is what Wine and the machine
// take for showing frames at all. Ends on Escape or after the seconds
// given (default 10); exit status 0, or 1 when the display cannot be had.
#include <windows.h>

#include <cstdlib>

#include "display/display.h"
#include "platform/windows/window.h"

namespace {

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT taken = 0;
    if (TakeWindowMessage(window, message, wParam, lParam, taken)) {
        return taken;
    }
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    double seconds = commandLine != nullptr && *commandLine != '\0' ? std::atof(commandLine) : 10.0;
    // The programs' window: class style, a small popup the mode resizes.
    WNDCLASSA windowClass = {};
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "BAREFLIP";
    if (RegisterClassA(&windowClass) == 0) {
        return 1;
    }
    HWND window = CreateWindowExA(0, "BAREFLIP", "Bare Flip", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48,
                                  nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    mainWindow = window;
    PrepareWindow(window);
    if (DisplayOpen(640, 480, 8) == 0) {
        DisplayClose();
        return 1;
    }
    ShowCursor(FALSE);
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000.0);
    MSG message = {};
    while (GetTickCount64() < end) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                break;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        DisplayFlip();
        DisplayPresent();
    }
    DisplayClose();
    return 0;
}
