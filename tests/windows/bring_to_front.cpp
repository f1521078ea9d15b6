// Test helper, run under Wine beside a program: does what a person does
// who clicks a minimized program's button in the taskbar (or Alt+Tabs back
// to it): the top-level window whose title ends with the given text is
// restored and brought to the front. Exit status 0 when found, 1 when not.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
    std::wstring ending;
    HWND found = nullptr;
};

BOOL CALLBACK Look(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    wchar_t title[256] = {};
    int length = GetWindowTextW(window, title, 256);
    std::wstring text(title, length > 0 ? static_cast<size_t>(length) : 0);
    const std::wstring& ending = search->ending;
    if (text.size() >= ending.size() &&
        text.compare(text.size() - ending.size(), ending.size(), ending) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bring_to_front TITLE-ENDING\n");
        return 2;
    }
    Search search;
    for (const char* c = argv[1]; *c != '\0'; ++c) {
        search.ending += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    }
    EnumWindows(Look, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        return 1;
    }
    ShowWindow(search.found, SW_RESTORE);
    SetForegroundWindow(search.found);
    return 0;
}
