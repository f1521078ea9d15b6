// The application shell: the entry with its window and message pump, the
// start-up and shutdown steps, and the frame step with its counter.
#pragma once

#include <cstdint>

#include "platform/win32.h"

class World;
// The scene's polygons are named `class Polygon` in the application's
// files: the Win32 headers declare a drawing function of that name.
class Polygon;

extern World* world;

// The frame counter: the frames of each window of just over 500 ms.
extern DWORD windowStartTick;
extern int32_t framesInWindow;
extern char counterText[4];

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// 1 started; 0 when the polygon files were refused, the event log asked
// for could not be made or the display could not be opened (one line on
// standard error says which), with whatever exists left for AppShutdown.
int AppStartup();
// Releases the display, destroys the World, and closes the event log and
// empties the World's watchers (app/exploration.h).
int AppShutdown();
// One frame: counter, Escape, update (unless paused), clear, lock, draw,
// unlock, flip, text, present.
int AppFrame();
