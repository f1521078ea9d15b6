// The Windows programs' command line, read with the Linux programs' own
// parser from the process's wide command line, turned into the ANSI code
// page: the one the C runtime's file names and MessageBoxA take. The
// programs' manifest makes that UTF-8 on Windows 10 1903 and later, so any
// folder name works there. --capture, which is for the Linux programs, is
// refused by name.
// Depends on: Win32 kernel and shell (GetCommandLineW,
// CommandLineToArgvW), USER (MessageBoxA).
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

bool TakesValue(const std::string& word) {
    return word == "--capture" || word == "--frames" || word == "--dir" || word == "--fps" ||
           word == "--scale" || word == "--show" || word == "--events";
}

// The option's name, for a word that names it with or without a value.
bool Names(const std::string& word, const char* option) {
    std::string name = option;
    return word == name || word.rfind(name + "=", 0) == 0;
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
    return std::string("usage: ") + program +
           " [--windowed] [--scale sharp|integer] [--dir DIR] [--fps N]\n"
           "       [--frames N] [--show LIST] [--events FILE] [--help] [--version]\n"
           "  Shows the polygons on the whole screen, 640 x 480 in 256 colours, or in\n"
           "  a window; Escape ends.\n"
           "  --windowed       a window instead of the whole screen; its place and size\n"
           "                   are kept in %APPDATA%\\polyhit\\window.ini\n"
           "  --scale integer  in the window, scale the page by whole factors only, the\n"
           "                   rest black; --scale sharp, the default, fills the largest\n"
           "                   4:3 size\n" +
           platform::FolderAndRateLines + "  --frames N       end after N frames\n" +
           platform::OverlayAndEventLines + platform::HelpAndKeyLines +
           "  Alt+Enter or F11 switch between the whole screen and the window\n"
           "Mouse: hold the left button on a polygon to carry it; it still collides.\n";
}

}  // namespace

bool TakeCommandLine(const char* program, int& status) {
    std::vector<std::string> words = Words();
    // --version is the Windows programs' own; the rest goes to the parser
    // the Linux programs use, values kept with their options.
    std::vector<std::string> kept;
    bool version = false;
    const char* notHere = nullptr;
    std::string error;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--version") {
            version = true;
            continue;
        }
        if (Names(word, "--version") && error.empty()) {
            error = "--version takes no value";
        }
        if (Names(word, "--capture") && notHere == nullptr) {
            notHere = "--capture";
        }
        kept.push_back(word);
        if (TakesValue(word) && i + 1 < words.size()) {
            kept.push_back(words[++i]);
        }
    }
    std::vector<char*> argv;
    std::string name = program;
    argv.push_back(&name[0]);
    for (std::string& word : kept) {
        argv.push_back(&word[0]);
    }
    if (error.empty() && notHere != nullptr) {
        error = std::string(notHere) + " is for the Linux programs only";
    }
    platform::Options options;
    if (error.empty()) {
        platform::ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
    }
    if (!error.empty()) {
        ShowFailureMessage(program, (error + "; try --help").c_str());
        status = 2;
        return false;
    }
    if (options.help) {
        Tell(program, Usage(program));
        status = 0;
        return false;
    }
    if (version) {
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
