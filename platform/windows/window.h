// The program's window on Windows, in its two forms: the exclusive full
// screen DirectDraw owns, and a resizable window (--windowed) that shows
// the 640 x 480 page kept in system memory through GDI, scaled as on
// Linux (the largest 4:3 fit with sharp pixels; whole factors only with
// --scale integer), black around it with a thin dim frame. Alt+Enter and
// F11 ask for the other form; the display changes form between two frames,
// so the scene goes on where it was. The window's place and size are kept
// in the [window] section of %APPDATA%\polyhit\window.ini for the next
// start and for Alt+Enter back from the full screen (a place off every
// monitor, or mostly off, is put in the middle of the main one, at its
// size; one that cannot be read, or out of reason, gives the middle of the
// main one at the first start's size). Where the full screen cannot be
// had, Alt+Enter and F11 leave the window as it is and its title says so
// for a few seconds. The
// window's messages give the mouse over the page and whether the program
// is in front.
//
// While the user drags the window's border or title bar, Windows runs its
// own loop; WinMain's window procedure keeps the frames coming then, on a
// timer.
// Depends on: Win32 USER and GDI (StretchDIBits), the profile API (the
// settings file), shell (the application data folder).
#pragma once

#include <cstdint>

#include "platform/run_control.h"
#include "platform/win32.h"

// Whether the display is (to be) the window rather than the full screen.
bool WindowedDisplay();
// True once, after Alt+Enter or F11: the display is to change form.
bool TakeFormSwitch();
// Records the other form as the present one (after a switch or a failed
// one), giving the window the style and place of that form.
void SetWindowedDisplay(HWND window, bool windowed);
// Records that the full screen was asked for from the window and could
// not be had.
void NoteFullScreenRefused();
// Whether that is still to be told, in the window's title: for a few
// seconds after the refusal, or until the next switch is asked for.
bool FullScreenRefusalShown();

// Gives the new main window the style and place of the present form.
void PrepareWindow(HWND window);
// The window's messages this layer answers; false for the others.
bool TakeWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
// The presses of a key (VK_SPACE, VK_RIGHT, VK_OEM_PERIOD, or an overlay's
// letter) since the last call, from the window's key messages: auto-repeat
// and letters with Ctrl or Alt held do not count.
int TakeKeyPresses(int virtualKey);
// The main window PrepareWindow was given.
HWND ProgramWindow();
// Whether the program's window has the keyboard, as its messages last said.
bool WindowInFront();

// Shows the page (640 x 480, pitch bytes a row) in the window's client
// area through the palette: only what changed since the last call, unless
// the window was resized, uncovered or the palette changed.
void PresentInWindow(HWND window, const uint8_t* page, long pitch, const PALETTEENTRY* palette);

// The mouse over the page, for ReadPagePointer.
PagePointer TakeWindowPointer();
