// The why overlay: the last update's collisions in words, at the top of
// the page below the counter, "frame N:" first and each pair's sentence
// from a line of its own, wrapped at spaces to the page's 64 glyphs a line
// and cut off after a few lines (the page's queue of text is short on
// Windows, and the scene must stay in view).
#include <cstdio>
#include <cstring>

#include "app/explanation.h"
#include "app/overlays.h"
#include "display/display.h"

namespace {

constexpr int WhyX = 4;
constexpr int WhyY = 20;  // below the counter
constexpr int LineHeight = 20;
constexpr int GlyphsALine = 63;
constexpr int MostLines = 5;

}  // namespace

void DrawExplanation(const Explanation& explanation, LPDIRECTDRAWSURFACE surface) {
    if (explanation.Count() == 0) {
        return;
    }
    char frame[32];
    std::snprintf(frame, sizeof frame, "frame %ld:", explanation.Frame());
    int lines = 0;
    char line[GlyphsALine + 1];
    for (int k = 0; k < explanation.Count() && lines < MostLines; ++k) {
        const char* rest = explanation.Sentence(k);
        bool first = true;
        while (*rest != '\0' && lines < MostLines) {
            // The line's lead: the frame before the first sentence, two
            // spaces before a sentence's continued lines.
            const char* lead = first ? (k == 0 ? frame : "") : " ";
            size_t used = std::strlen(lead);
            std::memcpy(line, lead, used);
            if (used != 0) {
                line[used++] = ' ';
            }
            size_t room = GlyphsALine - used;
            size_t length = std::strlen(rest);
            size_t take = length;
            if (length > room) {
                take = room;
                while (take > 0 && rest[take] != ' ') {
                    --take;
                }
                if (take == 0) {
                    take = room;  // a word longer than the line is cut
                }
            }
            std::memcpy(line + used, rest, take);
            line[used + take] = '\0';
            DrawOverlayText(line, WhyX, WhyY + lines * LineHeight, HudColour, surface);
            ++lines;
            rest += take;
            while (*rest == ' ') {
                ++rest;
            }
            first = false;
        }
    }
}
