// The failure message on Windows. A program started from Explorer has no
// standard error, and would just vanish: the line is shown in a message
// box titled with the program's name, and the program goes on (to its end)
// once the user has closed it. Where standard error is attached (a
// console, a pipe, a file), or the program was started from a console, the
// line is written there too. A warning is written there alone: it does
// not stop the program, and a box would.
// Depends on: Win32 USER (MessageBoxA) and kernel (standard handles,
// consoles).
#include "platform/failure_message.h"

#include <windows.h>

#include <string>

#include "platform/windows/console.h"

void ShowFailureMessage(const char* program, const char* line) {
    std::string text = std::string(program) + ": " + line;
    if (!platform::WriteAll(GetStdHandle(STD_ERROR_HANDLE), text + "\n")) {
        platform::WriteToParentConsole(text + "\n");
    }
    MessageBoxA(nullptr, text.c_str(), program, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

void ShowWarningLine(const char* program, const char* line) {
    std::string text = std::string(program) + ": " + line + "\n";
    if (!platform::WriteAll(GetStdHandle(STD_ERROR_HANDLE), text)) {
        platform::WriteToParentConsole(text);
    }
}
