// Web backend: stands in for the exclusive full-screen display with a
// canvas in a web page, for the programs compiled to WebAssembly. The page
// is shown through the palette on the canvas, at the canvas's size (which
// the page's own script sets) with sharp pixels, drawn again only where it
// changed. A flip hands control to the browser (Asyncify) until the
// animation frame of the next slot of an absolute 60 Hz schedule (or the
// page's fps rate), so WinMain's loop runs as it is written and the
// polygons move at the same speed whatever the display's refresh rate. The
// frame counter's glyphs come from the browser's own text rasterizer, drawn
// once at start on an offscreen canvas and thresholded, so they are not
// antialiased. For the page's tests, each page as World::Draw left it
// (before the counter) can be handed over at its flip; for the page's side
// by side, each scene as World::Draw drew it (before the overlays), with
// its update's number.
//
// Space, Right and '.' pause and step, N runs to the next collision, its
// frames shown as soon as drawn (a turn of the browser's tasks between
// them, not an animation frame), and C, X, I and H show or hide the
// overlays (their presses are counted by the browser half, the page's
// buttons and checkboxes counting as presses); the page's title says when
// the motion is paused, and its checkboxes which overlays are shown. The
// primary pointer (mouse, finger or pen) on the canvas is the left button
// over the page.
//
// Limits: the keyboard is read for Escape (held, or tapped between two
// frames) and the presses of the pause, step and next-collision keys and of
// the overlays' letters (C, X, I, H); the mouse for its left button; flips
// come no faster than the display's animation frames, whatever the rate,
// but in a run to the next collision (then one a turn of the browser's
// tasks, so that its keys and the page's buttons still come in); a
// schedule that
// falls more than a frame behind starts again from then instead of
// catching up; a hidden page gets no animation frames, so the program
// waits in its flip until it is shown again; one font at one size,
// printable ASCII only (other bytes advance like a space).
// Depends on: emscripten (Asyncify) and the backend's browser half in
// web/library.js, which reaches the page through Module.polyhitPage.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/page_changes.h"
#include "platform/common/sharp_scale.h"
#include "platform/frame_pacing.h"
#include "platform/stand_in/backends.h"
#include "platform/stand_in/ddraw.h"
#include "platform/stand_in/display_control.h"
#include "platform/stand_in/glyph_text.h"
#include "platform/stand_in/internal.h"

// The browser half (web/library.js).
extern "C" {
// The canvas is there to draw on, with flips due `fps` times a second; 0
// when the page has none.
int polyhit_web_open(int fps);
void polyhit_web_close(void);
// The shown canvas's size in its own pixels, {width, height}.
void polyhit_web_view_size(int* size);
// Returns once the rectangles ({x, y, width, height}, count of them) of
// the RGBA picture (width x height) are on the shown canvas, in the
// animation frame of the next 60 Hz slot: the program sleeps until then.
// convertMs: the time the picture took to draw, for the page's figures.
void polyhit_web_present(const uint8_t* rgba, int width, int height, const int* rects, int count,
                         double convertMs);
int polyhit_web_escape_down(void);
// The presses of the key (a virtual-key code) since the last call.
int polyhit_web_key_presses(int virtualKey);
// The pointer as {held, pressed since the last call, x, y} in page pixels.
void polyhit_web_pointer(int* state);
void polyhit_web_show_overlays(unsigned overlays);
void polyhit_web_show_why(const char* lines);
void polyhit_web_show_paused(int paused);
// The pages are shown unpaced, as soon as drawn (a run to the next
// collision), or on the schedule again.
void polyhit_web_run_unpaced(int unpaced);
int polyhit_web_close_requested(void);
void polyhit_web_show_cursor(int show);
void polyhit_web_show_failure(const char* line);
void polyhit_web_ended(int failed);
// Whether the page takes every drawn page at its flip, and the taking.
int polyhit_web_wants_pages(void);
void polyhit_web_page_flipped(const uint8_t* page, int bytes);
// Whether the page takes each scene as World::Draw drew it, before the
// overlays, and the taking (rows of pitch bytes; update: its number).
int polyhit_web_wants_scenes(void);
void polyhit_web_scene_drawn(const uint8_t* pixels, int pitch, int update);
// One glyph's ink (1 a pixel, rows of maxWidth) and its width, height and
// advance in metrics; 0 when the browser cannot draw text.
int polyhit_web_glyph(int character, uint8_t* ink, int maxWidth, int maxHeight, int* metrics);
}

namespace platform {

namespace {

constexpr int PageBytes = PageWidth * PageHeight;
constexpr int MaxGlyphWidth = 32;
constexpr int MaxGlyphHeight = 32;

// The counter's glyphs, each rasterized by the browser the first time it
// is drawn (a start asks for a handful, not all 95).
class GlyphSet {
  public:
    // Whether the browser can draw text at all, tried once on one glyph.
    bool Load() {
        if (!tried_) {
            tried_ = true;
            loaded_ = Rasterize('0');
        }
        return loaded_;
    }

    const Glyph& Of(unsigned char c) {
        int index = GlyphSlot(c);
        if (!ready_[index]) {
            Rasterize(static_cast<unsigned char>(index + FirstGlyph));
        }
        return glyphs_[index];
    }

  private:
    bool Rasterize(unsigned char c) {
        int index = c - FirstGlyph;
        Glyph& glyph = glyphs_[index];
        ready_[index] = true;  // a glyph the browser cannot draw stays blank
        glyph.ink.assign(MaxGlyphWidth * MaxGlyphHeight, 0);
        glyph.stride = MaxGlyphWidth;
        int metrics[3] = {0, 0, 0};
        if (polyhit_web_glyph(c, glyph.ink.data(), MaxGlyphWidth, MaxGlyphHeight, metrics) == 0) {
            std::fill(glyph.ink.begin(), glyph.ink.end(), uint8_t{0});
            glyph.width = glyph.height = glyph.advance = 0;
            return false;
        }
        glyph.width = metrics[0] < MaxGlyphWidth ? metrics[0] : MaxGlyphWidth;
        glyph.width = glyph.width > 0 ? glyph.width : 0;
        glyph.height = metrics[1] < MaxGlyphHeight ? metrics[1] : MaxGlyphHeight;
        glyph.height = glyph.height > 0 ? glyph.height : 0;
        glyph.advance = metrics[2];
        // BlitText reads whole rows: nothing may be inked past the width.
        for (int row = 0; row < MaxGlyphHeight; ++row) {
            std::fill(glyph.ink.begin() + row * MaxGlyphWidth + glyph.width,
                      glyph.ink.begin() + (row + 1) * MaxGlyphWidth, uint8_t{0});
        }
        return true;
    }

    bool tried_ = false;
    bool loaded_ = false;
    bool ready_[GlyphCount] = {};
    Glyph glyphs_[GlyphCount] = {};
};

GlyphSet glyphSet;

class WebBackend;
WebBackend* activeWeb = nullptr;

class WebBackend : public Backend {
  public:
    WebBackend(long frames, int fps) : frames_(frames), fps_(fps) { activeWeb = this; }
    ~WebBackend() override {
        CloseDisplay();
        activeWeb = nullptr;
    }
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    bool OpenDisplay(std::string& error) override {
        if (polyhit_web_open(fps_) == 0) {
            error = "the page has no canvas to draw on";
            return false;
        }
        open_ = true;
        wantsPages_ = polyhit_web_wants_pages() != 0;
        wantsScenes_ = polyhit_web_wants_scenes() != 0;
        glyphSet.Load();
        return true;
    }

    void CloseDisplay() override {
        if (open_) {
            polyhit_web_close();
            open_ = false;
        }
    }

    void Present(const uint8_t* page, int pitch, const PALETTEENTRY* palette) override {
        if (!open_ || (frames_ > 0 && presented_ >= frames_)) {
            return;  // past the last frame asked for: the program is ending
        }
        double start = emscripten_get_now();
        bool whole = !shown_ || std::memcmp(palette, shownPalette_, sizeof shownPalette_) != 0;
        if (whole) {
            std::memcpy(shownPalette_, palette, sizeof shownPalette_);
            for (int i = 0; i < 256; ++i) {
                // RGBA in memory order, as the canvas takes it.
                colours_[i] = 0xFF000000u | (static_cast<uint32_t>(palette[i].peBlue) << 16) |
                              (static_cast<uint32_t>(palette[i].peGreen) << 8) | palette[i].peRed;
            }
        }
        // The shown canvas's own pixels, which the page sizes to the stage.
        int size[2] = {PageWidth, PageHeight};
        polyhit_web_view_size(size);
        int width = std::clamp(size[0], 1, MaxViewWidth);
        int height = std::clamp(size[1], 1, MaxViewHeight);
        if (width != scale_.Width() || height != scale_.Height()) {
            // Memory changes only with the canvas's size, never frame by frame.
            scale_.Configure(width, height, std::max(1, (width + PageWidth - 1) / PageWidth));
            out_.assign(static_cast<size_t>(width) * height * 4, 0);
            whole = true;
        }
        auto* out = out_.data();
        ptrdiff_t outPitch = static_cast<ptrdiff_t>(width) * 4;
        int count = 0;
        if (whole) {
            changes_.Keep(page, pitch);
            scale_.Draw(page, pitch, colours_, out, outPitch, {0, 0, width, height});
            AddRect(count, {0, 0, width, height});
        } else {
            // The pixels of the page that changed, scaled, and one rectangle
            // a band of rows for the canvas.
            DrawChanges(changes_, scale_, page, pitch, colours_, out, outPitch,
                        [&](const PixelArea& update) { AddRect(count, update); });
        }
        shown_ = true;
        ++presented_;
        polyhit_web_present(out, width, height, rects_, count, emscripten_get_now() - start);
    }

    bool PumpEvents() override { return polyhit_web_close_requested() != 0; }

    bool KeyDown(int virtualKey) override {
        if (virtualKey != VK_ESCAPE) {
            return false;
        }
        if (FrameLimitPressed(frames_, presented_)) {
            return true;
        }
        return polyhit_web_escape_down() != 0;
    }

    int KeyPresses(int virtualKey) override { return polyhit_web_key_presses(virtualKey); }

    PagePointer Pointer() override {
        int state[4] = {0, 0, 0, 0};
        polyhit_web_pointer(state);
        PagePointer pointer;
        pointer.held = state[0] != 0;
        pointer.pressed = state[1] != 0;
        pointer.x = std::clamp(state[2], 0, PageWidth - 1);
        pointer.y = std::clamp(state[3], 0, PageHeight - 1);
        return pointer;
    }

    void ShowOverlays(unsigned overlays) override { polyhit_web_show_overlays(overlays); }
    void ShowCollisionsInWords(const char* lines) override { polyhit_web_show_why(lines); }

    void ShowPaused(bool paused) override { polyhit_web_show_paused(paused ? 1 : 0); }

    void RunUnpaced(bool unpaced) override { polyhit_web_run_unpaced(unpaced ? 1 : 0); }

    DWORD Ticks() override {
        return static_cast<DWORD>(static_cast<uint64_t>(emscripten_get_now()));
    }

    void ShowCursor(bool show) override { polyhit_web_show_cursor(show ? 1 : 0); }

    void ShowFailure(const std::string& line) override {
        failed_ = true;
        polyhit_web_show_failure(line.c_str());
    }

    bool Finish(std::string& error) override {
        (void)error;
        CloseDisplay();
        polyhit_web_ended(failed_ ? 1 : 0);
        return true;
    }

    // A flip has made the page World::Draw left visible, before the counter
    // is drawn on it.
    void Flipped() {
        if (!wantsPages_ || (frames_ > 0 && flipped_ >= frames_)) {
            return;
        }
        ++flipped_;
        polyhit_web_page_flipped(VisiblePage(), PageBytes);
    }

    // World::Draw has drawn a scene, to be shown at the next flip.
    void SceneDrawn(const uint8_t* pixels, int pitch, long update) {
        if (!wantsScenes_ || (frames_ > 0 && presented_ >= frames_)) {
            return;
        }
        polyhit_web_scene_drawn(pixels, pitch, static_cast<int>(update));
    }

  private:
    void AddRect(int& count, const PixelArea& area) {
        int* rect = rects_ + 4 * count++;
        rect[0] = area.x0;
        rect[1] = area.y0;
        rect[2] = area.x1 - area.x0;
        rect[3] = area.y1 - area.y0;
    }

    long frames_;
    int fps_;
    long presented_ = 0;
    long flipped_ = 0;
    bool open_ = false;
    bool wantsPages_ = false;
    bool wantsScenes_ = false;
    bool failed_ = false;
    // What the canvas shows: the page through the palette, sharply scaled
    // to the canvas's size, drawn again where the page changed.
    static constexpr int MaxViewWidth = 4096;
    static constexpr int MaxViewHeight = 3072;
    bool shown_ = false;
    PALETTEENTRY shownPalette_[256] = {};
    uint32_t colours_[256] = {};
    SharpScale scale_;
    PageChanges changes_;
    std::vector<uint8_t> out_;
    int rects_[PageChanges::Bands * 4] = {};  // {x, y, width, height} each
};

}  // namespace

std::unique_ptr<Backend> MakeWebBackend(long frames, int fps) {
    return std::make_unique<WebBackend>(frames, fps);
}

bool LoadGlyphs() {
    return glyphSet.Load();
}

const Glyph& GlyphOf(unsigned char c) {
    return glyphSet.Of(c);
}

}  // namespace platform

// The flip itself is paced in Present, in the animation frame after the
// counter is drawn; its note hands the page to the page's tests.
void WaitForFlipSlot() {}

void NoteFlipShown() {
    if (platform::activeWeb != nullptr) {
        platform::activeWeb->Flipped();
    }
}

void NoteSceneDrawn(const unsigned char* pixels, int pitch, long update) {
    if (platform::activeWeb != nullptr) {
        platform::activeWeb->SceneDrawn(pixels, pitch, update);
    }
}
