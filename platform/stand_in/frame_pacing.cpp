// Flip pacing in the stand-in: nothing to do here. The backend paces when
// it presents the visible page (the window on its 60 Hz schedule, the
// capture on its own clock of 60 flips a second), after the counter has
// been drawn onto it.
#include "platform/frame_pacing.h"

void WaitForFlipSlot() {}

void NoteFlipShown() {}

void NoteSceneDrawn(const unsigned char*, int, long) {}
