// The caption the program gives its window, which each platform's title
// shows after the program's own name ("polyhit-edges — Dusk Game Console").
// ASCII, so that each of its bytes is also one character of a wide title.
#pragma once

namespace platform {

inline constexpr char WindowCaption[] = "Dusk Game Console";

}  // namespace platform
