// Stand-in for Win32 USER and kernel: the window class, windows and their
// procedures, a message queue read without blocking, the keyboard and the
// tick count.
//
// Limits: one thread; a handful of classes and windows; the queue holds 64
// posted messages and PeekMessageA takes no filter (it reads every window's
// messages and every message range). Messages come out in the order:
// posted messages, then WM_QUIT, then WM_PAINT for an invalid window.
// Closing a window from the window manager posts WM_CLOSE, which
// DefWindowProcA answers by destroying the window (WM_DESTROY).
// Depends on: the active backend (keyboard, clock, close requests).
#include <time.h>

#include <cstring>
#include <string>

#include "platform/stand_in/backend.h"
#include "platform/stand_in/internal.h"

// Keeps window classes, windows and a ring of posted messages in one static record, and answers a
// small set of Win32 calls from it. Each API function first passes its name to
// platform::Intercept; some return early when that yields true, while others ignore the answer and
// carry on. A class must be registered before CreateWindowExA can find its procedure. PeekMessageA
// then picks the next message and DispatchMessageA hands it to the window's procedure, which may
// come back in through DefWindowProcA, DestroyWindow or PostQuitMessage. Input and time come from
// the backend set by SetBackend, which may be null.
struct PolyhitWindow {
    WNDPROC procedure;
    // Cleared on destruction or a refused WM_CREATE. The slot is not handed out again before a
    // reset, so an old handle fails ValidWindow instead of naming a newer window.
    bool alive;
    bool invalid;
};

namespace {

constexpr int MaxClasses = 4;
constexpr int MaxWindows = 4;
constexpr int QueueSize = 64;

struct ClassRecord {
    char name[64];
    WNDPROC procedure;
};

struct StandInUser {
    ClassRecord classes[MaxClasses];
    int classCount;
    PolyhitWindow windows[MaxWindows];
    // Counts slots handed out, destroyed windows included, so it falls only in ResetStandInUser.
    int windowCount;
    MSG queue[QueueSize];
    // Index of the oldest message; the next free slot is (queueHead + queueLength) % QueueSize.
    // With head 60 and length 10 that is 70 % 64 = 6.
    int queueHead;
    int queueLength;
    bool quitPosted;
    int quitCode;
    int cursorCount;
};

StandInUser user;
platform::Backend* backend = nullptr;

// Stand-in handles for the stock objects and resources: distinct, never
// dereferenced.
alignas(8) char stockObjects[8];

std::string Hex(uintptr_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// The range test comes first, so alive is read only through a pointer that lies within the slots
// in use.
bool ValidWindow(HWND window) {
    return window >= user.windows && window < user.windows + user.windowCount && window->alive;
}

HWND MainWindowOf() {
    for (int i = 0; i < user.windowCount; ++i) {
        if (user.windows[i].alive) {
            return &user.windows[i];
        }
    }
    return nullptr;
}

}  // namespace

namespace platform {

void SetBackend(Backend* active) {
    backend = active;
}
Backend* ActiveBackend() {
    return backend;
}

// Zeroing bytes is enough because the record holds only plain data. No window gets WM_DESTROY,
// earlier handles stop being valid as windowCount becomes 0, and the backend stays set.
void ResetStandInUser() {
    std::memset(&user, 0, sizeof user);
}

}  // namespace platform

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    int32_t result = 0;
    if (platform::Intercept(
            "RegisterClassA",
            [&] {
                return std::string("style=") + Hex(windowClass ? windowClass->style : 0) +
                       " class=" +
                       (windowClass && windowClass->lpszClassName ? windowClass->lpszClassName
                                                                  : "");
            },
            result)) {
        return static_cast<ATOM>(result);
    }
    // The length test leaves room for the terminator that strcpy writes below: 63 characters fit,
    // 64 are refused.
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        windowClass->lpfnWndProc == nullptr || user.classCount == MaxClasses ||
        std::strlen(windowClass->lpszClassName) >= sizeof user.classes[0].name) {
        return 0;
    }
    for (int i = 0; i < user.classCount; ++i) {
        if (std::strcmp(user.classes[i].name, windowClass->lpszClassName) == 0) {
            return 0;
        }
    }
    ClassRecord& record = user.classes[user.classCount++];
    std::strcpy(record.name, windowClass->lpszClassName);
    record.procedure = windowClass->lpfnWndProc;
    // classCount has already been raised, so the first class gets 0xC001 and no success can be
    // mistaken for the failure value 0.
    return static_cast<ATOM>(0xC000 + user.classCount);
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, LPVOID) {
    int32_t result = 0;
    if (platform::Intercept(
            "CreateWindowExA",
            [&] {
                return "ex=" + Hex(exStyle) + " class=" + (className ? className : "") +
                       " title=" + (windowName ? windowName : "") + " style=" + Hex(style) +
                       " x=" + std::to_string(x) + " y=" + std::to_string(y) +
                       " w=" + std::to_string(width) + " h=" + std::to_string(height);
            },
            result)) {
        return nullptr;
    }
    // A destroyed window still uses up its slot, so a fifth creation fails even if the earlier
    // four windows are gone.
    if (className == nullptr || user.windowCount == MaxWindows) {
        return nullptr;
    }
    WNDPROC procedure = nullptr;
    for (int i = 0; i < user.classCount; ++i) {
        if (std::strcmp(user.classes[i].name, className) == 0) {
            procedure = user.classes[i].procedure;
        }
    }
    if (procedure == nullptr) {
        return nullptr;
    }
    HWND window = &user.windows[user.windowCount++];
    // The slot is filled in before WM_CREATE is sent, so the procedure can already use its handle
    // in calls that check it.
    window->procedure = procedure;
    window->alive = true;
    // A window created with WS_VISIBLE starts out owing one WM_PAINT.
    window->invalid = (style & WS_VISIBLE) != 0;
    // The procedure gets 0 for lParam, so a WM_CREATE handler has no creation data to read.
    // Returning -1 cancels the window.
    if (procedure(window, WM_CREATE, 0, 0) == -1) {
        window->alive = false;
        return nullptr;
    }
    return window;
}

BOOL DestroyWindow(HWND window) {
    int32_t result = 0;
    if (platform::Intercept("DestroyWindow", platform::NoArguments, result)) {
        return FALSE;
    }
    if (!ValidWindow(window)) {
        return FALSE;
    }
    // Sent while the window is still alive, so the handler can use the handle. Messages still
    // queued for the window stay there, and DispatchMessageA drops them later.
    window->procedure(window, WM_DESTROY, 0, 0);
    window->alive = false;
    return TRUE;
}

BOOL PeekMessageA(MSG* message, HWND, UINT, UINT, UINT removeFlags) {
    // Runs ahead of Intercept, so it happens even on a call that returns early.
    platform::PresentPendingPage();
    int32_t result = 0;
    if (platform::Intercept("PeekMessageA", platform::NoArguments, result)) {
        return FALSE;
    }
    // A close request is posted before the queue is read, so with an empty queue this same call
    // can return the WM_CLOSE.
    if (backend != nullptr && backend->PumpEvents()) {
        HWND main = MainWindowOf();
        if (main != nullptr) {
            PostMessageA(main, WM_CLOSE, 0, 0);
        }
    }
    bool remove = (removeFlags & PM_REMOVE) != 0;
    if (user.queueLength > 0) {
        *message = user.queue[user.queueHead];
        if (remove) {
            user.queueHead = (user.queueHead + 1) % QueueSize;
            --user.queueLength;
        }
        return TRUE;
    }
    // Reached only once the queue is empty, so messages posted before or after PostQuitMessage are
    // still delivered first.
    if (user.quitPosted) {
        *message = MSG{};
        message->message = WM_QUIT;
        message->wParam = static_cast<WPARAM>(user.quitCode);
        if (remove) {
            user.quitPosted = false;
        }
        return TRUE;
    }
    // PM_REMOVE has no effect here; only BeginPaint ends the repetition.
    for (int i = 0; i < user.windowCount; ++i) {
        if (user.windows[i].alive && user.windows[i].invalid) {
            *message = MSG{};
            message->hwnd = &user.windows[i];
            message->message = WM_PAINT;
            return TRUE;  // stays until the window is validated
        }
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG* message) {
    int32_t result = 0;
    platform::Intercept(
        "TranslateMessage", [&] { return "message=" + Hex(message ? message->message : 0); },
        result);
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* message) {
    int32_t result = 0;
    if (platform::Intercept(
            "DispatchMessageA", [&] { return "message=" + Hex(message ? message->message : 0); },
            result)) {
        return 0;
    }
    // Also covers WM_QUIT, whose hwnd is null, and messages whose window was destroyed while they
    // waited.
    if (message == nullptr || !ValidWindow(message->hwnd)) {
        return 0;
    }
    return message->hwnd->procedure(message->hwnd, message->message, message->wParam,
                                    message->lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    int32_t result = 0;
    platform::Intercept(
        "DefWindowProcA", [&] { return "message=" + Hex(message); }, result);
    if (message == WM_CLOSE) {
        DestroyWindow(window);
    } else if (message == WM_PAINT) {
        // The pair is called only to clear the invalid flag; without it PeekMessageA would return
        // WM_PAINT on every otherwise idle call.
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
    }
    return 0;
}

void PostQuitMessage(int exitCode) {
    int32_t result = 0;
    platform::Intercept(
        "PostQuitMessage", [&] { return "code=" + std::to_string(exitCode); }, result);
    // A flag rather than a queue entry, so a full queue cannot lose it; a second call before it is
    // read replaces the exit code.
    user.quitPosted = true;
    user.quitCode = exitCode;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    int32_t result = 0;
    if (platform::Intercept(
            "PostMessageA", [&] { return "message=" + Hex(message); }, result)) {
        return FALSE;
    }
    // The 65th waiting message is refused, and those already queued are kept.
    if (!ValidWindow(window) || user.queueLength == QueueSize) {
        return FALSE;
    }
    MSG& slot = user.queue[(user.queueHead + user.queueLength) % QueueSize];
    // Clears what the slot's previous message left; time and pt stay zero.
    slot = MSG{};
    slot.hwnd = window;
    slot.message = message;
    slot.wParam = wParam;
    slot.lParam = lParam;
    ++user.queueLength;
    return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    int32_t result = 0;
    platform::Intercept("BeginPaint", platform::NoArguments, result);
    if (paint != nullptr) {
        *paint = PAINTSTRUCT{};
    }
    if (!ValidWindow(window)) {
        return nullptr;
    }
    window->invalid = false;
    return reinterpret_cast<HDC>(&stockObjects[1]);
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) {
    int32_t result = 0;
    platform::Intercept("EndPaint", platform::NoArguments, result);
    return TRUE;
}

int ShowCursor(BOOL show) {
    int32_t result = 0;
    platform::Intercept(
        "ShowCursor", [&] { return "show=" + std::to_string(show); }, result);
    // Calls nest: from 0, two hides give -2, and two shows are needed before the count is back at
    // 0 and the cursor is visible.
    user.cursorCount += show ? 1 : -1;
    if (backend != nullptr) {
        backend->ShowCursor(user.cursorCount >= 0);
    }
    return user.cursorCount;
}

SHORT GetAsyncKeyState(int virtualKey) {
    int32_t result = 0;
    if (platform::Intercept(
            "GetAsyncKeyState", [&] { return "key=" + Hex(virtualKey); }, result)) {
        return static_cast<SHORT>(result);
    }
    bool down = backend != nullptr && backend->KeyDown(virtualKey);
    // Only the top bit is used, which makes the SHORT negative while the key is down; the low bit
    // is never set.
    return down ? static_cast<SHORT>(0x8000) : 0;
}

HGDIOBJ GetStockObject(int object) {
    int32_t result = 0;
    platform::Intercept(
        "GetStockObject", [&] { return "object=" + std::to_string(object); }, result);
    // The same handle comes back whichever object is asked for.
    return reinterpret_cast<HGDIOBJ>(&stockObjects[2]);
}

HICON LoadIconA(HINSTANCE, LPCSTR) {
    int32_t result = 0;
    platform::Intercept("LoadIconA", platform::NoArguments, result);
    return reinterpret_cast<HICON>(&stockObjects[3]);
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR) {
    int32_t result = 0;
    platform::Intercept("LoadCursorA", platform::NoArguments, result);
    return reinterpret_cast<HCURSOR>(&stockObjects[4]);
}

DWORD GetTickCount() {
    int32_t result = 0;
    if (platform::Intercept("GetTickCount", platform::NoArguments, result)) {
        return static_cast<DWORD>(result);
    }
    if (backend != nullptr) {
        return backend->Ticks();
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Computed in 64 bits and then cut to 32, so it wraps after about 49.7 days; 3 s and 250000000
    // ns give 3250. Unsigned subtraction of two readings still works across one wrap.
    return static_cast<DWORD>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                              static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}
