// The two environment variables that switch off what makes a frame
// faster, read once at start by the programs and the simulation tools:
// POLYHIT_ACCEL ("on" or "off": the acceleration layer of the Worlds made
// afterwards) and POLYHIT_CPU ("scalar" or "sse2": the most the pixel code
// may use of the processor). Neither changes any frame.
#pragma once

#include <string>

// Applies both; false, with one line for the user in error, for a value
// neither names. Unset or empty variables leave the defaults.
bool ApplySpeedSettings(std::string& error);
