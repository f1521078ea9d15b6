// Window backend: stands in for the exclusive full-screen display with a
// real window through SDL2. The page is shown through the palette over the
// whole desktop (or in a resizable 640 x 480 window with --windowed) at the
// largest 4:3 size with sharp pixels: scaled up by a whole factor, then
// smoothly down to the size that fits (with --scale integer, the largest
// whole factor only). A thin dim frame marks the page's borders where it
// does not fill the output. Alt+Enter and F11 switch between the two: the
// window is made again in the other form (the window's last size and place
// kept) and the last page shown in it at once, while the schedule and the
// scene go on. Flips are paced to 60 a second (or the --fps rate) on an
// absolute schedule, with vertical sync where the display has it, so the
// polygons move at the same speed on every display; the wait sleeps. A run
// to the next collision shows its frames unpaced, without vertical sync.
// The title says when the motion is paused.
//
// Limits: the keyboard is read for Escape (held, or tapped between two
// frames), for the presses of Space, Right, '.', N and the overlays' C, X,
// I and H (auto-repeat does not count) and for the switch; the mouse for its
// left button over the page and the pointer's place in page pixels, the
// pointer shown while it moves and hidden after two seconds still; a
// schedule that falls more than a frame behind starts again from now
// instead of catching up (FrameSchedule).
// Depends on: SDL2.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/common/frame_schedule.h"
#include "platform/common/page_changes.h"
#include "platform/common/sharp_scale.h"
#include "platform/common/window_caption.h"
#include "platform/stand_in/backends.h"
#include "platform/stand_in/ddraw.h"

namespace platform {

namespace {

int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void SleepUntil(int64_t deadlineNs) {
    timespec deadline{};
    deadline.tv_sec = static_cast<time_t>(deadlineNs / 1000000000);
    deadline.tv_nsec = static_cast<long>(deadlineNs % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

// True when the renderer's OpenGL is a software rasterizer (as on a
// virtual display or a machine without a graphics driver).
bool RendersInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
        std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned int GlRenderer = 0x1F01;
    const unsigned char* name = getString != nullptr ? getString(GlRenderer) : nullptr;
    if (name == nullptr) {
        return false;
    }
    const char* text = reinterpret_cast<const char*>(name);
    return std::strstr(text, "llvmpipe") != nullptr || std::strstr(text, "softpipe") != nullptr ||
           std::strstr(text, "Software Rasterizer") != nullptr;
}

// False when the machine has no graphics device for OpenGL to use (no
// /dev/dri), where a renderer would only load a software rasterizer, at a
// cost of a fifth of a second and 70 MB, to be put aside again.
bool GraphicsDevicePresent() {
    std::error_code error;
    return std::filesystem::is_directory("/dev/dri", error);
}

// The line around the page where it does not fill the output: dim enough
// not to draw the eye, bright enough to show where the polygons turn.
constexpr Uint8 FrameGrey = 0x40;

// Where the page goes in an output, and how it gets there.
struct Layout {
    SDL_Rect page{0, 0, 0, 0};
    // The whole factor the page is first scaled up by when a smooth step
    // down to page.w x page.h follows; 0 when the page is shown as it is
    // scaled (a whole factor, or a window too small for the page).
    int factor = 0;
};

// The page's place in an output of width x height.
Layout Fit(int width, int height, bool integerScale) {
    PageFit fit = FitPage(width, height, integerScale);
    const PixelArea& p = fit.page;
    Layout layout;
    layout.page = SDL_Rect{p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0};
    layout.factor = fit.factor;
    return layout;
}

class SdlBackend : public Backend {
  public:
    SdlBackend(bool windowed, bool integerScale, long frames, int fps, const std::string& program)
        : windowed_(windowed),
          integerScale_(integerScale),
          frames_(frames),
          schedule_(fps),
          title_(program + " \u2014 " + WindowCaption),
          pausedTitle_(title_ + " (paused)") {
        // The acceleration's switch also selects the sharp scale's slow twin.
        const char* accel = std::getenv("POLYHIT_ACCEL");
        changesOnly_ = accel == nullptr || std::strcmp(accel, "off") != 0;
        if (const char* log = std::getenv("POLYHIT_FLIP_LOG")) {
            flipLogPath_ = log;
            flipTimes_.reserve(1 << 20);  // about five hours of frames
        }
    }

    ~SdlBackend() override {
        CloseDisplay();
        SDL_Quit();
    }

    bool OpenDisplay(std::string& error) override {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        if (!OpenWindow(error)) {
            return false;
        }
        SDL_AddEventWatch(WatchKeys, this);
        watching_ = true;
        schedule_.Start(MonotonicNs());
        presented_ = 0;
        return true;
    }

    void CloseDisplay() override {
        WriteFlipLog();
        if (watching_) {
            SDL_DelEventWatch(WatchKeys, this);
            watching_ = false;
        }
        CloseWindow();
    }

    void Present(const uint8_t* page, int pitch, const PALETTEENTRY* palette) override {
        // Kept for a switch between full screen and window, which shows it
        // again at once.
        last_.resize(static_cast<size_t>(PageWidth) * PageHeight);
        for (int y = 0; y < PageHeight; ++y) {
            std::memcpy(last_.data() + static_cast<ptrdiff_t>(y) * PageWidth,
                        page + static_cast<ptrdiff_t>(y) * pitch, PageWidth);
        }
        std::memcpy(lastPalette_, palette, sizeof lastPalette_);
        Show(page, pitch, palette, true);
    }

    bool PumpEvents() override {
        bool close = false;
        bool switchScreen = false;
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
                close = true;
            }
            if (event.type == SDL_WINDOWEVENT && LosesPicture(event.window.event)) {
                // The window system kept nothing of what was covered or off
                // the screen: the next page is drawn whole.
                shownSurface_ = nullptr;
            }
            if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
                SDL_Keycode key = event.key.keysym.sym;
                bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
                if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
                    switchScreen = !switchScreen;  // two presses in one pass: back again
                }
            }
            NoteMouse(event);
        }
        if (switchScreen && window_ != nullptr) {
            SwitchScreen();
        }
        // Without a window (neither form could be made again) there is
        // nothing left to show: the program ends as if closed.
        return close || window_ == nullptr;
    }

    // A window event after which the window may show what it did not draw:
    // uncovered, moved (back from off the screen), shown again or restored.
    static bool LosesPicture(Uint8 windowEvent) {
        return windowEvent == SDL_WINDOWEVENT_EXPOSED || windowEvent == SDL_WINDOWEVENT_MOVED ||
               windowEvent == SDL_WINDOWEVENT_SHOWN || windowEvent == SDL_WINDOWEVENT_RESTORED;
    }

    bool KeyDown(int virtualKey) override {
        if (virtualKey != VK_ESCAPE) {
            return false;
        }
        if (FrameLimitPressed(frames_, presented_)) {
            return true;
        }
        SDL_PumpEvents();
        const Uint8* keys = SDL_GetKeyboardState(nullptr);
        bool down = (keys != nullptr && keys[SDL_SCANCODE_ESCAPE] != 0) || escapeTapped_;
        escapeTapped_ = false;
        return down;
    }

    int KeyPresses(int virtualKey) override {
        int* count = virtualKey == VK_SPACE           ? &spacePresses_
                     : virtualKey == VK_RIGHT         ? &rightPresses_
                     : virtualKey == VK_OEM_PERIOD    ? &periodPresses_
                     : virtualKey == NextCollisionKey ? &nextPresses_
                                                      : OverlayPresses(virtualKey);
        if (count == nullptr) {
            return 0;
        }
        int presses = *count;
        *count = 0;
        return presses;
    }

    void ShowPaused(bool paused) override {
        paused_ = paused;
        if (window_ != nullptr) {
            SDL_SetWindowTitle(window_, paused_ ? pausedTitle_.c_str() : title_.c_str());
        }
    }

    void RunUnpaced(bool unpaced) override {
        unpaced_ = unpaced;
        if (renderer_ != nullptr) {
            SDL_RenderSetVSync(renderer_, unpaced_ ? 0 : 1);
        }
    }

    PagePointer Pointer() override {
        // Still for two seconds: the pointer shows again as the program
        // last asked (hidden, as it starts).
        if (movedShown_ && MonotonicNs() - movedAt_ >= PointerStillNs) {
            movedShown_ = false;
            SDL_ShowCursor(cursorShown_ ? SDL_ENABLE : SDL_DISABLE);
        }
        PagePointer now = pointer_;
        if (now.pressed) {
            // Where the press was: the moves after it, even those that came
            // before this frame, are the next frame's.
            now.x = pressedX_;
            now.y = pressedY_;
        }
        pointer_.pressed = false;
        return now;
    }

    DWORD Ticks() override { return static_cast<DWORD>(MonotonicNs() / 1000000); }

    void ShowCursor(bool show) override {
        cursorShown_ = show;
        if (!movedShown_) {
            SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
        }
    }

  private:
    // The left button and the pointer: a press counts over the page only,
    // and holds until the button goes up (or the window loses the focus);
    // each move shows the pointer.
    void NoteMouse(const SDL_Event& event) {
        if (event.type == SDL_MOUSEMOTION) {
            PagePlace(event.motion.x, event.motion.y);
            movedAt_ = MonotonicNs();
            if (!movedShown_) {
                movedShown_ = true;
                SDL_ShowCursor(SDL_ENABLE);
            }
        } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
            if (PagePlace(event.button.x, event.button.y)) {
                pointer_.held = true;
                pointer_.pressed = true;
                pressedX_ = pointer_.x;
                pressedY_ = pointer_.y;
            }
        } else if ((event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) ||
                   (event.type == SDL_WINDOWEVENT &&
                    event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)) {
            pointer_.held = false;
        }
    }

    // The window's point (x, y), in its own coordinates, as the page pixel
    // under it, clamped to the page: through the output's pixels (which a
    // high-density display makes more than the window's coordinates) and
    // the page's place in them as last shown. False when it is off the page.
    bool PagePlace(int x, int y) {
        int width = 0;
        int height = 0;
        if (window_ != nullptr) {
            SDL_GetWindowSize(window_, &width, &height);
        }
        const SDL_Rect& page = shownPage_;
        if (width <= 0 || height <= 0 || page.w <= 0 || page.h <= 0) {
            return false;
        }
        int64_t outX = static_cast<int64_t>(x) * shownOutputW_ / width - page.x;
        int64_t outY = static_cast<int64_t>(y) * shownOutputH_ / height - page.y;
        bool over = outX >= 0 && outX < page.w && outY >= 0 && outY < page.h;
        outX = std::clamp<int64_t>(outX, 0, page.w - 1);
        outY = std::clamp<int64_t>(outY, 0, page.h - 1);
        pointer_.x = static_cast<int>(outX * PageWidth / page.w);
        pointer_.y = static_cast<int>(outY * PageHeight / page.h);
        return over;
    }

    // The window in its present form (windowed_), with what draws into it.
    bool OpenWindow(std::string& error) {
        Uint32 flags = SDL_WINDOW_RESIZABLE;
        SDL_Rect place = windowedPlace_;
        if (!windowed_) {
            // Full screen is the window manager's to grant; where there is
            // none (an X server with only this program) the window keeps
            // its own size, so that is the whole display too, borderless.
            flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
            if (SDL_GetDisplayBounds(0, &place) != 0) {
                place = SDL_Rect{0, 0, PageWidth, PageHeight};
            }
        }
        window_ = SDL_CreateWindow(paused_ ? pausedTitle_.c_str() : title_.c_str(), place.x,
                                   place.y, place.w, place.h, flags);
        if (window_ == nullptr) {
            error = SDL_GetError();
            return false;
        }
        // A window of its own is drawn into directly, where only what
        // changed is drawn again, and so is any display where OpenGL would
        // only be emulated on the processor: both cost far less than a
        // renderer. The whole screen gets the renderer, with vertical sync,
        // where the display has the hardware for it.
        direct_ = windowed_ || !GraphicsDevicePresent();
        if (!direct_) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
            if (renderer_ != nullptr && unpaced_) {
                SDL_RenderSetVSync(renderer_, 0);
            }
            if (renderer_ == nullptr || RendersInSoftware(renderer_)) {
                if (renderer_ != nullptr) {
                    SDL_DestroyRenderer(renderer_);
                    renderer_ = nullptr;
                }
                direct_ = true;
            }
        }
        if (direct_) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            if (SDL_GetWindowSurface(window_) == nullptr) {
                error = SDL_GetError();
                CloseWindow();
                return false;
            }
            rects_.reserve(PageHeight);
            shownSurface_ = nullptr;
        } else {
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, PageWidth, PageHeight);
            if (texture_ == nullptr) {
                error = SDL_GetError();
                CloseWindow();
                return false;
            }
        }
        rgb_.assign(static_cast<size_t>(PageWidth) * PageHeight, 0);
        return true;
    }

    void CloseWindow() {
        FreeLarge();
        if (texture_ != nullptr) {
            SDL_DestroyTexture(texture_);
            texture_ = nullptr;
        }
        if (renderer_ != nullptr) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
    }

    // Full screen and window change places: the window is made again in
    // the other form (or, failing that, in its old one), keeps the keyboard
    // if it had it, and shows the last page at once, unpaced and uncounted.
    void SwitchScreen() {
        bool focused = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
        if (windowed_) {
            // Back in the window, it is where the user last left it.
            SDL_GetWindowPosition(window_, &windowedPlace_.x, &windowedPlace_.y);
            SDL_GetWindowSize(window_, &windowedPlace_.w, &windowedPlace_.h);
        }
        CloseWindow();
        windowed_ = !windowed_;
        std::string error;
        if (!OpenWindow(error)) {
            windowed_ = !windowed_;
            if (!OpenWindow(error)) {
                return;
            }
        }
        if (focused) {
            SDL_RaiseWindow(window_);
            SDL_SetWindowInputFocus(window_);
        }
        if (!last_.empty()) {
            Show(last_.data(), PageWidth, lastPalette_, false);
        }
    }

    // Puts the page on the window; a paced show waits for its slot first
    // and counts as a flip.
    void Show(const uint8_t* page, int pitch, const PALETTEENTRY* palette, bool paced) {
        if (direct_) {
            ShowDirect(page, pitch, palette, paced);
            return;
        }
        if (texture_ == nullptr) {
            return;
        }
        uint32_t colours[256];
        for (int i = 0; i < 256; ++i) {
            colours[i] = 0xFF000000u | (static_cast<uint32_t>(palette[i].peRed) << 16) |
                         (static_cast<uint32_t>(palette[i].peGreen) << 8) | palette[i].peBlue;
        }
        for (int y = 0; y < PageHeight; ++y) {
            const uint8_t* row = page + static_cast<ptrdiff_t>(y) * pitch;
            uint32_t* out = rgb_.data() + static_cast<ptrdiff_t>(y) * PageWidth;
            for (int x = 0; x < PageWidth; ++x) {
                out[x] = colours[row[x]];
            }
        }
        SDL_UpdateTexture(texture_, nullptr, rgb_.data(), PageWidth * 4);
        if (paced) {
            WaitForSlot();
        }
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        Layout layout = Fit(width, height, integerScale_);
        SDL_Texture* shown = texture_;
        if (layout.factor > 0 && PrepareLargeTexture(layout.factor)) {
            // Sharp: up by the whole factor (nearest) into the target, which
            // the copy below takes smoothly down to the page's size.
            SDL_SetRenderTarget(renderer_, largeTexture_);
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
            SDL_SetRenderTarget(renderer_, nullptr);
            shown = largeTexture_;
        }
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, shown, nullptr, &layout.page);
        NotePagePlace(layout.page, width, height);
        const SDL_Rect& placed = layout.page;
        SDL_Rect frame{placed.x - 1, placed.y - 1, placed.w + 2, placed.h + 2};
        SDL_SetRenderDrawColor(renderer_, FrameGrey, FrameGrey, FrameGrey, 255);
        SDL_RenderDrawRect(renderer_, &frame);  // clipped away where the page fills
        SDL_RenderPresent(renderer_);
        if (paced) {
            NoteFlip();
        }
    }

    // The render target the page is scaled up into by `factor`, shown
    // with linear filtering; false when the renderer has no targets.
    bool PrepareLargeTexture(int factor) {
        if (largeTexture_ != nullptr && largeFactor_ == factor) {
            return true;
        }
        FreeLarge();
        if (!SDL_RenderTargetSupported(renderer_)) {
            return false;
        }
        largeTexture_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                              PageWidth * factor, PageHeight * factor);
        if (largeTexture_ == nullptr) {
            return false;
        }
        SDL_SetTextureScaleMode(largeTexture_, SDL_ScaleModeLinear);
        largeFactor_ = factor;
        return true;
    }

    void FreeLarge() {
        if (largeTexture_ != nullptr) {
            SDL_DestroyTexture(largeTexture_);
            largeTexture_ = nullptr;
        }
        largeFactor_ = 0;
    }

    // Where the page was shown, in an output of width x height pixels: for
    // the pointer's place on the page.
    void NotePagePlace(const SDL_Rect& page, int width, int height) {
        shownPage_ = page;
        shownOutputW_ = width;
        shownOutputH_ = height;
    }

    void NoteFlip() {
        ++presented_;
        if (!flipLogPath_.empty() && flipTimes_.size() < flipTimes_.capacity()) {
            flipTimes_.push_back(MonotonicNs());
        }
    }

    // The keyboard state shows only what is down when it is read, once a
    // frame; a tap that goes down and up again between two reads would be
    // lost. Each press of Escape, seen as SDL queues it, counts as down for
    // one read; the presses of the pause and step keys and the overlays'
    // letters (without Ctrl, Alt or the system key) are counted until they
    // are taken.
    static int SDLCALL WatchKeys(void* self, SDL_Event* event) {
        if (event->type != SDL_KEYDOWN || event->key.repeat != 0) {
            return 0;
        }
        auto* backend = static_cast<SdlBackend*>(self);
        const SDL_Keysym& key = event->key.keysym;
        if (key.scancode == SDL_SCANCODE_ESCAPE) {
            backend->escapeTapped_ = true;
            return 0;
        }
        if ((key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) {
            return 0;
        }
        int* count = key.sym == SDLK_SPACE   ? &backend->spacePresses_
                     : key.sym == SDLK_RIGHT ? &backend->rightPresses_
                     : key.sym == SDLK_PERIOD || key.sym == SDLK_KP_PERIOD
                         ? &backend->periodPresses_
                     : key.sym == SDLK_n ? &backend->nextPresses_
                                         : backend->OverlayPresses(LetterKey(key.sym));
        if (count != nullptr && *count < 1000) {
            ++*count;
        }
        return 0;
    }

    // The overlays' letters, as virtual keys ('C' for SDLK_c); 0 for any
    // other key.
    static int LetterKey(SDL_Keycode sym) {
        return sym >= SDLK_a && sym <= SDLK_z ? 'A' + static_cast<int>(sym - SDLK_a) : 0;
    }
    // The count of presses of an overlay's key; null for any other key.
    int* OverlayPresses(int virtualKey) {
        for (size_t i = 0; i < sizeof OverlayNames / sizeof OverlayNames[0]; ++i) {
            if (virtualKey != 0 && OverlayNames[i].virtualKey == virtualKey) {
                return &overlayPresses_[i];
            }
        }
        return nullptr;
    }

    // Draws the page into the window's own surface: through the palette,
    // scaled to fit, and only where it changed since the last frame once
    // the surface holds a whole frame (rows for whole factors, tiles of
    // the page for the sharp scale, which is computed straight from it).
    void ShowDirect(const uint8_t* page, int pitch, const PALETTEENTRY* palette, bool paced) {
        SDL_Surface* surface = window_ != nullptr ? SDL_GetWindowSurface(window_) : nullptr;
        if (surface == nullptr) {
            return;
        }
        bool whole = surface != shownSurface_ || surface->w != shownWidth_ ||
                     surface->h != shownHeight_ ||
                     std::memcmp(palette, shownPalette_, sizeof shownPalette_) != 0;
        if (whole) {
            shownSurface_ = surface;
            shownWidth_ = surface->w;
            shownHeight_ = surface->h;
            std::memcpy(shownPalette_, palette, sizeof shownPalette_);
            for (int i = 0; i < 256; ++i) {
                colours_[i] = SDL_MapRGB(surface->format, palette[i].peRed, palette[i].peGreen,
                                         palette[i].peBlue);
            }
            Layout layout = Fit(surface->w, surface->h, integerScale_);
            target_ = layout.page;
            NotePagePlace(target_, surface->w, surface->h);
            // Whole factors too are drawn by tiles (their scale is exact).
            sharp_ = surface->format->BytesPerPixel == 4 && target_.w > 0 && target_.h > 0;
            if (sharp_) {
                sharpFactor_ =
                    layout.factor > 0 ? layout.factor : std::max(1, target_.w / PageWidth);
                sharpScale_.Configure(target_.w, target_.h, sharpFactor_);
            }
            columns_.resize(static_cast<size_t>(std::max(target_.w, 0)));
            for (int x = 0; x < target_.w; ++x) {
                columns_[static_cast<size_t>(x)] = x * PageWidth / target_.w;
            }
        }
        if (paced) {
            WaitForSlot();
        }
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
            return;
        }
        if (whole) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
            // The frame just outside the page; the surface clips the sides
            // where the page reaches the edge.
            Uint32 grey = SDL_MapRGB(surface->format, FrameGrey, FrameGrey, FrameGrey);
            const SDL_Rect& p = target_;
            const SDL_Rect sides[] = {{p.x - 1, p.y - 1, p.w + 2, 1},
                                      {p.x - 1, p.y + p.h, p.w + 2, 1},
                                      {p.x - 1, p.y, 1, p.h},
                                      {p.x + p.w, p.y, 1, p.h}};
            for (const SDL_Rect& side : sides) {
                SDL_FillRect(surface, &side, grey);
            }
        }
        rects_.clear();
        if (sharp_) {
            ShowSharp(page, pitch, surface, whole);
        } else {
            ShowRows(page, pitch, surface, whole);
        }
        if (SDL_MUSTLOCK(surface)) {
            SDL_UnlockSurface(surface);
        }
        if (whole) {
            SDL_UpdateWindowSurface(window_);
        } else if (!rects_.empty()) {
            SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
        }
        if (paced) {
            NoteFlip();
        }
    }

    // The page's rows that changed, each written to the rows of the window
    // it covers and noted for the window's update (pixels of 8, 16 or 24
    // bits, scaled by whole factors or nearest columns).
    void ShowRows(const uint8_t* page, int pitch, SDL_Surface* surface, bool whole) {
        int bytes = surface->format->BytesPerPixel;
        for (int y = 0; y < PageHeight; ++y) {
            const uint8_t* row = page + static_cast<ptrdiff_t>(y) * pitch;
            if (!changes_.CompareRow(y, row) && !whole) {
                continue;
            }
            int top = target_.y + y * target_.h / PageHeight;
            int bottom = target_.y + (y + 1) * target_.h / PageHeight;
            uint8_t* first = nullptr;
            for (int line = top; line < bottom; ++line) {
                auto* out = static_cast<uint8_t*>(surface->pixels) +
                            static_cast<ptrdiff_t>(line) * surface->pitch +
                            static_cast<ptrdiff_t>(target_.x) * bytes;
                if (first == nullptr) {
                    WriteRow(row, out, bytes);
                    first = out;
                } else {
                    std::memcpy(out, first, static_cast<size_t>(target_.w) * bytes);
                }
            }
            if (!rects_.empty() && rects_.back().y + rects_.back().h == top) {
                rects_.back().h += bottom - top;
            } else if (bottom > top) {
                rects_.push_back(SDL_Rect{target_.x, top, target_.w, bottom - top});
            }
        }
    }

    // The scale of the page's pixels that changed: the outlines move
    // through few of them a frame, so little of the window is drawn again.
    // With the acceleration switched off, the whole page every frame, the
    // long way.
    void ShowSharp(const uint8_t* page, int pitch, SDL_Surface* surface, bool whole) {
        auto* origin = static_cast<uint8_t*>(surface->pixels) +
                       static_cast<ptrdiff_t>(target_.y) * surface->pitch +
                       static_cast<ptrdiff_t>(target_.x) * 4;
        if (whole || !changesOnly_) {
            changes_.Keep(page, pitch);
            if (changesOnly_) {
                sharpScale_.Draw(page, pitch, colours_, origin, surface->pitch,
                                 {0, 0, target_.w, target_.h});
            } else {
                DrawSharpByLargeImage(page, pitch, colours_, target_.w, target_.h, sharpFactor_,
                                      origin, surface->pitch);
            }
            rects_.push_back(target_);
            return;
        }
        DrawChanges(changes_, sharpScale_, page, pitch, colours_, origin, surface->pitch,
                    [&](const PixelArea& update) {
                        rects_.push_back(SDL_Rect{target_.x + update.x0, target_.y + update.y0,
                                                  update.x1 - update.x0, update.y1 - update.y0});
                    });
    }

    void WriteRow(const uint8_t* row, uint8_t* out, int bytes) const {
        int width = target_.w;
        if (bytes == 4 && width % PageWidth == 0) {
            // A whole factor: each page pixel repeated, no column table.
            auto* pixels = reinterpret_cast<uint32_t*>(out);
            int factor = width / PageWidth;
            if (factor == 1) {
                for (int x = 0; x < PageWidth; ++x) {
                    pixels[x] = colours_[row[x]];
                }
                return;
            }
            for (int x = 0; x < PageWidth; ++x) {
                uint32_t value = colours_[row[x]];
                for (int k = 0; k < factor; ++k) {
                    pixels[x * factor + k] = value;
                }
            }
            return;
        }
        if (bytes == 4) {
            auto* pixels = reinterpret_cast<uint32_t*>(out);
            for (int x = 0; x < width; ++x) {
                pixels[x] = colours_[row[columns_[static_cast<size_t>(x)]]];
            }
            return;
        }
        for (int x = 0; x < width; ++x) {
            Uint32 value = colours_[row[columns_[static_cast<size_t>(x)]]];
            std::memcpy(out + x * bytes, &value, static_cast<size_t>(bytes));  // little-endian
        }
    }

    void WriteFlipLog() {
        if (flipLogPath_.empty() || flipTimes_.empty()) {
            return;
        }
        if (std::FILE* file = std::fopen(flipLogPath_.c_str(), "w")) {
            for (int64_t time : flipTimes_) {
                std::fprintf(file, "%lld\n", static_cast<long long>(time));
            }
            std::fclose(file);
        }
        flipTimes_.clear();
    }

    // Unpaced, the schedule is not kept; paced again, it is behind and
    // starts again from then.
    void WaitForSlot() {
        if (!unpaced_) {
            SleepUntil(schedule_.Next(MonotonicNs()));
        }
    }

    bool windowed_;
    bool integerScale_;
    long frames_;
    FrameSchedule schedule_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::vector<uint32_t> rgb_;
    long presented_ = 0;
    bool direct_ = false;
    PageChanges changes_;          // against the page as last shown
    std::vector<int> columns_;     // page column of each target column
    std::vector<SDL_Rect> rects_;  // the rows changed in this frame
    SDL_Surface* shownSurface_ = nullptr;
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    PALETTEENTRY shownPalette_[256] = {};
    Uint32 colours_[256] = {};
    SDL_Rect target_{0, 0, 0, 0};  // the page's place in the window
    bool sharp_ = false;
    bool changesOnly_ = true;  // false: every frame whole, the long way
    SharpScale sharpScale_;
    int sharpFactor_ = 0;
    // The page up by a whole factor before the renderer's smooth step down.
    SDL_Texture* largeTexture_ = nullptr;
    int largeFactor_ = 0;
    std::string flipLogPath_;
    std::vector<int64_t> flipTimes_;
    bool watching_ = false;
    bool escapeTapped_ = false;
    int spacePresses_ = 0;
    int rightPresses_ = 0;
    int periodPresses_ = 0;
    int nextPresses_ = 0;
    bool unpaced_ = false;  // a run to the next collision
    int overlayPresses_[sizeof OverlayNames / sizeof OverlayNames[0]] = {};
    bool paused_ = false;
    // The mouse: the left button and the pointer's page pixel, and the
    // page's place as last shown, in an output of that many pixels.
    PagePointer pointer_;
    int pressedX_ = 0;
    int pressedY_ = 0;
    SDL_Rect shownPage_{0, 0, 0, 0};
    int shownOutputW_ = 0;
    int shownOutputH_ = 0;
    // The pointer: as the program asked, and shown since a move (at
    // movedAt_) until it has been still this long.
    static constexpr int64_t PointerStillNs = 2000000000;
    bool cursorShown_ = true;
    bool movedShown_ = false;
    int64_t movedAt_ = 0;
    std::string title_;
    std::string pausedTitle_;
    // The window's place, kept while the whole screen is shown.
    SDL_Rect windowedPlace_{static_cast<int>(SDL_WINDOWPOS_CENTERED),
                            static_cast<int>(SDL_WINDOWPOS_CENTERED), PageWidth, PageHeight};
    std::vector<uint8_t> last_;  // the page last presented, pitch PageWidth
    PALETTEENTRY lastPalette_[256] = {};
};

}  // namespace

bool SdlDisplayAvailable(std::string& error) {
    bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    x11 = x11 != nullptr && x11[0] != '\0' ? x11 : nullptr;
    wayland = wayland != nullptr && wayland[0] != '\0' ? wayland : nullptr;
    if (!chosen && x11 == nullptr && wayland == nullptr) {
        error = "no window system: DISPLAY and WAYLAND_DISPLAY are not set";
        return false;
    }
    // Only X is named: SDL then tries no other window system, whose
    // libraries would print lines of their own (Wayland's about
    // XDG_RUNTIME_DIR) before the one that says what went wrong.
    if (!chosen && wayland == nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    std::string which = chosen ? std::string("the display SDL_VIDEODRIVER names")
                        : wayland != nullptr
                            ? std::string("the Wayland display ") + wayland +
                                  (x11 != nullptr ? std::string(" or the X display ") + x11 : "")
                            : std::string("the X display ") + x11;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = "cannot connect to " + which + ": " + SDL_GetError();
        SDL_Quit();  // what a failed start leaves open (its D-Bus link)
        return false;
    }
    // SDL falls back to drivers that show nothing; only a driver chosen on
    // purpose (SDL_VIDEODRIVER) may be one of those.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!chosen && driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_Quit();
        error = "cannot connect to " + which;
        return false;
    }
    return true;
}

std::unique_ptr<Backend> MakeSdlBackend(bool windowed, bool integerScale, long frames, int fps,
                                        const std::string& program) {
    return std::make_unique<SdlBackend>(windowed, integerScale, frames, fps, program);
}

}  // namespace platform
