// Pacing of the flips: the display shows 60 frames a second on every
// platform, whatever the monitor's refresh rate, on an absolute schedule
// that starts again (rather than bursting) when it falls more than a frame
// behind. The display calls these around its flip; where the platform's
// flip is paced already, they do nothing.
#pragma once

// Waits, without spinning, for the next slot of the schedule. Called before
// the flip, so that the page drawn onto the visible page after it stays up
// for the whole frame.
void WaitForFlipSlot();
// A flip has just been shown; recorded in the flip log when
// POLYHIT_FLIP_LOG names one (a time in nanoseconds a line).
void NoteFlipShown();
// World::Draw has drawn the scene of the update numbered `update` on the
// back page (rows of `pitch` bytes), before any overlay: for a platform
// that compares programs' pictures (the web page's side by side). Nothing
// elsewhere.
void NoteSceneDrawn(const unsigned char* pixels, int pitch, long update);
