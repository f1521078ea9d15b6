// Test helper, run under Wine to weigh the programs' full-screen cost: the
// least a program can do in the same exclusive 640 x 480 x 8 mode. It
// makes the same flipping chain with a palette, pumps messages without
// waiting as the programs do, and flips at 60 Hz on a high-resolution
// waitable timer; it draws nothing. What it costs is what Wine and the
// machine take for showing a frame at all. Ends on Escape or after the
// seconds given (default 10); exit status 0, or 1 when the mode cannot be
// had.
#include <ddraw.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int64_t NowTicks() {
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

// The display objects, released in the reverse order of their making.
struct Display {
    LPDIRECTDRAW draw = nullptr;
    LPDIRECTDRAWSURFACE primary = nullptr;
    LPDIRECTDRAWPALETTE palette = nullptr;
    ~Display() {
        if (palette != nullptr) {
            palette->Release();
        }
        if (primary != nullptr) {
            primary->Release();
        }
        if (draw != nullptr) {
            draw->RestoreDisplayMode();
            draw->Release();
        }
    }
    bool Open(HWND window) {
        if (DirectDrawCreate(nullptr, &draw, nullptr) != DD_OK) {
            draw = nullptr;
            return false;
        }
        if (draw->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE) != DD_OK ||
            draw->SetDisplayMode(640, 480, 8) != DD_OK) {
            return false;
        }
        DDSURFACEDESC description;
        std::memset(&description, 0, sizeof description);
        description.dwSize = sizeof description;
        description.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        description.dwBackBufferCount = 1;
        if (draw->CreateSurface(&description, &primary, nullptr) != DD_OK) {
            primary = nullptr;
            return false;
        }
        PALETTEENTRY entries[256];
        for (int i = 0; i < 256; ++i) {
            entries[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i),
                                      static_cast<BYTE>(i / 2), PC_NOCOLLAPSE};
        }
        if (draw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr) !=
            DD_OK) {
            palette = nullptr;
            return false;
        }
        return primary->SetPalette(palette) == DD_OK;
    }
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    double seconds = commandLine != nullptr && *commandLine != '\0' ? std::atof(commandLine) : 10.0;
    // The programs' own window: class style, a small popup the mode resizes,
    // no cursor.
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
    Display display;
    if (window == nullptr || !display.Open(window)) {
        return 1;
    }
    ShowCursor(FALSE);
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const int64_t start = NowTicks();
    const int64_t end =
        start + static_cast<int64_t>(seconds * static_cast<double>(frequency.QuadPart));
    MSG message = {};
    for (int64_t frame = 1;; ++frame) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                break;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        int64_t due = start + frame * frequency.QuadPart / 60;
        int64_t now = NowTicks();
        if (now >= end) {
            break;
        }
        if (due > now && timer != nullptr) {
            LARGE_INTEGER wait;
            wait.QuadPart = -((due - now) * 10000000 / frequency.QuadPart);  // 100 ns units
            if (SetWaitableTimer(timer, &wait, 0, nullptr, nullptr, FALSE)) {
                WaitForSingleObject(timer, INFINITE);
            }
        }
        if (display.primary->Flip(nullptr, DDFLIP_WAIT) == DDERR_SURFACELOST) {
            display.primary->Restore();
        }
    }
    if (timer != nullptr) {
        CloseHandle(timer);
    }
    return 0;
}
