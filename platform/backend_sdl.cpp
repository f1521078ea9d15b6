// Window backend: stands in for the exclusive full-screen display with a
// real window through SDL2. The page is shown through the palette over the
// whole desktop (or in a resizable 640 x 480 window with --windowed),
// scaled with its aspect ratio kept and sharp pixels: an integer factor
// where one fits, the rest black. Flips are paced to 60 a second on an
// absolute schedule, with vertical sync where the display has it, so the
// polygons move at the same speed on every display; the wait sleeps.
//
// Limits: the keyboard is read for Escape only (held, or tapped between two
// frames); a schedule that falls more than a frame behind starts again from
// now instead of catching up.
// Depends on: SDL2.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backends.h"
#include "platform/stand_in_ddraw.h"

namespace platform {

namespace {

constexpr int64_t FramePeriodNs = 1000000000 / 60;  // 16666666 ns, ~1/60 s
constexpr int64_t PeriodsPerSecondRemainder = 1000000000 % 60;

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

class SdlBackend : public Backend {
  public:
    SdlBackend(bool windowed, long frames) : windowed_(windowed), frames_(frames) {}

    ~SdlBackend() override {
        CloseDisplay();
        SDL_Quit();
    }

    bool OpenDisplay(std::string& error) override {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        Uint32 flags = SDL_WINDOW_RESIZABLE;
        SDL_Rect place{static_cast<int>(SDL_WINDOWPOS_CENTERED),
                       static_cast<int>(SDL_WINDOWPOS_CENTERED), PageWidth, PageHeight};
        if (!windowed_) {
            // Full screen is the window manager's to grant; where there is
            // none (an X server with only this program) the window keeps
            // its own size, so that is the whole display too, borderless.
            flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
            if (SDL_GetDisplayBounds(0, &place) != 0) {
                place = SDL_Rect{0, 0, PageWidth, PageHeight};
            }
        }
        window_ = SDL_CreateWindow("Dusk Game Console", place.x, place.y, place.w, place.h, flags);
        if (window_ == nullptr) {
            error = SDL_GetError();
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        if (renderer_ == nullptr) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (renderer_ != nullptr) {
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, PageWidth, PageHeight);
        }
        if (texture_ == nullptr) {
            error = SDL_GetError();
            CloseDisplay();
            return false;
        }
        rgb_.assign(static_cast<size_t>(PageWidth) * PageHeight, 0);
        SDL_AddEventWatch(WatchEscape, this);
        watching_ = true;
        scheduleStartNs_ = MonotonicNs();
        presented_ = 0;
        return true;
    }

    void CloseDisplay() override {
        if (watching_) {
            SDL_DelEventWatch(WatchEscape, this);
            watching_ = false;
        }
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

    void Present(const uint8_t* page, int pitch, const PALETTEENTRY* palette) override {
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
        WaitForSlot();
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        SDL_Rect target = Fit(width, height);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        SDL_RenderPresent(renderer_);
        ++presented_;
    }

    bool PumpEvents() override {
        bool close = false;
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
                close = true;
            }
        }
        return close;
    }

    bool KeyDown(int virtualKey) override {
        if (virtualKey != VK_ESCAPE) {
            return false;
        }
        if (frames_ > 0 && presented_ + 1 >= frames_ && !limitPressed_) {
            limitPressed_ = true;  // one press, as a key held down never lets go
            return true;
        }
        SDL_PumpEvents();
        const Uint8* keys = SDL_GetKeyboardState(nullptr);
        bool down = (keys != nullptr && keys[SDL_SCANCODE_ESCAPE] != 0) || escapeTapped_;
        escapeTapped_ = false;
        return down;
    }

    DWORD Ticks() override { return static_cast<DWORD>(MonotonicNs() / 1000000); }

    void ShowCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

  private:
    // The keyboard state shows only what is down when it is read, once a
    // frame; a tap that goes down and up again between two reads would be
    // lost. Each press, seen as SDL queues it, counts as down for one read.
    static int SDLCALL WatchEscape(void* self, SDL_Event* event) {
        if (event->type == SDL_KEYDOWN && event->key.repeat == 0 &&
            event->key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
            static_cast<SdlBackend*>(self)->escapeTapped_ = true;
        }
        return 0;
    }

    // The next slot of the 60 Hz schedule, counted from its start so that
    // rounding never accumulates.
    void WaitForSlot() {
        ++slot_;
        int64_t due =
            scheduleStartNs_ + slot_ * FramePeriodNs + (slot_ * PeriodsPerSecondRemainder) / 60;
        int64_t now = MonotonicNs();
        if (now > due + FramePeriodNs) {
            scheduleStartNs_ = now;  // fell behind: start again, no burst
            slot_ = 0;
            return;
        }
        if (due > now) {
            SleepUntil(due);
        }
    }

    // The page's place in an output of width x height.
    static SDL_Rect Fit(int width, int height) {
        int factor = std::min(width / PageWidth, height / PageHeight);
        int w = 0;
        int h = 0;
        if (factor >= 1) {
            w = PageWidth * factor;
            h = PageHeight * factor;
        } else if (width * PageHeight < height * PageWidth) {
            w = width;
            h = width * PageHeight / PageWidth;
        } else {
            h = height;
            w = height * PageWidth / PageHeight;
        }
        return SDL_Rect{(width - w) / 2, (height - h) / 2, w, h};
    }

    bool windowed_;
    long frames_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::vector<uint32_t> rgb_;
    int64_t scheduleStartNs_ = 0;
    int64_t slot_ = 0;
    long presented_ = 0;
    bool limitPressed_ = false;
    bool watching_ = false;
    bool escapeTapped_ = false;
};

}  // namespace

bool SdlDisplayAvailable(std::string& error) {
    bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!chosen && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        error = "no window system: DISPLAY and WAYLAND_DISPLAY are not set";
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // SDL falls back to drivers that show nothing; only a driver chosen on
    // purpose (SDL_VIDEODRIVER) may be one of those.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!chosen && driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_Quit();
        error = "no window system: DISPLAY and WAYLAND_DISPLAY are not set";
        return false;
    }
    return true;
}

std::unique_ptr<Backend> MakeSdlBackend(bool windowed, long frames) {
    return std::make_unique<SdlBackend>(windowed, frames);
}

}  // namespace platform
