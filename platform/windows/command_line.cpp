// The Windows programs' command line, read with the option table's one
// parser from the process's wide command line, turned into the ANSI code
// page: the one the C runtime's file names and MessageBoxA take. The
// programs' manifest makes that UTF-8 on Windows 10 1903 and later, so any
// folder name works there. The table's rows say which options the Windows
// programs take.
// Depends on: Win32 kernel and shell (GetCommandLineW, CommandLineToArgvW),
// USER (MessageBoxA).
#include "platform/windows/command_line.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/failure_message.h"
#include "platform/windows/console.h"

#ifndef POLYHIT_VERSION
#error "POLYHIT_VERSION is set by the build"
#endif

namespace {

platform::Options taken;

std::string Narrow(const wchar_t* text) {
    int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) {
        return std::string();
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, &bytes[0], size, nullptr, nullptr);
    bytes.resize(static_cast<size_t>(size - 1));
    return bytes;
}

// The words after the program's own name.
std::vector<std::string> Words() {
    std::vector<std::string> words;
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (argv == nullptr) {
        return words;
    }
    for (int i = 1; i < count; ++i) {
        words.push_back(Narrow(argv[i]));
    }
    LocalFree(argv);
    return words;
}

// Text the user asked for: on standard output, or the console the program
// was started from, or, started from its icon, in a message box.
void Tell(const char* program, const std::string& text) {
    if (platform::WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), text) ||
        platform::WriteToParentConsole(text)) {
        return;
    }
    MessageBoxA(nullptr, text.c_str(), program, MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

std::string Usage(const char* program) {
    return platform::Usage(platform::WindowsProgram, program,
                           "  Shows the polygons on the whole screen, 640 x 480 in 256 colours, "
                           "or in\n"
                           "  a window; Escape ends.\n",
                           std::string(platform::KeyLines) +
                               "  Alt+Enter or F11 switch between the whole screen and the window\n"
                               "Mouse: hold the left button on a polygon to carry it; it still "
                               "collides.\n"
                               "The window's place and size are kept in "
                               "%APPDATA%\\polyhit\\window.ini.\n");
}

}  // namespace

bool TakeCommandLine(const char* program, int& status) {
    std::vector<std::string> words = Words();
    std::vector<char*> argv;
    std::string name = program;
    argv.push_back(&name[0]);
    for (std::string& word : words) {
        argv.push_back(&word[0]);
    }
    platform::Options options;
    std::string error;
    if (!platform::ParseOptions(platform::WindowsProgram, static_cast<int>(argv.size()),
                                argv.data(), options, error)) {
        ShowFailureMessage(program, (error + "; try --help").c_str());
        status = 2;
        return false;
    }
    if (options.help) {
        Tell(program, Usage(program));
        status = 0;
        return false;
    }
    if (options.version) {
        Tell(program, std::string(program) + " " POLYHIT_VERSION "\n");
        status = 0;
        return false;
    }
    taken = options;
    return true;
}

const platform::Options& CommandLineOptions() {
    return taken;
}
