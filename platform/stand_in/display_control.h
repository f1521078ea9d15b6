// Controls of the stand-in display for backends and tests: losing the
// display and reading the visible page.
#pragma once

#include <cstdint>

namespace platform {

// While lost, every surface reports DDERR_SURFACELOST; once the display is
// back, each surface works again after its Restore.
void SetDisplayLost(bool lost);
// The page the primary surface shows (640 x 480, pitch 640).
const uint8_t* VisiblePage();

}  // namespace platform
