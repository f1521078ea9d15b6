// The failure message on Windows. A program started from Explorer has no
// standard error, and would just vanish: the line is shown in a message
// box titled with the program's name, and the program goes on (to its end)
// once the user has closed it. Where standard error is attached (a
// console, a pipe, a file), or the program was started from a console, the
// line is written there too.
// Depends on: Win32 USER (MessageBoxA) and kernel (standard handles,
// consoles).
#include <windows.h>

#include <string>

#include "platform/failure_message.h"

namespace {

bool WriteAll(HANDLE handle, const std::string& text) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        GetFileType(handle) == FILE_TYPE_UNKNOWN) {
        return false;
    }
    DWORD written = 0;
    return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

// A GUI program started from a console gets no standard handles; the
// console it was started from is still there to write to.
void WriteToParentConsole(const std::string& text) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        return;
    }
    HANDLE console = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) {
        WriteAll(console, text);
        CloseHandle(console);
    }
    FreeConsole();
}

}  // namespace

void ShowFailureMessage(const char* program, const char* line) {
    std::string text = std::string(program) + ": " + line;
    if (!WriteAll(GetStdHandle(STD_ERROR_HANDLE), text + "\n")) {
        WriteToParentConsole(text + "\r\n");
    }
    MessageBoxA(nullptr, text.c_str(), program, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
