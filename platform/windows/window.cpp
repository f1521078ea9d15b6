// The program's window on Windows: its two forms, the settings file of
// the window's place, the window's drawing of the page, and the mouse. See
// window.h.
//
// The window is drawn like Linux's own window: the page as last shown is
// kept, and each frame only the page's pixels that changed are drawn
// again, compared in bands of eight rows and words of eight pixels. A
// page that fills the output by a whole factor goes through StretchDIBits
// straight from the 8-bit page with its palette (nearest pixels, exact);
// any other size through the sharp scale into a 32-bit image of the
// output, which StretchDIBits then copies 1:1.
#include "platform/windows/window.h"

#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/page_changes.h"
#include "platform/common/page_size.h"
#include "platform/common/sharp_scale.h"
#include "platform/windows/command_line.h"

namespace {

using platform::PageHeight;
using platform::PageWidth;
// The line around the page where it does not fill the output, as on Linux.
constexpr COLORREF FrameGrey = RGB(0x40, 0x40, 0x40);
// The least width and height of the window, and of a kept size.
constexpr int MinimumSide = 64;
// Still this long, the pointer hides again.
constexpr DWORD PointerStillMs = 2000;
// The title tells a refused full screen this long.
constexpr DWORD RefusalShownMs = 4000;
constexpr DWORD WindowStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
constexpr DWORD FullScreenStyle = WS_POPUP | WS_VISIBLE;

// Where the page goes in an output of width x height, as on Linux.
struct Layout {
    RECT page{0, 0, 0, 0};
    int factor = 0;
};

Layout Fit(int width, int height, bool integerScale) {
    platform::PageFit fit = platform::FitPage(width, height, integerScale);
    Layout layout;
    layout.page = RECT{fit.page.x0, fit.page.y0, fit.page.x1, fit.page.y1};
    layout.factor = fit.factor;
    return layout;
}

bool IntegerScale() {
    return CommandLineOptions().scale == platform::Scale::Integer;
}

// %APPDATA%\polyhit\window.ini (the roaming application data folder); empty
// where there is no such folder.
std::wstring SettingsPath(bool makeFolder) {
    wchar_t* found = nullptr;
    HRESULT result = SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &found);
    // The folder's name is the caller's to free, whether the call succeeded
    // or not.
    std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> folder(found, CoTaskMemFree);
    if (FAILED(result) || folder == nullptr) {
        return std::wstring();
    }
    std::wstring path = std::wstring(folder.get()) + L"\\polyhit";
    if (makeFolder) {
        CreateDirectoryW(path.c_str(), nullptr);
    }
    return path + L"\\window.ini";
}

// The window's place: its normal rectangle (as GetWindowPlacement gives
// it) and whether it was maximized.
struct Place {
    bool known = false;
    RECT normal{0, 0, 0, 0};
    bool maximized = false;
};

// The settings file's section of the window's place. A file without it
// (garbage, or the bare name=number lines of earlier versions) leaves the
// place unknown.
constexpr wchar_t PlaceSection[] = L"window";

// A number of the section; false where the key is missing or its text is
// not just that number: garbage after digits, or digits past an int, which
// GetPrivateProfileIntW would wrap round into a number that looks right.
bool ReadNumber(const wchar_t* file, const wchar_t* key, int& value) {
    value = static_cast<int>(GetPrivateProfileIntW(PlaceSection, key, 0, file));
    wchar_t text[16] = {};
    GetPrivateProfileStringW(PlaceSection, key, L"", text, 16, file);
    return std::to_wstring(value) == text;
}

// A place out of reason (a size below the least, or beyond all monitors
// together) is left unknown too.
Place ReadPlace() {
    Place place;
    std::wstring path = SettingsPath(false);
    const wchar_t* file = path.c_str();
    int left = 0, top = 0, width = 0, height = 0;
    if (path.empty() || !ReadNumber(file, L"left", left) || !ReadNumber(file, L"top", top) ||
        !ReadNumber(file, L"width", width) || !ReadNumber(file, L"height", height)) {
        return place;
    }
    constexpr int Far = 1 << 20;
    int widest = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    int tallest = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (width < MinimumSide || height < MinimumSide || width > widest || height > tallest ||
        left < -Far || left > Far || top < -Far || top > Far) {
        return place;
    }
    place.known = true;
    place.normal = RECT{left, top, left + width, top + height};
    place.maximized = GetPrivateProfileIntW(PlaceSection, L"maximized", 0, file) != 0;
    return place;
}

void WritePlace(const Place& place) {
    std::wstring path = SettingsPath(true);
    if (path.empty()) {
        return;
    }
    const RECT& r = place.normal;
    const std::pair<const wchar_t*, LONG> fields[] = {{L"left", r.left},
                                                      {L"top", r.top},
                                                      {L"width", r.right - r.left},
                                                      {L"height", r.bottom - r.top},
                                                      {L"maximized", place.maximized ? 1 : 0}};
    for (const auto& [key, value] : fields) {
        if (!WritePrivateProfileStringW(PlaceSection, key, std::to_wstring(value).c_str(),
                                        path.c_str())) {
            return;
        }
    }
}

// The page drawn into the window's client area.
class Presenter {
  public:
    void Present(HWND window, const uint8_t* page, long pitch, const PALETTEENTRY* palette) {
        RECT client;
        if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0 ||
            IsIconic(window)) {
            return;
        }
        bool whole = redraw_ || client.right != width_ || client.bottom != height_ ||
                     std::memcmp(palette, palette_, sizeof palette_) != 0;
        if (whole) {
            Configure(client.right, client.bottom, palette);
        }
        HDC dc = GetDC(window);
        if (dc == nullptr) {
            return;
        }
        if (whole) {
            redraw_ = false;
            DrawSurroundings(dc);
            changes_.Keep(page, pitch);
            shown_ = true;
            DrawArea(dc, {0, 0, PageWidth, PageHeight});
        } else {
            DrawChanges(dc, page, pitch);
        }
        ReleaseDC(window, dc);
    }

    // The page as last shown, again (the window was uncovered).
    void Repaint(HWND window) {
        redraw_ = true;
        if (shown_) {
            PALETTEENTRY palette[256];
            std::memcpy(palette, palette_, sizeof palette);
            std::vector<uint8_t> page(
                changes_.Copy(), changes_.Copy() + static_cast<ptrdiff_t>(PageWidth) * PageHeight);
            Present(window, page.data(), PageWidth, palette);
        }
    }

    // Drawn whole at the next present (the window's size changed).
    void Invalidate() { redraw_ = true; }

    void Forget() {
        shown_ = false;
        scaled_ = std::vector<uint32_t>();
        width_ = 0;
        height_ = 0;
        redraw_ = true;
    }

  private:
    const uint8_t* Row(int y) const {
        return changes_.Copy() + static_cast<ptrdiff_t>(y) * PageWidth;
    }

    void Configure(int width, int height, const PALETTEENTRY* palette) {
        width_ = width;
        height_ = height;
        std::memcpy(palette_, palette, sizeof palette_);
        Layout layout = Fit(width, height, IntegerScale());
        target_ = layout.page;
        int w = target_.right - target_.left;
        int h = target_.bottom - target_.top;
        exact_ = w > 0 && w % PageWidth == 0;
        std::memset(&paged_, 0, sizeof paged_);
        paged_.header.biSize = sizeof paged_.header;
        paged_.header.biWidth = PageWidth;
        paged_.header.biHeight = -PageHeight;  // top-down, as the page is
        paged_.header.biPlanes = 1;
        paged_.header.biBitCount = 8;
        paged_.header.biCompression = BI_RGB;
        paged_.header.biClrUsed = 256;
        for (int i = 0; i < 256; ++i) {
            paged_.colours[i] = RGBQUAD{palette[i].peBlue, palette[i].peGreen, palette[i].peRed, 0};
            colours_[i] = (static_cast<uint32_t>(palette[i].peRed) << 16) |
                          (static_cast<uint32_t>(palette[i].peGreen) << 8) | palette[i].peBlue;
        }
        if (!exact_ && w > 0 && h > 0) {
            int factor = layout.factor > 0 ? layout.factor : 1;
            sharp_.Configure(w, h, factor);
            scaled_.assign(static_cast<size_t>(w) * h, 0);
            std::memset(&scaledInfo_, 0, sizeof scaledInfo_);
            scaledInfo_.bmiHeader.biSize = sizeof scaledInfo_.bmiHeader;
            scaledInfo_.bmiHeader.biWidth = w;
            scaledInfo_.bmiHeader.biHeight = -h;
            scaledInfo_.bmiHeader.biPlanes = 1;
            scaledInfo_.bmiHeader.biBitCount = 32;
            scaledInfo_.bmiHeader.biCompression = BI_RGB;
        } else {
            scaled_ = std::vector<uint32_t>();
        }
    }

    // Black around the page and the dim frame just outside it.
    void DrawSurroundings(HDC dc) {
        const RECT& p = target_;
        HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        const RECT around[] = {{0, 0, width_, p.top},
                               {0, p.bottom, width_, height_},
                               {0, p.top, p.left, p.bottom},
                               {p.right, p.top, width_, p.bottom}};
        for (const RECT& r : around) {
            FillRect(dc, &r, black);
        }
        if (p.right <= p.left) {
            return;
        }
        HBRUSH grey = CreateSolidBrush(FrameGrey);
        const RECT sides[] = {{p.left - 1, p.top - 1, p.right + 1, p.top},
                              {p.left - 1, p.bottom, p.right + 1, p.bottom + 1},
                              {p.left - 1, p.top, p.left, p.bottom},
                              {p.right, p.top, p.right + 1, p.bottom}};
        for (const RECT& r : sides) {
            FillRect(dc, &r, grey);  // clipped away where the page reaches the edge
        }
        DeleteObject(grey);
    }

    // The page's area [x0, x1) x [y0, y1) from the page as now shown. Each
    // bitmap handed over starts at the area's first row and ends at its
    // last, as StretchDIBits reads a source rectangle of a top-down bitmap
    // from the bottom up.
    void DrawArea(HDC dc, const platform::PixelArea& area) {
        int w = target_.right - target_.left;
        int h = target_.bottom - target_.top;
        if (w <= 0 || h <= 0) {
            return;
        }
        if (exact_) {
            int k = w / PageWidth;
            SetStretchBltMode(dc, COLORONCOLOR);
            paged_.header.biHeight = -(area.y1 - area.y0);
            StretchDIBits(dc, target_.left + area.x0 * k, target_.top + area.y0 * k,
                          (area.x1 - area.x0) * k, (area.y1 - area.y0) * k, area.x0, 0,
                          area.x1 - area.x0, area.y1 - area.y0, Row(area.y0),
                          reinterpret_cast<const BITMAPINFO*>(&paged_), DIB_RGB_COLORS, SRCCOPY);
            return;
        }
        platform::PixelArea out = sharp_.Reach(area);
        sharp_.Draw(changes_.Copy(), PageWidth, colours_,
                    reinterpret_cast<uint8_t*>(scaled_.data()), static_cast<ptrdiff_t>(w) * 4, out);
        scaledInfo_.bmiHeader.biHeight = -(out.y1 - out.y0);
        StretchDIBits(dc, target_.left + out.x0, target_.top + out.y0, out.x1 - out.x0,
                      out.y1 - out.y0, out.x0, 0, out.x1 - out.x0, out.y1 - out.y0,
                      scaled_.data() + static_cast<ptrdiff_t>(out.y0) * w, &scaledInfo_,
                      DIB_RGB_COLORS, SRCCOPY);
    }

    // The outlines move through few of the page's pixels a frame: each
    // band's runs of changed words are drawn again over the rows that
    // changed.
    void DrawChanges(HDC dc, const uint8_t* page, long pitch) {
        for (int band = 0; band < platform::PageChanges::Bands; ++band) {
            const platform::PageChanges::Runs& runs = changes_.Compare(band, page, pitch);
            for (int i = 0; i < runs.count; ++i) {
                DrawArea(dc, runs.areas[i]);
            }
        }
    }

    struct PagedInfo {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    };
    bool redraw_ = true;
    int width_ = 0;
    int height_ = 0;
    PALETTEENTRY palette_[256] = {};
    RECT target_{0, 0, 0, 0};
    bool exact_ = false;
    platform::PageChanges changes_;  // against the page as last shown
    bool shown_ = false;             // whether the window has shown a page yet
    std::vector<uint32_t> scaled_;   // the sharp scale's output, when not exact
    platform::SharpScale sharp_;
    uint32_t colours_[256] = {};
    PagedInfo paged_{};
    BITMAPINFO scaledInfo_{};
};

struct WindowState {
    HWND window = nullptr;
    bool windowed = false;
    bool switchAsked = false;
    int front = -1;  // -1 until the first activation message
    // Presses of the keys counted, by virtual key.
    int presses[256] = {};
    Place place;
    bool placeRead = false;
    bool placeChanged = false;  // the window form was shown: the place is to be kept
    Presenter presenter;
    // The mouse.
    PagePointer pointer;
    int pressedX = 0;
    int pressedY = 0;
    LPARAM lastMove = -1;
    DWORD movedAt = 0;
    bool cursorShown = false;  // start-up hides it
    // The full screen last asked for was refused, at that tick.
    bool refused = false;
    DWORD refusedAt = 0;
};

WindowState& State() {
    static WindowState state;
    return state;
}

void ShowPointer(bool show) {
    WindowState& s = State();
    if (show != s.cursorShown) {
        ShowCursor(show ? TRUE : FALSE);
        s.cursorShown = show;
    }
}

// The client point as the page pixel under it, clamped to the page; false
// when it is off the page.
bool PagePlace(HWND window, int x, int y) {
    WindowState& s = State();
    RECT client;
    if (!GetClientRect(window, &client)) {
        return false;
    }
    Layout layout = Fit(client.right, client.bottom, IntegerScale());
    const RECT& page = layout.page;
    int w = page.right - page.left;
    int h = page.bottom - page.top;
    if (w <= 0 || h <= 0) {
        return false;
    }
    int outX = x - page.left;
    int outY = y - page.top;
    bool over = outX >= 0 && outX < w && outY >= 0 && outY < h;
    outX = std::clamp(outX, 0, w - 1);
    outY = std::clamp(outY, 0, h - 1);
    s.pointer.x = static_cast<int>(static_cast<int64_t>(outX) * PageWidth / w);
    s.pointer.y = static_cast<int>(static_cast<int64_t>(outY) * PageHeight / h);
    return over;
}

// Adds the part of the rectangle a monitor shows to the area shown so far.
BOOL CALLBACK AddShownArea(HMONITOR, HDC, LPRECT monitor, LPARAM data) {
    auto* shown = reinterpret_cast<std::pair<RECT, int64_t>*>(data);
    RECT common;
    if (IntersectRect(&common, &shown->first, monitor)) {
        shown->second +=
            static_cast<int64_t>(common.right - common.left) * (common.bottom - common.top);
    }
    return TRUE;
}

// Whether the monitors together show at least half of the rectangle: a
// window mostly off them is hard to reach, its title bar perhaps not at
// all.
bool MostlyShown(const RECT& place) {
    std::pair<RECT, int64_t> shown{place, 0};
    EnumDisplayMonitors(nullptr, &place, AddShownArea, reinterpret_cast<LPARAM>(&shown));
    int64_t area = static_cast<int64_t>(place.right - place.left) * (place.bottom - place.top);
    return area > 0 && 2 * shown.second >= area;
}

// The place of the window form: as kept, mostly on the monitors, or else
// in the middle of the main monitor's work area, at the kept size or with
// a 640 x 480 client area.
void PlaceWindow(HWND window) {
    WindowState& s = State();
    if (!s.placeRead) {
        s.place = ReadPlace();
        s.placeRead = true;
    }
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    bool onScreen = s.place.known && MostlyShown(s.place.normal);
    if (onScreen) {
        placement.rcNormalPosition = s.place.normal;
    } else {
        RECT area{0, 0, PageWidth, PageHeight};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        RECT frame{0, 0, PageWidth, PageHeight};
        if (s.place.known) {
            frame.right = s.place.normal.right - s.place.normal.left;
            frame.bottom = s.place.normal.bottom - s.place.normal.top;
        } else {
            AdjustWindowRectEx(&frame, WindowStyle, FALSE, 0);
        }
        int w = std::min<int>(frame.right - frame.left, area.right - area.left);
        int h = std::min<int>(frame.bottom - frame.top, area.bottom - area.top);
        int x = area.left + (area.right - area.left - w) / 2;
        int y = area.top + (area.bottom - area.top - h) / 2;
        placement.rcNormalPosition = RECT{x, y, x + w, y + h};
    }
    placement.flags = 0;
    placement.showCmd = s.place.known && s.place.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    SetWindowPlacement(window, &placement);
}

void NoteWindowPlace(HWND window) {
    WindowState& s = State();
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (s.windowed && GetWindowPlacement(window, &placement)) {
        s.place.known = true;
        s.place.normal = placement.rcNormalPosition;
        s.place.maximized = placement.showCmd == SW_SHOWMAXIMIZED;
        s.placeChanged = true;
    }
}

void GiveForm(HWND window, bool windowed) {
    if (windowed) {
        SetWindowLongPtrW(window, GWL_EXSTYLE, 0);
        SetWindowLongPtrW(window, GWL_STYLE, WindowStyle);
        SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
        PlaceWindow(window);
        State().placeChanged = true;
    } else {
        if (IsZoomed(window)) {
            ShowWindow(window, SW_RESTORE);
        }
        SetWindowLongPtrW(window, GWL_STYLE, FullScreenStyle);
        SetWindowPos(window, HWND_TOP, 0, 0, PageWidth, PageHeight,
                     SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    }
}

}  // namespace

bool WindowedDisplay() {
    return State().windowed;
}

bool TakeFormSwitch() {
    WindowState& s = State();
    bool asked = s.switchAsked;
    s.switchAsked = false;
    s.refused = s.refused && !asked;
    return asked;
}

void NoteFullScreenRefused() {
    WindowState& s = State();
    s.refused = true;
    s.refusedAt = GetTickCount();
}

bool FullScreenRefusalShown() {
    WindowState& s = State();
    s.refused = s.refused && GetTickCount() - s.refusedAt < RefusalShownMs;
    return s.refused;
}

void SetWindowedDisplay(HWND window, bool windowed) {
    WindowState& s = State();
    if (s.windowed && !windowed) {
        NoteWindowPlace(window);
    }
    s.windowed = windowed;
    s.presenter.Forget();
    GiveForm(window, windowed);
}

void PrepareWindow(HWND window) {
    WindowState& s = State();
    s.window = window;
    s.windowed = CommandLineOptions().windowed;
    if (s.windowed) {
        GiveForm(window, true);
    }
}

int TakeKeyPresses(int virtualKey) {
    WindowState& s = State();
    if (virtualKey < 0 || virtualKey >= 256) {
        return 0;
    }
    int presses = s.presses[virtualKey];
    s.presses[virtualKey] = 0;
    return presses;
}

HWND ProgramWindow() {
    return State().window;
}

bool WindowInFront() {
    WindowState& s = State();
    if (s.front < 0) {
        HWND front = GetForegroundWindow();
        return front != nullptr && GetWindowThreadProcessId(front, nullptr) == GetCurrentThreadId();
    }
    return s.front != 0;
}

bool TakeWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    WindowState& s = State();
    bool repeat = (lParam & (1 << 30)) != 0;
    switch (message) {
        case WM_SYSKEYDOWN:
            if (wParam == VK_RETURN && (lParam & (1 << 29)) != 0) {
                s.switchAsked = repeat ? s.switchAsked : !s.switchAsked;
                result = 0;
                return true;
            }
            return false;
        case WM_SYSCHAR:
            // Alt+Enter's character: no beep for a key with no menu.
            if (wParam == '\r') {
                result = 0;
                return true;
            }
            return false;
        case WM_KEYDOWN:
            if (wParam == VK_F11) {
                s.switchAsked = repeat ? s.switchAsked : !s.switchAsked;
                result = 0;
                return true;
            }
            if (!repeat && wParam < 256 && (GetKeyState(VK_CONTROL) & 0x8000) == 0) {
                int key = wParam == VK_DECIMAL ? VK_OEM_PERIOD : static_cast<int>(wParam);
                s.presses[key] += s.presses[key] < 1000 ? 1 : 0;
            }
            return false;
        case WM_ACTIVATEAPP:
            s.front = wParam != 0 ? 1 : 0;
            if (wParam == 0) {
                s.pointer.held = false;
            }
            return false;
        case WM_MOUSEMOVE:
            // Windows also sends a move where the pointer stands still (a
            // window appeared under it): only a new place counts.
            if (lParam != s.lastMove) {
                s.lastMove = lParam;
                s.movedAt = GetTickCount();
                ShowPointer(true);
            }
            PagePlace(window, static_cast<short>(LOWORD(lParam)),
                      static_cast<short>(HIWORD(lParam)));
            result = 0;
            return true;
        case WM_LBUTTONDOWN:
            if (PagePlace(window, static_cast<short>(LOWORD(lParam)),
                          static_cast<short>(HIWORD(lParam)))) {
                s.pointer.held = true;
                s.pointer.pressed = true;
                s.pressedX = s.pointer.x;
                s.pressedY = s.pointer.y;
                SetCapture(window);
            }
            result = 0;
            return true;
        case WM_LBUTTONUP:
            s.pointer.held = false;
            if (GetCapture() == window) {
                ReleaseCapture();
            }
            result = 0;
            return true;
        case WM_CAPTURECHANGED:
            s.pointer.held = false;
            return false;
        case WM_SIZE:
            s.presenter.Invalidate();
            return false;
        case WM_ERASEBKGND:
            if (s.windowed) {
                result = 1;  // the presenter paints every pixel
                return true;
            }
            return false;
        case WM_PAINT:
            if (s.windowed) {
                PAINTSTRUCT paint;
                BeginPaint(window, &paint);
                EndPaint(window, &paint);
                s.presenter.Repaint(window);
                result = 0;
                return true;
            }
            return false;
        case WM_GETMINMAXINFO: {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize.x = std::max<LONG>(limits->ptMinTrackSize.x, MinimumSide);
            limits->ptMinTrackSize.y = std::max<LONG>(limits->ptMinTrackSize.y, MinimumSide);
            result = 0;
            return true;
        }
        case WM_DESTROY:
            // Kept for the next start, where the window form was shown.
            NoteWindowPlace(window);
            if (s.placeChanged) {
                WritePlace(s.place);
                s.placeChanged = false;
            }
            return false;
        default:
            return false;
    }
}

void PresentInWindow(HWND window, const uint8_t* page, long pitch, const PALETTEENTRY* palette) {
    State().presenter.Present(window, page, pitch, palette);
}

PagePointer TakeWindowPointer() {
    WindowState& s = State();
    if (s.cursorShown && GetTickCount() - s.movedAt >= PointerStillMs) {
        ShowPointer(false);
    }
    PagePointer now = s.pointer;
    if (now.pressed) {
        now.x = s.pressedX;
        now.y = s.pressedY;
    }
    s.pointer.pressed = false;
    return now;
}
