// Stand-in for DirectDraw: one display object, a primary surface with one
// attached back buffer and one palette, all in memory.
//
// Limits: the only mode is 640 x 480 at 8 bits per pixel, pitch 640; one
// flipping chain; Blt does colour fills of a whole surface only; a lock
// covers the whole surface. The display can be lost (see SetDisplayLost):
// then every surface call reports DDERR_SURFACELOST until the display is
// back and the surface is restored.
// Depends on: the active backend (opening the display, showing pages).
#include <cstring>

#include "platform/stand_in/backend.h"
#include "platform/stand_in/display_control.h"
#include "platform/stand_in/internal.h"

namespace {

// One byte a pixel: 640 x 480 gives 307200 bytes.
constexpr int PageBytes = platform::PageWidth * platform::PageHeight;

// All the state of the display, its surfaces and its palette. ResetStandIn clears it with memset,
// so zero has to remain the right starting value for each field added here.
struct StandInDisplay {
    bool directDrawAlive;
    bool cooperative;
    bool modeSet;
    bool primaryAlive;
    bool backAlive;
    bool paletteAlive;
    bool paletteAttached;
    bool displayLost;
    bool surfaceLost[2];  // primary, back
    bool backLocked;
    // Set by Flip and cleared by PresentPendingPage, so a flipped page reaches the backend once.
    bool presentPending;
    // Indexed by role like surfaceLost: 0 for the primary, 1 for the back buffer.
    bool dcInUse[2];
    // An index into pages, 0 or 1. The back buffer has the other page, so a flip changes this
    // number and copies no pixels.
    int frontPage;  // which page the primary surface shows
    PALETTEENTRY paletteEntries[256];
    PolyhitDc dcs[2];
};

StandInDisplay display;
// Static storage: nothing is allocated once the display is open.
uint8_t pages[2][PageBytes];
IDirectDraw theDirectDraw;
IDirectDrawSurface thePrimary;
IDirectDrawSurface theBack;
IDirectDrawPalette thePalette;

// Turns a surface into the index used for surfaceLost, dcInUse and dcs. Anything but thePrimary
// counts as the back buffer, which holds while these two are the only surfaces.
int RoleOf(const IDirectDrawSurface* surface) {
    return surface == &thePrimary ? 0 : 1;
}

bool Alive(const IDirectDrawSurface* surface) {
    return RoleOf(surface) == 0 ? display.primaryAlive : display.backAlive;
}

// The page a surface stands for now. With frontPage 1 the primary has pages[1] and the back buffer
// pages[0]; after a flip the same surfaces give the opposite pages, so a result must not be kept
// across one.
uint8_t* PageOf(const IDirectDrawSurface* surface) {
    int page = RoleOf(surface) == 0 ? display.frontPage : 1 - display.frontPage;
    return pages[page];
}

// The longest text is "0x" with eight digits and the terminator, 11 bytes, which fits the 16.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

const char* RoleName(const IDirectDrawSurface* surface) {
    return RoleOf(surface) == 0 ? "primary" : "back";
}

}  // namespace

namespace platform {

void ResetStandInUser();
void ResetRunControl();

void ResetStandIn() {
    ResetStandInUser();
    ResetRunControl();
    std::memset(&display, 0, sizeof display);
    std::memset(pages, 0, sizeof pages);
}

// Losing the display marks both surfaces lost, but getting it back clears neither mark: each
// surface stays lost until its own Restore succeeds.
void SetDisplayLost(bool lost) {
    display.displayLost = lost;
    if (lost) {
        display.surfaceLost[0] = true;
        display.surfaceLost[1] = true;
    }
}

const uint8_t* VisiblePage() {
    return pages[display.frontPage];
}

// Hands the visible page to the backend if a flip is still waiting to be shown. Reading the page
// here rather than in Flip lets drawing done on the primary after the flip be part of what is
// shown.
void PresentPendingPage() {
    if (!display.presentPending) {
        return;
    }
    // Cleared even when there is no backend, so a page flipped without one is dropped and not
    // shown to a backend set later.
    display.presentPending = false;
    if (ActiveBackend() != nullptr) {
        ActiveBackend()->Present(pages[display.frontPage], PageWidth, display.paletteEntries);
    }
}

}  // namespace platform

HRESULT WINAPI DirectDrawCreate(GUID*, LPDIRECTDRAW* directDraw, IUnknown*) {
    int32_t result = 0;
    // The hook is asked before any check or change of state, here and in the calls below. When it
    // makes a call fail, its result is returned and the display stays as it was.
    if (platform::Intercept("DirectDrawCreate", platform::NoArguments, result)) {
        return result;
    }
    if (directDraw == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    // One display object at a time: a second create fails until Release clears the flag.
    if (display.directDrawAlive) {
        return DDERR_GENERIC;
    }
    display.directDrawAlive = true;
    *directDraw = &theDirectDraw;
    return DD_OK;
}

HRESULT IDirectDraw::SetCooperativeLevel(HWND window, DWORD flags) {
    int32_t result = 0;
    if (platform::Intercept(
            "SetCooperativeLevel", [&] { return "flags=" + Hex(flags); }, result)) {
        return result;
    }
    bool fullscreen = (flags & DDSCL_FULLSCREEN) != 0;
    bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
    // Fullscreen and exclusive are accepted together or not at all; one without the other is
    // refused.
    if (window == nullptr || fullscreen != exclusive) {
        return DDERR_INVALIDPARAMS;
    }
    display.cooperative = true;
    return DD_OK;
}

HRESULT IDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
    int32_t result = 0;
    if (platform::Intercept(
            "SetDisplayMode",
            [&] {
                return std::to_string(width) + "x" + std::to_string(height) + "x" +
                       std::to_string(bitsPerPixel);
            },
            result)) {
        return result;
    }
    // SetCooperativeLevel has to succeed first, and CreateSurface in turn needs the mode set here.
    if (!display.cooperative) {
        return DDERR_GENERIC;
    }
    if (width != platform::PageWidth || height != platform::PageHeight || bitsPerPixel != 8) {
        return DDERR_INVALIDPARAMS;
    }
    std::string error;
    // The mode counts as set only once the backend has opened its display. After a failure modeSet
    // is not raised, so Release does not close a display that never opened. Without a backend the
    // mode is set with nothing to open.
    if (platform::ActiveBackend() != nullptr && !platform::ActiveBackend()->OpenDisplay(error)) {
        return DDERR_GENERIC;
    }
    display.modeSet = true;
    return DD_OK;
}

HRESULT IDirectDraw::CreateSurface(LPDDSURFACEDESC description, LPDIRECTDRAWSURFACE* surface,
                                   IUnknown*) {
    int32_t result = 0;
    if (platform::Intercept(
            "CreateSurface",
            [&] {
                return description == nullptr
                           ? std::string("null")
                           : "size=" + std::to_string(description->dwSize) +
                                 " flags=" + Hex(description->dwFlags) +
                                 " caps=" + Hex(description->ddsCaps.dwCaps) +
                                 " backbuffers=" + std::to_string(description->dwBackBufferCount);
            },
            result)) {
        return result;
    }
    // All three bits must be present in the caps; the masked comparison lets further bits pass.
    // The two description flags are tested in the same way.
    const DWORD chain = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    if (description == nullptr || surface == nullptr ||
        description->dwSize != sizeof(DDSURFACEDESC) ||
        (description->dwFlags & (DDSD_CAPS | DDSD_BACKBUFFERCOUNT)) !=
            (DDSD_CAPS | DDSD_BACKBUFFERCOUNT) ||
        (description->ddsCaps.dwCaps & chain) != chain || description->dwBackBufferCount != 1) {
        return DDERR_INVALIDPARAMS;
    }
    if (!display.modeSet || display.primaryAlive) {
        return DDERR_GENERIC;
    }
    // The back buffer comes to life with its primary, and GetAttachedSurface hands it out. The
    // primary starts on pages[0] and the back buffer on pages[1].
    display.primaryAlive = true;
    display.backAlive = true;
    display.frontPage = 0;
    *surface = &thePrimary;
    return DD_OK;
}

HRESULT IDirectDraw::CreatePalette(DWORD flags, LPPALETTEENTRY entries,
                                   LPDIRECTDRAWPALETTE* palette, IUnknown*) {
    int32_t result = 0;
    if (platform::Intercept(
            "CreatePalette", [&] { return "flags=" + Hex(flags); }, result)) {
        return result;
    }
    if (entries == nullptr || palette == nullptr || (flags & DDPCAPS_8BIT) == 0) {
        return DDERR_INVALIDPARAMS;
    }
    // Copies all 256 entries, so the caller's array must hold that many whatever it uses, and
    // changing it later has no effect here. A second palette overwrites the first, as both share
    // this table.
    std::memcpy(display.paletteEntries, entries, sizeof display.paletteEntries);
    display.paletteAlive = true;
    *palette = &thePalette;
    return DD_OK;
}

// There is no reference count: one call ends the object. The hook is told, but its answer is
// ignored, so a release cannot be made to fail.
ULONG IDirectDraw::Release() {
    int32_t result = 0;
    platform::Intercept(
        "Release", [] { return std::string("directDraw"); }, result);
    // CloseDisplay answers an OpenDisplay that succeeded. The flags are cleared afterwards, so a
    // repeated Release does not close the display twice.
    if (display.directDrawAlive && display.modeSet && platform::ActiveBackend() != nullptr) {
        platform::ActiveBackend()->CloseDisplay();
    }
    display.directDrawAlive = false;
    display.cooperative = false;
    display.modeSet = false;
    return 0;
}

HRESULT IDirectDrawSurface::GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* surface) {
    int32_t result = 0;
    if (platform::Intercept(
            "GetAttachedSurface", [&] { return "caps=" + Hex(caps ? caps->dwCaps : 0); }, result)) {
        return result;
    }
    // The caps must equal DDSCAPS_BACKBUFFER exactly, with no extra bits, unlike the test in
    // CreateSurface.
    if (this != &thePrimary || caps == nullptr || surface == nullptr ||
        caps->dwCaps != DDSCAPS_BACKBUFFER || !display.backAlive) {
        return DDERR_INVALIDPARAMS;
    }
    *surface = &theBack;
    return DD_OK;
}

HRESULT IDirectDrawSurface::SetPalette(LPDIRECTDRAWPALETTE palette) {
    int32_t result = 0;
    if (platform::Intercept(
            "SetPalette", [&] { return std::string(RoleName(this)); }, result)) {
        return result;
    }
    // Needs a palette made by CreatePalette and not yet released.
    if (this != &thePrimary || palette != &thePalette || !display.paletteAlive) {
        return DDERR_INVALIDPARAMS;
    }
    display.paletteAttached = true;
    return DD_OK;
}

HRESULT IDirectDrawSurface::Blt(LPRECT destination, LPDIRECTDRAWSURFACE source, LPRECT sourceRect,
                                DWORD flags, LPDDBLTFX effects) {
    int32_t result = 0;
    if (platform::Intercept(
            "Blt",
            [&] {
                return std::string(RoleName(this)) + " flags=" + Hex(flags) +
                       " size=" + std::to_string(effects ? effects->dwSize : 0) +
                       " fill=" + std::to_string(effects ? effects->dwFillColor : 0);
            },
            result)) {
        return result;
    }
    // Bad arguments are reported before a lost surface, so a wrong call gives DDERR_INVALIDPARAMS
    // even while the display is lost.
    if (!Alive(this) || destination != nullptr || source != nullptr || sourceRect != nullptr ||
        (flags & DDBLT_COLORFILL) == 0 || effects == nullptr ||
        effects->dwSize != sizeof(DDBLTFX)) {
        return DDERR_INVALIDPARAMS;
    }
    if (display.surfaceLost[RoleOf(this)]) {
        return DDERR_SURFACELOST;
    }
    // Only the low byte of the colour counts, as a palette index: 0x1FF fills with 0xFF.
    std::memset(PageOf(this), static_cast<int>(effects->dwFillColor & 0xFF), PageBytes);
    return DD_OK;
}

HRESULT IDirectDrawSurface::Lock(LPRECT rect, LPDDSURFACEDESC description, DWORD flags, HANDLE) {
    int32_t result = 0;
    if (platform::Intercept(
            "Lock", [&] { return std::string(RoleName(this)) + " flags=" + Hex(flags); }, result)) {
        return result;
    }
    // Only the back buffer can be locked; the primary is refused.
    if (this != &theBack || !Alive(this) || rect != nullptr || description == nullptr ||
        description->dwSize != sizeof(DDSURFACEDESC)) {
        return DDERR_INVALIDPARAMS;
    }
    if (display.surfaceLost[1]) {
        return DDERR_SURFACELOST;
    }
    if (display.backLocked) {
        return DDERR_GENERIC;
    }
    // Stays set until Unlock; meanwhile a second Lock, a Flip or a GetDC on the back buffer fails.
    display.backLocked = true;
    description->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH;
    description->dwWidth = platform::PageWidth;
    description->dwHeight = platform::PageHeight;
    description->lPitch = platform::PageWidth;
    // The caller writes straight into the page: pixel (x, y) is at lpSurface + y * 640 + x. The
    // pointer belongs to the back buffer only until the next flip.
    description->lpSurface = PageOf(this);
    return DD_OK;
}

HRESULT IDirectDrawSurface::Unlock(LPVOID) {
    int32_t result = 0;
    if (platform::Intercept(
            "Unlock", [&] { return std::string(RoleName(this)); }, result)) {
        return result;
    }
    // Loss of the surface is not tested, so a caller whose display went away during a lock can
    // still end that lock.
    if (this != &theBack || !display.backLocked) {
        return DDERR_NOTLOCKED;
    }
    display.backLocked = false;
    return DD_OK;
}

HRESULT IDirectDrawSurface::Flip(LPDIRECTDRAWSURFACE target, DWORD flags) {
    int32_t result = 0;
    if (platform::Intercept(
            "Flip", [&] { return "flags=" + Hex(flags); }, result)) {
        return result;
    }
    if (this != &thePrimary || target != nullptr || !display.primaryAlive) {
        return DDERR_INVALIDPARAMS;
    }
    // One lost surface is enough to refuse, so both must be restored before pages flip again.
    if (display.surfaceLost[0] || display.surfaceLost[1]) {
        return DDERR_SURFACELOST;
    }
    // A lock or a device context holds a pointer to a page. Swapping now would leave it drawing on
    // the page that had just changed roles.
    if (display.backLocked || display.dcInUse[0] || display.dcInUse[1]) {
        return DDERR_GENERIC;
    }
    // The page that was shown is presented first if nothing pumped since.
    platform::PresentPendingPage();
    // 0 becomes 1 and 1 becomes 0. The back buffer then has the page shown before, old pixels
    // included, so a new frame must clear or redraw it.
    display.frontPage = 1 - display.frontPage;
    // Showing the new page is left to the next PresentPendingPage.
    display.presentPending = true;
    return DD_OK;
}

HRESULT IDirectDrawSurface::GetDC(HDC* dc) {
    int32_t result = 0;
    if (platform::Intercept(
            "GetDC", [&] { return std::string(RoleName(this)); }, result)) {
        return result;
    }
    int role = RoleOf(this);
    if (dc == nullptr || !Alive(this)) {
        return DDERR_INVALIDPARAMS;
    }
    if (display.surfaceLost[role]) {
        return DDERR_SURFACELOST;
    }
    // Each surface lends one device context at a time, and the back buffer none while it is
    // locked.
    if (display.dcInUse[role] || (role == 1 && display.backLocked)) {
        return DDERR_GENERIC;
    }
    display.dcInUse[role] = true;
    // The record is filled afresh on each call, so a text colour or background mode set through an
    // earlier context does not carry over. It points at the page the surface has now, which is why
    // Flip waits for ReleaseDC.
    PolyhitDc& record = display.dcs[role];
    record.pixels = PageOf(this);
    record.pitch = platform::PageWidth;
    record.palette = display.paletteEntries;
    record.textColour = 0;
    record.backgroundMode = OPAQUE;
    *dc = &record;
    return DD_OK;
}

HRESULT IDirectDrawSurface::ReleaseDC(HDC dc) {
    int32_t result = 0;
    if (platform::Intercept(
            "ReleaseDC", [&] { return std::string(RoleName(this)); }, result)) {
        return result;
    }
    int role = RoleOf(this);
    // The context must be this surface's own; the primary's, given to the back buffer, is refused.
    if (dc != &display.dcs[role] || !display.dcInUse[role]) {
        return DDERR_INVALIDPARAMS;
    }
    display.dcInUse[role] = false;
    return DD_OK;
}

HRESULT IDirectDrawSurface::Restore() {
    int32_t result = 0;
    if (platform::Intercept(
            "Restore", [&] { return std::string(RoleName(this)); }, result)) {
        return result;
    }
    if (!Alive(this)) {
        return DDERR_INVALIDPARAMS;
    }
    if (display.displayLost) {
        return DDERR_GENERIC;  // the mode is not back yet
    }
    // Clears this surface's mark alone and leaves its pixels as they were.
    display.surfaceLost[RoleOf(this)] = false;
    return DD_OK;
}

HRESULT IDirectDrawSurface::IsLost() {
    // Reports the surface's own mark, so the answer is still lost after the display returns, until
    // Restore.
    return display.surfaceLost[RoleOf(this)] ? DDERR_SURFACELOST : DD_OK;
}

ULONG IDirectDrawSurface::Release() {
    int32_t result = 0;
    platform::Intercept(
        "Release", [&] { return std::string(RoleName(this)); }, result);
    // Releasing the primary lets CreateSurface make a new chain; releasing only the back buffer
    // does not.
    if (RoleOf(this) == 0) {
        display.primaryAlive = false;
        display.backAlive = false;  // the chain goes with its primary
    } else {
        display.backAlive = false;
    }
    return 0;
}

ULONG IDirectDrawPalette::Release() {
    int32_t result = 0;
    platform::Intercept(
        "Release", [] { return std::string("palette"); }, result);
    // The entries themselves stay in the display, so a page presented after this still goes out
    // with the last colours.
    display.paletteAlive = false;
    display.paletteAttached = false;
    return 0;
}
