// Shared between the stand-in's own files: the device context of a
// surface, the hand-over of the visible page and the call hook.
#pragma once

#include <cstdint>
#include <string>

#include "platform/stand_in/call_hook.h"
#include "platform/stand_in/ddraw.h"

struct PolyhitDc {
    uint8_t* pixels;
    int pitch;
    const PALETTEENTRY* palette;  // the display's palette, for colour matching
    COLORREF textColour;
    int backgroundMode;
};

namespace platform {

// Shows or records the page made visible by the last flip, once, with what
// was drawn on it since. Runs at the top of every pump pass.
void PresentPendingPage();

// Records a call in the active journal; true, with the result to give,
// when the call is to fail. The arguments are built only while recording.
template <class Describe>
bool Intercept(const char* name, Describe describe, int32_t& result) {
    CallHook* hook = ActiveCallHook();
    return hook != nullptr && hook->Enter(name, describe(), result);
}

inline std::string NoArguments() {
    return std::string();
}

}  // namespace platform
