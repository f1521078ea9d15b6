// The Windows programs' command line: the options the option table gives
// them (those of the Linux programs but --capture), read once at start and
// kept for the rest of the Windows platform layer.
#pragma once

#include "platform/common/options.h"

// Reads the process's command line. False when the program is to end at
// once, with its exit status: 0 after --help or --version, 2 for an option
// refused. Usage, version and refusals go to the standard handles or the
// console the program was started from, and, where it has neither, to a
// message box titled with the program's name; a refusal is always boxed,
// as every other refusal on Windows is.
bool TakeCommandLine(const char* program, int& status);

// The options taken; the defaults until TakeCommandLine has read them.
const platform::Options& CommandLineOptions();
