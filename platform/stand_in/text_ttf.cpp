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

#include "platform/stand_in/glyph_text.h"

namespace {

constexpr int PointSize = 16;

const char* const FontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};

using platform::FirstGlyph;
using platform::Glyph;
using platform::LastGlyph;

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

    const Glyph& Of(unsigned char c) const { return glyphs_[platform::GlyphSlot(c)]; }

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
        glyph.stride =
            glyph.width > platform::MinimumGlyphStride ? glyph.width : platform::MinimumGlyphStride;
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
    Glyph glyphs_[platform::GlyphCount];
};

Rasterizer rasterizer;

}  // namespace

namespace platform {

bool LoadGlyphs() {
    return rasterizer.Load();
}

const Glyph& GlyphOf(unsigned char c) {
    return rasterizer.Of(c);
}

}  // namespace platform
