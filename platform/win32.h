// The one header through which the system reaches the window system, GDI,
// the tick count and DirectDraw. On Windows it is the real platform; on
// other systems it is polyhit's own stand-in, with the same names, values
// and call shapes, backed by one of the backends in this folder.
#pragma once

#ifdef _WIN32
#include <ddraw.h>
#include <windows.h>
#else
#include "platform/stand_in_ddraw.h"
#include "platform/stand_in_win32.h"
#endif
