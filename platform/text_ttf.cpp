// The text rasterizer behind TextOutA: SDL2_ttf with a monospaced DejaVu
// font from Debian's fonts-dejavu-core, about 16 pixels high, rendered
// without antialiasing as text on an 8-bit surface looks. The last text's
// glyphs are kept, so a counter that does not change is not re-rasterized.
//
// Limits: one font at one size; a missing font draws no text (one warning).
// Depends on: SDL2_ttf, fonts-dejavu-core.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/stand_in_internal.h"

namespace {

constexpr int PointSize = 16;

const char* const FontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};

struct Rasterizer {
    TTF_Font* font = nullptr;
    bool tried = false;
    std::string lastText;
    std::vector<uint8_t> glyphs;
    int width = 0;
    int height = 0;

    ~Rasterizer() {
        if (font != nullptr) {
            TTF_CloseFont(font);
            TTF_Quit();
        }
    }

    bool Load() {
        if (tried) {
            return font != nullptr;
        }
        tried = true;
        if (TTF_Init() != 0) {
            std::fprintf(stderr, "polyhit: no text: %s\n", TTF_GetError());
            return false;
        }
        const char* chosen = std::getenv("POLYHIT_FONT");
        if (chosen != nullptr) {
            font = TTF_OpenFont(chosen, PointSize);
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
        return true;
    }

    bool Render(const std::string& text) {
        if (text == lastText && !glyphs.empty()) {
            return true;
        }
        SDL_Color ink{255, 255, 255, 255};
        SDL_Surface* surface = TTF_RenderText_Solid(font, text.c_str(), ink);
        if (surface == nullptr) {
            return false;
        }
        width = surface->w;
        height = surface->h;
        glyphs.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        SDL_LockSurface(surface);
        const auto* source = static_cast<const uint8_t*>(surface->pixels);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                glyphs[static_cast<size_t>(y * width + x)] = source[y * surface->pitch + x] != 0;
            }
        }
        SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);
        lastText = text;
        return true;
    }
};

Rasterizer rasterizer;

}  // namespace

namespace platform {

bool RasterizeText(const char* text, int length, TextMask& mask) {
    if (!rasterizer.Load()) {
        return false;
    }
    std::string wanted(text, static_cast<size_t>(length));
    if (wanted.find('\0') != std::string::npos || !rasterizer.Render(wanted)) {
        return false;
    }
    mask.pixels = rasterizer.glyphs.data();
    mask.width = rasterizer.width;
    mask.height = rasterizer.height;
    mask.pitch = rasterizer.width;
    return true;
}

}  // namespace platform
