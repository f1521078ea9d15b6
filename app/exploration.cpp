/*
 * Gives the shell's shared state its storage, behind the header's extern.
 */
#include "app/exploration.h"

Exploration exploration;
