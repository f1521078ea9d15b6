// Test helper, run under Wine beside a program: waits for a message box
// with the given title and prints its text, so that a test can read what
// the box says. Exit status 0 when found, 1 when none appeared in time.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

BOOL CALLBACK CollectText(HWND child, LPARAM text) {
    char className[32] = {};
    GetClassNameA(child, className, sizeof className);
    if (std::string(className) == "Static") {
        char buffer[512] = {};
        GetWindowTextA(child, buffer, sizeof buffer);
        *reinterpret_cast<std::string*>(text) += buffer;
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: message_box_text TITLE SECONDS\n");
        return 2;
    }
    int attempts = std::atoi(argv[2]) * 10;
    for (int i = 0; i < attempts; ++i) {
        // Message boxes are dialogs, of the class "#32770".
        if (HWND box = FindWindowA("#32770", argv[1])) {
            std::string text;
            EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&text));
            std::printf("%s\n", text.c_str());
            return 0;
        }
        Sleep(100);
    }
    return 1;
}
