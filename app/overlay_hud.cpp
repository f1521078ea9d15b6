// The hud overlay: one line at the bottom of the page with the program
// (without "polyhit-"), the updates so far (the frame number), the
// collisions ("hits") and the border bounces so far, the frames shown a
// second, and "paused" while paused; for example
// "circles-shown frame 12345 hits 12 bounces 345 60 fps paused", which
// fits the page's 64 glyphs. The frames a second are counted over windows
// of a second, from the frames shown while the line is.
#include <cstdio>
#include <cstring>

#include "app/collision_record.h"
#include "app/overlays.h"
#include "display/display.h"

namespace {

constexpr DWORD RateWindowMs = 1000;
constexpr int HudX = 4;
constexpr int HudY = 480 - 20;

DWORD rateStart = 0;
long rateFrames = 0;
long framesPerSecond = 0;

}  // namespace

void StartHud() {
    rateStart = 0;
    rateFrames = 0;
    framesPerSecond = 0;
}

void DrawHud(const CollisionRecord& record, const char* program, bool paused,
             LPDIRECTDRAWSURFACE surface) {
    DWORD now = GetTickCount();
    if (rateFrames == 0) {
        rateStart = now;
    }
    ++rateFrames;
    DWORD elapsed = now - rateStart;
    if (elapsed >= RateWindowMs) {
        framesPerSecond = static_cast<long>((rateFrames - 1) * 1000L / static_cast<long>(elapsed));
        rateFrames = 1;
        rateStart = now;
    }
    constexpr const char* Prefix = "polyhit-";
    if (std::strncmp(program, Prefix, std::strlen(Prefix)) == 0) {
        program += std::strlen(Prefix);
    }
    char line[128];
    std::snprintf(line, sizeof line, "%s frame %ld hits %ld bounces %ld %ld fps%s", program,
                  record.updates(), record.collisions(), record.bounces(), framesPerSecond,
                  paused ? " paused" : "");
    DrawOverlayText(line, HudX, HudY, HudColour, surface);
}
