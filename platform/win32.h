// The one header through which the system reaches the window system, GDI,
// the tick count and DirectDraw, and the services every platform adds
// to them: flip pacing, the failure message and the user's decisions about
// the run (the polygon folder, pause and step). On Windows it is the real
// platform; on other systems it is polyhit's own stand-in, with the same
// names, values and call shapes, backed by one of the backends in this
// folder.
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
