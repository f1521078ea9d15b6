// Stand-in for the GDI text calls on a surface's device context: the text
// is drawn into the surface's 8-bit page in the palette entry nearest to
// the text colour, as GDI does on a palette display.
//
// Limits: one font (see text_ttf.cpp); only TRANSPARENT drawing (OPAQUE
// draws the glyphs alone too); no alignment modes.
// Depends on: the text rasterizer.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/stand_in/glyph_text.h"
#include "platform/stand_in/internal.h"

namespace {

bool ValidDc(HDC dc) {
    return dc != nullptr && dc->pixels != nullptr;
}

// The first palette entry nearest to the colour.
uint8_t NearestIndex(const PALETTEENTRY* palette, COLORREF colour) {
    int red = static_cast<int>(colour & 0xFF);
    int green = static_cast<int>((colour >> 8) & 0xFF);
    int blue = static_cast<int>((colour >> 16) & 0xFF);
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 256; ++i) {
        long dr = palette[i].peRed - red;
        long dg = palette[i].peGreen - green;
        long db = palette[i].peBlue - blue;
        long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<uint8_t>(best);
}

// NearestIndex, remembering the last answer with the palette it came
// from: the counter asks for one colour every frame, and the palette
// seldom changes, so comparing it costs far less than the search.
uint8_t RememberedNearestIndex(const PALETTEENTRY* palette, COLORREF colour) {
    struct Answer {
        bool known = false;
        COLORREF colour = 0;
        PALETTEENTRY palette[256] = {};
        uint8_t index = 0;
    };
    thread_local Answer last;
    if (!last.known || last.colour != colour ||
        std::memcmp(last.palette, palette, sizeof last.palette) != 0) {
        last.index = NearestIndex(palette, colour);
        last.colour = colour;
        std::memcpy(last.palette, palette, sizeof last.palette);
        last.known = true;
    }
    return last.index;
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06x", value);
    return text;
}

}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    int32_t result = 0;
    platform::Intercept(
        "SetTextColor", [&] { return "colour=" + Hex(colour); }, result);
    if (!ValidDc(dc)) {
        return 0xFFFFFFFFu;  // CLR_INVALID
    }
    COLORREF previous = dc->textColour;
    dc->textColour = colour;
    return previous;
}

int SetBkMode(HDC dc, int mode) {
    int32_t result = 0;
    platform::Intercept(
        "SetBkMode", [&] { return "mode=" + std::to_string(mode); }, result);
    if (!ValidDc(dc)) {
        return 0;
    }
    int previous = dc->backgroundMode;
    dc->backgroundMode = mode;
    return previous;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    int32_t result = 0;
    if (platform::Intercept(
            "TextOutA",
            [&] {
                return "x=" + std::to_string(x) + " y=" + std::to_string(y) + " text=" +
                       std::string(text != nullptr ? text : "",
                                   text != nullptr && length > 0 ? static_cast<size_t>(length) : 0);
            },
            result)) {
        return FALSE;
    }
    if (!ValidDc(dc) || text == nullptr || length < 0) {
        return FALSE;
    }
    if (length == 0) {
        return TRUE;
    }
    uint8_t index = RememberedNearestIndex(dc->palette, dc->textColour);
    if (!platform::DrawText(text, length, x, y, index, dc->pixels, dc->pitch, 640, 480)) {
        return FALSE;
    }
    return TRUE;
}
