#include "display/display.h"

#include <algorithm>
#include <cstring>

#include "display/drawing_target.h"
#include "display/palette_rule.h"
#ifdef _WIN32
#include "platform/windows/window.h"
#endif

HWND mainWindow = nullptr;
LPDIRECTDRAW directDraw = nullptr;
LPDIRECTDRAWSURFACE primarySurface = nullptr;
LPDIRECTDRAWSURFACE backBuffer = nullptr;
LPDIRECTDRAWPALETTE displayPalette = nullptr;
PALETTEENTRY paletteTable[256];

namespace {

// Attempts per frame: enough to ride out a busy surface, few enough that a
// lost display costs the frame and no more.
constexpr int LockAttempts = 4;
constexpr int FlipAttempts = 4;

// Releases a DirectDraw object that exists and forgets it, so closing
// after any failed step of the opening releases just what was made.
template <class Object>
void ReleaseObject(Object*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

void FillPaletteTable() {
    std::memset(paletteTable, 0, sizeof paletteTable);
    for (int i = 0; i < 256; ++i) {
        image::Rgb colour = PaletteColour(i);
        paletteTable[i].peRed = colour.red;
        paletteTable[i].peGreen = colour.green;
        paletteTable[i].peBlue = colour.blue;
        paletteTable[i].peFlags = PC_NOCOLLAPSE;
    }
}

// A palette colour as GDI's text colour.
COLORREF TextColour(int colour) {
    const PALETTEENTRY& entry = paletteTable[colour & 0xFF];
    return static_cast<COLORREF>(entry.peRed) | (static_cast<COLORREF>(entry.peGreen) << 8) |
           (static_cast<COLORREF>(entry.peBlue) << 16);
}

// The text drawn by GDI through the surface's own device context.
int DrawTextNow(const char* text, int x, int y, int colour, LPDIRECTDRAWSURFACE surface) {
    HDC dc = nullptr;
    if (surface == nullptr || surface->GetDC(&dc) != DD_OK) {
        return 0;
    }
    SetTextColor(dc, TextColour(colour));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
    surface->ReleaseDC(dc);
    return 1;
}

// The flip at the schedule's next slot, its retries restoring surfaces
// that were lost (the program was in the background): 1 flipped.
int FlipPages() {
    WaitForFlipSlot();
    for (int attempt = 0; attempt < FlipAttempts; ++attempt) {
        HRESULT result = primarySurface->Flip(nullptr, DDFLIP_WAIT);
        if (result == DD_OK) {
            NoteFlipShown();
            return 1;
        }
        if (result == DDERR_SURFACELOST) {
            primarySurface->Restore();
            if (backBuffer != nullptr) {
                backBuffer->Restore();
            }
        }
    }
    return 0;
}

#ifdef _WIN32
// The frame drawn since the last present: it is flipped (or, in the
// window, drawn) once its text is on it too.
bool frameDue = false;

// The text of the visible page is queued until the present, and drawn
// through a layer: a page-sized surface holding the texts GDI drew onto a
// background of one key colour, copied onto the page with that colour as
// the source key. The layer is drawn again only when the frame's texts
// differ from the last frame's (the counter: twice a second), so most
// frames cost one keyed copy instead of a device context, which under
// Wine copies the whole page in and out. GDI draws text on an 8-bit page
// without smoothing, so the pixels are those drawing onto the page gives.
struct QueuedText {
    char text[128];
    int x;
    int y;
    int colour;
};
constexpr int MaxTexts = 16;
QueuedText queuedTexts[MaxTexts];
int queuedCount = 0;
QueuedText layerTexts[MaxTexts];
int layerCount = -1;  // -1: the layer holds nothing known
RECT layerArea{0, 0, 0, 0};
LPDIRECTDRAWSURFACE textLayer = nullptr;

bool SameTexts(const QueuedText* a, const QueuedText* b, int count) {
    for (int i = 0; i < count; ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].colour != b[i].colour ||
            std::strcmp(a[i].text, b[i].text) != 0) {
            return false;
        }
    }
    return true;
}

// The layer drawn again with the queued texts; false when it cannot be.
bool DrawLayer() {
    layerCount = -1;
    // A key no text is drawn in: its colour differs from every text's.
    int key = 255;
    for (; key > 0; --key) {
        bool used = false;
        for (int i = 0; i < queuedCount; ++i) {
            used = used || TextColour(key) == TextColour(queuedTexts[i].colour);
        }
        if (!used) {
            break;
        }
    }
    FillSurface(textLayer, key);
    DDCOLORKEY colourKey{static_cast<DWORD>(key), static_cast<DWORD>(key)};
    HDC dc = nullptr;
    if (textLayer->SetColorKey(DDCKEY_SRCBLT, &colourKey) != DD_OK ||
        textLayer->GetDC(&dc) != DD_OK) {
        return false;
    }
    // The texts' boxes, with a margin for any overhang, within the page.
    constexpr int Margin = 4;
    RECT area{640, 480, 0, 0};
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < queuedCount; ++i) {
        const QueuedText& t = queuedTexts[i];
        int length = static_cast<int>(std::strlen(t.text));
        SetTextColor(dc, TextColour(t.colour));
        TextOutA(dc, t.x, t.y, t.text, length);
        SIZE size{0, 0};
        GetTextExtentPoint32A(dc, t.text, length, &size);
        area.left = std::min<LONG>(area.left, t.x - Margin);
        area.top = std::min<LONG>(area.top, t.y - Margin);
        area.right = std::max<LONG>(area.right, t.x + size.cx + Margin);
        area.bottom = std::max<LONG>(area.bottom, t.y + size.cy + Margin);
    }
    textLayer->ReleaseDC(dc);
    layerArea = RECT{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0),
                     std::min<LONG>(area.right, 640), std::min<LONG>(area.bottom, 480)};
    std::memcpy(layerTexts, queuedTexts, sizeof(QueuedText) * static_cast<size_t>(queuedCount));
    layerCount = queuedCount;
    return true;
}

// The queued texts onto the page about to be shown.
void DrawQueuedTexts() {
    int count = queuedCount;
    if (count == 0 || backBuffer == nullptr) {
        queuedCount = 0;
        return;
    }
    bool layered =
        textLayer != nullptr &&
        ((layerCount == count && SameTexts(queuedTexts, layerTexts, count)) || DrawLayer());
    queuedCount = 0;
    bool empty = layerArea.right <= layerArea.left || layerArea.bottom <= layerArea.top;
    if (layered && (empty || backBuffer->Blt(&layerArea, textLayer, &layerArea,
                                             DDBLT_KEYSRC | DDBLT_WAIT, nullptr) == DD_OK)) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        const QueuedText& t = queuedTexts[i];
        DrawTextNow(t.text, t.x, t.y, t.colour, backBuffer);
    }
}

// An 8-bit surface with the palette's indices, in system memory.
DDSURFACEDESC SystemMemoryPage(int width, int height, int bitsPerPixel) {
    DDSURFACEDESC description;
    std::memset(&description, 0, sizeof description);
    description.dwSize = sizeof description;
    description.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    description.dwWidth = static_cast<DWORD>(width);
    description.dwHeight = static_cast<DWORD>(height);
    description.ddpfPixelFormat.dwSize = sizeof description.ddpfPixelFormat;
    description.ddpfPixelFormat.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
    description.ddpfPixelFormat.dwRGBBitCount = static_cast<DWORD>(bitsPerPixel);
    return description;
}

// The layer, as the pages are: 8 bits with the palette, in system memory.
void OpenTextLayer(int width, int height, int bitsPerPixel) {
    DDSURFACEDESC description = SystemMemoryPage(width, height, bitsPerPixel);
    if (directDraw->CreateSurface(&description, &textLayer, nullptr) != DD_OK) {
        textLayer = nullptr;
        return;
    }
    if (textLayer->SetPalette(displayPalette) != DD_OK) {
        ReleaseObject(textLayer);
    }
    layerCount = -1;
}

// The window form's two pages, in system memory, with the palette (which
// gives the text drawn on them its colours): the page drawing goes into
// and the page shown.
int OpenWindowedPages(int width, int height, int bitsPerPixel) {
    if (directDraw->SetCooperativeLevel(mainWindow, DDSCL_NORMAL) != DD_OK) {
        return 0;
    }
    FillPaletteTable();
    if (directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, paletteTable, &displayPalette,
                                  nullptr) != DD_OK) {
        displayPalette = nullptr;
        return 0;
    }
    for (LPDIRECTDRAWSURFACE* page : {&primarySurface, &backBuffer}) {
        DDSURFACEDESC description = SystemMemoryPage(width, height, bitsPerPixel);
        if (directDraw->CreateSurface(&description, page, nullptr) != DD_OK) {
            *page = nullptr;
            return 0;
        }
        if ((*page)->SetPalette(displayPalette) != DD_OK) {
            return 0;
        }
    }
    OpenTextLayer(width, height, bitsPerPixel);
    FillSurface(primarySurface, 0);
    FillSurface(backBuffer, 0);
    return 1;
}

// The frame on the screen: flipped to, or drawn into the window.
void ShowFrame() {
    if (WindowedDisplay()) {
        WaitForFlipSlot();
        LPDIRECTDRAWSURFACE drawn = backBuffer;
        backBuffer = primarySurface;
        primarySurface = drawn;
        DDSURFACEDESC description;
        std::memset(&description, 0, sizeof description);
        description.dwSize = sizeof description;
        if (primarySurface->Lock(nullptr, &description, DDLOCK_WAIT, nullptr) == DD_OK) {
            PresentInWindow(mainWindow, static_cast<const uint8_t*>(description.lpSurface),
                            description.lPitch, paletteTable);
            primarySurface->Unlock(description.lpSurface);
            NoteFlipShown();
        }
        return;
    }
    FlipPages();
}

// Full screen and window change places between two frames: the display
// is opened again in the other form, or, failing that, in its old one (a
// full screen refused is told in the window's title).
void SwitchForm() {
    bool windowed = !WindowedDisplay();
    DisplayClose();
    SetWindowedDisplay(mainWindow, windowed);
    if (DisplayOpen(640, 480, 8) == 0) {
        DisplayClose();
        SetWindowedDisplay(mainWindow, !windowed);
        if (!windowed) {
            NoteFullScreenRefused();
        }
        if (DisplayOpen(640, 480, 8) == 0) {
            DisplayClose();
        }
    }
}

// A full screen that could not be opened gives the desktop back at once,
// before whatever comes next (the failure's message box, or the window
// again) is shown: its display mode, and the normal cooperative level,
// without which Wine keeps the window over the whole screen, in black.
void LeaveFullScreen() {
    ReleaseObject(displayPalette);
    ReleaseObject(backBuffer);
    ReleaseObject(primarySurface);
    directDraw->RestoreDisplayMode();
    directDraw->SetCooperativeLevel(mainWindow, DDSCL_NORMAL);
}
#endif

// The exclusive 640 x 480 x 8 mode and its two flipping pages.
int OpenFullScreenPages(int width, int height, int bitsPerPixel) {
    if (directDraw->SetCooperativeLevel(mainWindow, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT |
                                                        DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX) !=
        DD_OK) {
        return 0;
    }
    if (directDraw->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height),
                                   static_cast<DWORD>(bitsPerPixel)) != DD_OK) {
        return 0;
    }
    DDSURFACEDESC description;
    std::memset(&description, 0, sizeof description);
    description.dwSize = sizeof description;
    description.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    description.dwBackBufferCount = 1;
    if (directDraw->CreateSurface(&description, &primarySurface, nullptr) != DD_OK) {
        primarySurface = nullptr;
        return 0;
    }
    DDSCAPS caps;
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    if (primarySurface->GetAttachedSurface(&caps, &backBuffer) != DD_OK) {
        backBuffer = nullptr;
        return 0;
    }
    FillPaletteTable();
    if (directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_INITIALIZE | DDPCAPS_ALLOW256,
                                  paletteTable, &displayPalette, nullptr) != DD_OK) {
        displayPalette = nullptr;
        return 0;
    }
    if (primarySurface->SetPalette(displayPalette) != DD_OK) {
        return 0;
    }
#ifdef _WIN32
    OpenTextLayer(width, height, bitsPerPixel);
#endif
    FillSurface(primarySurface, 0);
    FillSurface(backBuffer, 0);
    return 1;
}

}  // namespace

int DisplayOpen(int width, int height, int bitsPerPixel) {
    if (DirectDrawCreate(nullptr, &directDraw, nullptr) != DD_OK) {
        directDraw = nullptr;
        return 0;
    }
#ifdef _WIN32
    if (WindowedDisplay()) {
        return OpenWindowedPages(width, height, bitsPerPixel);
    }
    if (OpenFullScreenPages(width, height, bitsPerPixel) == 0) {
        LeaveFullScreen();
        return 0;
    }
    return 1;
#else
    return OpenFullScreenPages(width, height, bitsPerPixel);
#endif
}

int DisplayClose() {
#ifdef _WIN32
    ReleaseObject(textLayer);
    layerCount = -1;
    queuedCount = 0;
#endif
    ReleaseObject(displayPalette);
    ReleaseObject(backBuffer);
    ReleaseObject(primarySurface);
    ReleaseObject(directDraw);
    lockedPixels = nullptr;
#ifdef _WIN32
    frameDue = false;
#endif
    return 1;
}

int DisplayFlip() {
    if (lockedPixels != nullptr) {
        return 0;
    }
    if (primarySurface == nullptr) {
        return 0;
    }
#ifdef _WIN32
    frameDue = true;
    return 1;
#else
    return FlipPages();
#endif
}

int DisplayPresent() {
#ifdef _WIN32
    if (frameDue && primarySurface != nullptr) {
        frameDue = false;
        DrawQueuedTexts();
        ShowFrame();
    }
    if (TakeFormSwitch() && mainWindow != nullptr) {
        SwitchForm();
    }
#endif
    return 1;
}

int FillSurface(LPDIRECTDRAWSURFACE surface, int colour) {
    if (surface == nullptr) {
        return 1;
    }
    DDBLTFX effects;
    std::memset(&effects, 0, sizeof effects);
    effects.dwSize = sizeof effects;
    effects.dwFillColor = static_cast<DWORD>(colour);
    HRESULT result =
        surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects);
    // A surface back from being lost holds whatever was left in it: restore
    // it here, where it is cleared anyway, so no stale page is drawn over.
    if (result == DDERR_SURFACELOST && surface->Restore() == DD_OK) {
        surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects);
    }
    return 1;
}

unsigned char* LockBackBuffer() {
    if (lockedPixels != nullptr) {
        return lockedPixels;
    }
    if (backBuffer == nullptr) {
        return nullptr;
    }
    DDSURFACEDESC description;
    std::memset(&description, 0, sizeof description);
    description.dwSize = sizeof description;
    for (int attempt = 0; attempt < LockAttempts; ++attempt) {
        HRESULT result = backBuffer->Lock(nullptr, &description, DDLOCK_WAIT, nullptr);
        if (result == DD_OK) {
            lockedPixels = static_cast<unsigned char*>(description.lpSurface);
            lockedPitch = description.lPitch;
            return lockedPixels;
        }
        if (result == DDERR_SURFACELOST) {
            backBuffer->Restore();
        }
    }
    return nullptr;
}

int UnlockBackBuffer() {
    if (lockedPixels == nullptr) {
        return 0;
    }
    backBuffer->Unlock(lockedPixels);
    lockedPixels = nullptr;
    return 1;
}

int DrawOverlayText(const char* text, int x, int y, int colour, LPDIRECTDRAWSURFACE surface) {
#ifdef _WIN32
    // Text for the page just flipped goes onto it before it is shown, at
    // the present; only what does not fit the queue is drawn at once.
    if (frameDue && surface == primarySurface && surface != nullptr) {
        if (queuedCount < MaxTexts && std::strlen(text) < sizeof queuedTexts[0].text) {
            QueuedText& queued = queuedTexts[queuedCount++];
            std::strcpy(queued.text, text);
            queued.x = x;
            queued.y = y;
            queued.colour = colour;
            return 1;
        }
        surface = backBuffer;
    }
#endif
    return DrawTextNow(text, x, y, colour, surface);
}
