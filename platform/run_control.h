// What the user decides about a run, as every platform adds it: the folder
// the polygon files are read from, what a refusal of them adds for the
// user, whether the motion is paused, the overlays shown, the event log
// asked for, and the mouse on the page. The program asks at start-up and
// once a frame.
#pragma once

#include <string>

// The folder holding poly1.txt to poly8.txt; null for the working folder.
// On Linux, a program started with no --dir where none of the files is
// gets the installed default polygons (run from its build folder, the
// source tree's).
const char* PolygonFolder();
// The line to show for a refusal of the polygon files: the refusal, or on
// Linux, where the folder given with --dir is missing, that it is.
std::string PolygonRefusalLine(const std::string& refusal);
// Whether this frame runs World::Update: always, but while the user has
// paused the motion (then only in a frame they stepped). Called once a
// frame; the frame is shown either way.
bool MotionRunsThisFrame();
// Whether the user has paused the motion, as the last MotionRunsThisFrame
// left it.
bool MotionPaused();
// The key that runs the motion at full speed to the next collision and
// pauses there (--until collision does it from the start).
constexpr int NextCollisionKey = 'N';
// The update just run found a collision of places first and second (the
// shell tells each of them after the update): a run to the next collision
// of any pair, or of the one --until names, pauses after this update.
void NoteCollision(int first, int second);

// The drawings over the scene a user may show, as bits of one set.
enum Overlay : unsigned {
    OverlayCircles = 1,     // the bounding circles (key C)
    OverlayCollisions = 2,  // the pairs that collided, for a fifth of a second (X)
    OverlayIds = 4,         // each polygon's place number (I)
    OverlayHud = 8,         // a line of figures at the bottom of the page (H)
    OverlayWhy = 16,        // the last collisions in words, at the top (W)
};
struct OverlayName {
    const char* name;
    unsigned bit;
    int virtualKey;  // the key that shows or hides it
};
constexpr OverlayName OverlayNames[] = {
    {"circles", OverlayCircles, 'C'}, {"collisions", OverlayCollisions, 'X'},
    {"ids", OverlayIds, 'I'},         {"hud", OverlayHud, 'H'},
    {"why", OverlayWhy, 'W'},
};
// The overlays asked for at start (--show); none where nothing asks.
unsigned RequestedOverlays();
// The overlays whose key was pressed an odd number of times since the
// last call (once a frame): each of them changes between shown and hidden.
unsigned OverlayKeyToggles();
// The overlays shown now, told at start and at every change, for a
// platform that shows them beside the page (the web page's checkboxes).
void NoteOverlaysShown(unsigned overlays);
// The why overlay's words, a line each ("" while it is hidden), told when
// they change, at most a few times a second while running, for a platform
// that lists them beside the page (the web page's panel).
void NoteCollisionsInWords(const char* lines);

// The file the user asked the run's events to be written to ("-": standard
// output); null when they asked for none.
const char* EventsFile();

// The left mouse button over the page: held, whether it went down since
// the last call (once a frame), and the pointer's place in page pixels
// (0..639, 0..479, clamped to the page). Never held where there is no mouse.
struct PagePointer {
    bool held = false;
    bool pressed = false;
    int x = 0;
    int y = 0;
};
PagePointer ReadPagePointer();
