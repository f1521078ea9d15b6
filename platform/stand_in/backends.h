// The backends the program can run on, made by the Linux entry (and, in a
// web page, by the web entry).
#pragma once

#include <memory>
#include <string>

#include "platform/stand_in/backend.h"

namespace platform {

// A real window through SDL2: the whole desktop, or a 640 x 480 window
// (Alt+Enter and F11 switch between them), paced at fps frames a second,
// the page at the largest 4:3 size or (integerScale) by whole factors
// only, and the program's name first in the title. frames > 0 ends the
// program after that many frames.
bool SdlDisplayAvailable(std::string& error);
std::unique_ptr<Backend> MakeSdlBackend(bool windowed, bool integerScale, long frames, int fps,
                                        const std::string& program);

// No display: records every visible page, on a clock of fps flips a
// second, and reports Escape once `frames` pages are recorded. A path ending in
// .gif gets an animated GIF; any other path is a folder of PNG files (made
// if missing). Null, with the reason, when the output cannot be opened.
std::unique_ptr<Backend> MakeCaptureBackend(const std::string& path, long frames, int fps,
                                            std::string& error);

#ifdef __EMSCRIPTEN__
// A canvas in a web page, shown at fps frames a second; frames > 0 ends the
// program after that many frames.
std::unique_ptr<Backend> MakeWebBackend(long frames, int fps);
#endif

}  // namespace platform
