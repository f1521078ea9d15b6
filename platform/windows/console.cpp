/*
 * Writes text whole to a given handle, or borrows the parent process's console just long enough to
 * write there the same way.
 */
#include "platform/windows/console.h"

namespace platform {

bool WriteAll(HANDLE handle, const std::string& text) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        GetFileType(handle) == FILE_TYPE_UNKNOWN) {
        return false;
    }
    DWORD written = 0;
    return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

bool WriteToParentConsole(const std::string& text) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        return false;
    }
    std::string lines;
    // Text must come with bare "\n": "a\n" goes out as "a\r\n", but "\r\n" would become "\r\r\n".
    for (char c : text) {
        lines += c == '\n' ? "\r\n" : std::string(1, c);
    }
    HANDLE console = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    bool written = console != INVALID_HANDLE_VALUE && WriteAll(console, lines);
    if (console != INVALID_HANDLE_VALUE) {
        CloseHandle(console);
    }
    // Reached even when opening or writing failed, so the process does not stay attached.
    FreeConsole();
    return written;
}

}  // namespace platform
