// The text rasterizer behind TextOutA: SDL2_ttf with a monospaced DejaVu
// font from Debian's fonts-dejavu-core, about 16 pixels high, rendered
// without antialiasing as text on an 8-bit surface looks. Every printable
// ASCII glyph is rasterized once, when the font is loaded, so drawing a
// text (a counter that changes twice a second) allocates nothing.
//
// Limits: one font at one size; printable ASCII only (other bytes advance
// like a space); a missing font draws no text (one warning); a
// POLYHIT_FONT that cannot be opened is named once and the default used.
// Depends on: SDL2_ttf, fonts-dejavu-core.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/stand_in/glyph_blit.h"
#include "platform/stand_in/internal.h"

namespace {

constexpr int PointSize = 16;
constexpr int FirstGlyph = 32;
constexpr int LastGlyph = 126;

const char* const FontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};

// Rows of at least 16 bytes, 0 past the width, as BlitText reads them.
constexpr int MinimumStride = 16;

struct Glyph {
    std::vector<uint8_t> ink;  // 1 where the glyph is drawn, rows of stride
    int width = 0;
    int height = 0;
    int advance = 0;
    int stride = MinimumStride;

    const uint8_t* Row(int row) const { return ink.data() + static_cast<size_t>(row) * stride; }
};

class Rasterizer {
  public:
    ~Rasterizer() {
        if (loaded_) {
            TTF_Quit();
        }
    }

    bool Load() {
        if (tried_) {
            return loaded_;
        }
        tried_ = true;
        if (TTF_Init() != 0) {
            std::fprintf(stderr, "polyhit: no frame counter: %s\n", TTF_GetError());
            return false;
        }
        TTF_Font* font = nullptr;
        const char* chosen = std::getenv("POLYHIT_FONT");
        if (chosen != nullptr && chosen[0] != '\0') {
            font = TTF_OpenFont(chosen, PointSize);
            if (font == nullptr) {
                // Said once, as the font is loaded once; the default goes on.
                std::fprintf(stderr,
                             "polyhit: POLYHIT_FONT=%s: cannot open the font (%s); using the "
                             "default font\n",
                             chosen, TTF_GetError());
            }
        }
        for (const char* path : FontPaths) {
            if (font == nullptr) {
                font = TTF_OpenFont(path, PointSize);
            }
        }
        if (font == nullptr) {
            std::fprintf(stderr,
                         "polyhit: no font for the frame counter (install fonts-dejavu-core)\n");
            TTF_Quit();
            return false;
        }
        for (int c = FirstGlyph; c <= LastGlyph; ++c) {
            RenderGlyph(font, c, glyphs_[c - FirstGlyph]);
        }
        TTF_CloseFont(font);
        loaded_ = true;
        return true;
    }

    const Glyph& Of(unsigned char c) const {
        int index = (c >= FirstGlyph && c <= LastGlyph) ? c - FirstGlyph : 0;
        return glyphs_[index];
    }

  private:
    static void RenderGlyph(TTF_Font* font, int c, Glyph& glyph) {
        int minX = 0;
        int maxX = 0;
        int minY = 0;
        int maxY = 0;
        TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minX, &maxX, &minY, &maxY,
                           &glyph.advance);
        SDL_Color ink{255, 255, 255, 255};
        SDL_Surface* surface = TTF_RenderGlyph32_Solid(font, static_cast<Uint32>(c), ink);
        if (surface == nullptr) {
            return;
        }
        glyph.width = surface->w;
        glyph.height = surface->h;
        glyph.stride = glyph.width > MinimumStride ? glyph.width : MinimumStride;
        glyph.ink.assign(static_cast<size_t>(glyph.stride) * static_cast<size_t>(glyph.height), 0);
        SDL_LockSurface(surface);
        const auto* source = static_cast<const uint8_t*>(surface->pixels);
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                glyph.ink[static_cast<size_t>(y * glyph.stride + x)] =
                    source[y * surface->pitch + x] != 0;
            }
        }
        SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);
    }

    bool tried_ = false;
    bool loaded_ = false;
    Glyph glyphs_[LastGlyph - FirstGlyph + 1];
};

Rasterizer rasterizer;

}  // namespace

namespace platform {

bool DrawText(const char* text, int length, int x, int y, uint8_t index, uint8_t* pixels, int pitch,
              int width, int height) {
    if (!rasterizer.Load()) {
        return false;
    }
    BlitText(text, length, x, y, index, pixels, pitch, width, height,
             [](unsigned char c) -> const Glyph& { return rasterizer.Of(c); });
    return true;
}

}  // namespace platform
