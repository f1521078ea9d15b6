// The display: an exclusive 640 x 480 x 8 page-flipping screen (on
// Windows, or two pages in system memory shown in a window: see
// platform/windows/window.h) with the fixed palette, cleared, locked for
// drawing, flipped and labelled with text. Lock and flip retries are
// bounded, so a display that stays lost never hangs the program: the frame
// is skipped and the surfaces are restored once the display is back.
#pragma once

#include "platform/win32.h"

extern HWND mainWindow;
extern LPDIRECTDRAW directDraw;
extern LPDIRECTDRAWSURFACE primarySurface;
extern LPDIRECTDRAWSURFACE backBuffer;
extern LPDIRECTDRAWPALETTE displayPalette;
extern PALETTEENTRY paletteTable[256];

// 1 opened; 0 failed, with what was made recorded for DisplayClose.
int DisplayOpen(int width, int height, int bitsPerPixel);
// Releases what exists, palette first; safe to call again.
int DisplayClose();
// 1 flipped; 0 refused while the back buffer is locked, or failed. On
// Windows the flip waits for DisplayPresent, and the text drawn onto the
// primary surface before it goes onto the page about to be shown, so that
// a frame reaches the screen once, text and all (under Wine every change
// of the visible page costs a whole copy of it); that text is queued and
// drawn at the present, through a layer kept while it stays the same.
int DisplayFlip();
// The frame's end: on Windows the flip (or, in the window form, the page
// drawn into the window) at the schedule's slot, then the change between
// full screen and window if the user asked for it. Nothing elsewhere.
int DisplayPresent();
int FillSurface(LPDIRECTDRAWSURFACE surface, int colour);
// The back buffer's first pixel (also in lockedPixels), or null when the
// back buffer could not be locked.
unsigned char* LockBackBuffer();
// 1 unlocked; 0 nothing was locked.
int UnlockBackBuffer();
// 1 drawn; 0 no device context.
int DrawOverlayText(const char* text, int x, int y, int colour, LPDIRECTDRAWSURFACE surface);
