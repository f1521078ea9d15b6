// The run's event log and the watchers of its World.
#include "app/app.h"
#include "app/event_log.h"
#include "app/scene_watchers.h"

EventLog runEvents;
SceneWatchers sceneWatchers;
