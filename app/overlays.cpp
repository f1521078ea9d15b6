#include "app/overlays.h"

#include "app/app.h"
#include "app/collision_record.h"
#include "app/scene_watchers.h"
#include "scene/polygon.h"
#include "scene/world.h"

namespace {

CollisionRecord record;
World* watched = nullptr;
const char* programName = "";
unsigned shown = 0;
// The circles' colour while the circles overlay is hidden.
int hiddenCircleColour = 0;

// The circles overlay is the colour the World draws the circles in; the
// acceleration's circle images take it at every drawing.
void ColourCircles() {
    if (watched == nullptr) {
        return;
    }
    int colour = (shown & OverlayCircles) != 0 ? ShownCircleColour : hiddenCircleColour;
    Visit<class Polygon>(watched->polygons, [&](class Polygon* polygon) {
        if (polygon->boundingCircle != nullptr) {
            polygon->boundingCircle->colour = colour;
        }
    });
}

}  // namespace

void OverlaysStart(World& world, const char* program, bool circlesShown) {
    watched = &world;
    programName = program != nullptr ? program : "";
    // A program that shows its circles shows them from the start, and
    // its key C draws them in colour 0 like the circle test's other
    // program.
    hiddenCircleColour = 0;
    shown = RequestedOverlays() | (circlesShown ? OverlayCircles : 0u);
    record.Watch(world);
    record.marking = (shown & OverlayCollisions) != 0;
    sceneWatchers.Add(&record);
    world.observer = sceneWatchers.Observer();
    StartHud();
    ColourCircles();
    NoteOverlaysShown(shown);
}

void OverlaysFrame() {
    unsigned toggles = OverlayKeyToggles();
    if (toggles != 0) {
        OverlaysShow(shown ^ toggles);
    }
}

void OverlaysShow(unsigned overlays) {
    unsigned changed = shown ^ overlays;
    shown = overlays;
    record.marking = (shown & OverlayCollisions) != 0;
    if ((changed & OverlayCircles) != 0) {
        ColourCircles();
    }
    if (changed != 0) {
        NoteOverlaysShown(shown);
    }
}

void OverlaysUpdated() {
    record.Updated();
}

void OverlaysDrawScene(unsigned char* pixels) {
    if ((shown & OverlayCollisions) != 0) {
        DrawCollisionMarks(record, pixels);
    }
}

void OverlaysDrawText(LPDIRECTDRAWSURFACE surface) {
    if ((shown & OverlayIds) != 0) {
        DrawPlaceNumbers(record, surface);
    }
    if ((shown & OverlayHud) != 0) {
        DrawHud(record, programName, MotionPaused(), surface);
    }
}

unsigned OverlaysShown() {
    return shown;
}

const CollisionRecord& OverlaysRecord() {
    return record;
}
