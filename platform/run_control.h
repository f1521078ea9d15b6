// What the user decides about a run, as every platform adds it: the folder
// the polygon files are read from, what a refusal of them adds for the
// user, and whether the motion is paused. The program asks at start-up and
// once a frame; on Windows the folder is always the working folder.
#pragma once

#include <string>

// The folder holding poly1.txt to poly8.txt; null for the working folder.
const char* PolygonFolder();
// The line to show for a refusal of the polygon files: the refusal, and
// where the user started the program on no polygon files at all, where the
// installed default polygons are and how to run on them.
std::string PolygonRefusalLine(const std::string& refusal);
// Whether this frame runs World::Update: always, but while the user has
// paused the motion (then only in a frame they stepped). Called once a
// frame; the frame is shown either way.
bool MotionRunsThisFrame();
