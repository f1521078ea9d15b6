// The display: an exclusive 640 x 480 x 8 page-flipping screen with the
// fixed palette, cleared, locked for drawing, flipped and labelled with
// text. Lock and flip retries are bounded, so a display that stays lost
// never hangs the program: the frame is skipped and the surfaces are
// restored once the display is back.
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
// 1 flipped; 0 refused while the back buffer is locked, or failed.
int DisplayFlip();
int FillSurface(LPDIRECTDRAWSURFACE surface, int colour);
// The back buffer's first pixel (also in lockedPixels), or null when the
// back buffer could not be locked.
unsigned char* LockBackBuffer();
// 1 unlocked; 0 nothing was locked.
int UnlockBackBuffer();
// 1 drawn; 0 no device context.
int DrawOverlayText(const char* text, int x, int y, int colour, LPDIRECTDRAWSURFACE surface);
