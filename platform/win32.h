// The one header through which the system reaches the window system, GDI,
// the tick count and DirectDraw, and the services every platform adds to
// them: flip pacing, the failure message and the user's decisions about
// the run (the polygon folder, pause and step). On Windows it is the real
// platform, with the services in windows/; on other systems polyhit's own
// stand-in (stand_in/), with the same names, values and call shapes,
// backed by one of the backends in sdl/, capture/ or web/. The headers
// beside this one are what every target implements.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: ddraw.h builds on its types.
#include <ddraw.h>
#else
#include "platform/stand_in/ddraw.h"
#include "platform/stand_in/win32.h"
#endif

#include "platform/failure_message.h"
#include "platform/frame_pacing.h"
#include "platform/run_control.h"
