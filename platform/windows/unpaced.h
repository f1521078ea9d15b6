// Whether the frames run unpaced now, in a run to the next collision: the
// run control (run_control.cpp) decides it, the flip's pacing
// (frame_pacing.cpp) asks before each flip.
#pragma once

bool FramesUnpaced();
