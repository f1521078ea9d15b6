// The overlays: drawings over the scene that a user shows or hides
// (--show, keys C X I H), each hidden unless asked for. With none shown a
// frame is exactly the frame without them. The circles overlay is only
// the colour the World draws the bounding circles in; the others draw
// from what a CollisionRecord heard of the updates: the collisions' marks
// into the page after World::Draw, the place numbers and the line of
// figures as text on the visible page after the counter.
#pragma once

#include "platform/win32.h"

class World;
class CollisionRecord;

// The bounding circles' colour while the circles overlay is shown.
constexpr int ShownCircleColour = 61;
// The colours of the overlays, from palette entries nothing else uses.
constexpr int CrossingEdgeColour = 255;  // white
constexpr int CrossingPointColour = 55;  // red, darker than the circles
constexpr int CollidedCircleColour = 255;
constexpr int IdColour = 239;   // light grey
constexpr int HudColour = 247;  // lighter grey

// At start-up, once the World is made: the overlays asked for are shown,
// and the circles also where the program shows them (circlesShown), and
// the record starts hearing the world's updates. program names the
// program on the line of figures.
void OverlaysStart(World& world, const char* program, bool circlesShown);
// Once a frame, before the update: the overlays whose keys were pressed
// change between shown and hidden.
void OverlaysFrame();
// After an update of the frame.
void OverlaysUpdated();
// Into the locked page, after World::Draw.
void OverlaysDrawScene(unsigned char* pixels);
// Onto the visible page, after the counter.
void OverlaysDrawText(LPDIRECTDRAWSURFACE surface);
// The overlays shown now, as bits of Overlay, and showing exactly these.
unsigned OverlaysShown();
void OverlaysShow(unsigned overlays);
const CollisionRecord& OverlaysRecord();

// The drawings themselves, each in its own file.
void DrawCollisionMarks(const CollisionRecord& record, unsigned char* pixels);
void DrawPlaceNumbers(const CollisionRecord& record, LPDIRECTDRAWSURFACE surface);
// The line's frame rate starts over.
void StartHud();
void DrawHud(const CollisionRecord& record, const char* program, bool paused,
             LPDIRECTDRAWSURFACE surface);
