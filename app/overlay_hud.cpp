// The hud overlay: one line at the bottom of the page with the program
// (without "polyhit-"), the updates so far (the frame number), the
// collisions ("hits") and the border bounces so far, the frames shown a
// second, and "paused" while paused; for example
// "circles-shown frame 12345 hits 12 bounces 345 60 fps paused", which
// fits the page's 64 glyphs. The frames a second are counted over windows
// of a second, from the frames shown while the line is; until the first
// window closes, over the time since the line was first shown ("-" at its
// first frame, when none has passed).
#include <cstdio>
#include <cstring>

#include "app/collision_record.h"
#include "app/overlays.h"
#include "display/display.h"

namespace {

constexpr DWORD RateWindowMs = 1000;
constexpr int HudX = 4;
constexpr int HudY = 480 - 20;

}  // namespace

void DrawHud(const CollisionRecord& record, HudRate& rate, const char* program, bool paused,
             LPDIRECTDRAWSURFACE surface) {
    DWORD now = GetTickCount();
    if (rate.frames == 0) {
        rate.start = now;
    }
    ++rate.frames;
    DWORD elapsed = now - rate.start;
    if (elapsed >= RateWindowMs) {
        rate.perSecond = static_cast<long>((rate.frames - 1) * 1000L / static_cast<long>(elapsed));
        rate.frames = 1;
        rate.start = now;
        rate.wholeSecond = true;
    } else if (!rate.wholeSecond && elapsed > 0) {
        rate.perSecond = static_cast<long>((rate.frames - 1) * 1000L / static_cast<long>(elapsed));
    }
    constexpr const char* Prefix = "polyhit-";
    if (std::strncmp(program, Prefix, std::strlen(Prefix)) == 0) {
        program += std::strlen(Prefix);
    }
    char perSecond[24] = "-";
    if (rate.perSecond >= 0) {
        std::snprintf(perSecond, sizeof perSecond, "%ld", rate.perSecond);
    }
    char line[128];
    std::snprintf(line, sizeof line, "%s frame %ld hits %ld bounces %ld %s fps%s", program,
                  record.updates(), record.collisions(), record.bounces(), perSecond,
                  paused ? " paused" : "");
    DrawOverlayText(line, HudX, HudY, HudColour, surface);
}
