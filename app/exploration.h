// Exploration: what the shell keeps for the features that let a user look
// into a run, beside the program-wide state of the program itself (the
// World, the counter, the window, the display and the drawing target): the
// overlays and the record of collisions they draw from, the event log the
// user asked for, the watchers of the World's events that start-up gives
// the World, the pairs that collided in the update being run (for a run to
// the next collision), the polygon the mouse carries, and the updates run
// so far. The shell holds the one instance, `exploration`: start-up starts
// the overlays and the log and gives the World the watchers; shutdown
// empties the watchers and closes the log.
#pragma once

#include "app/collision_notice.h"
#include "app/event_log.h"
#include "app/overlays.h"
#include "app/pointer_grab.h"
#include "app/scene_watchers.h"

class Exploration {
  public:
    Overlays overlays;
    // The event log (closed when none was asked for).
    EventLog events;
    // Every watcher of the World's events: the overlays' record, the event
    // log when open, then the collisions' notice.
    SceneWatchers watchers;
    // The pairs that collided in the update being run.
    CollisionNotice collided;
    // The polygon the user carries with the mouse.
    PointerGrab grab;
    // The updates run so far: the frame number of the event log.
    long updatesRun = 0;
};

extern Exploration exploration;
