// Writing to where a Windows program's user reads text: a standard handle,
// or the console the program was started from (a GUI program started from
// a console gets no standard handles, but the console is still there).
// Depends on: Win32 kernel (handles, consoles).
#pragma once

#include <windows.h>

#include <string>

namespace platform {

// All of text to the handle; false for no handle, or one that takes none.
bool WriteAll(HANDLE handle, const std::string& text);
// Text to the console the program was started from, its line ends made
// "\r\n"; false when there is none.
bool WriteToParentConsole(const std::string& text);

}  // namespace platform
