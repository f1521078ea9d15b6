// The fixed palette: four ramps of 64 entries (red, green, blue, grey),
// each rising from black in steps of 4 to 252.
#pragma once

struct PaletteRgb {
    unsigned char red;
    unsigned char green;
    unsigned char blue;
};

PaletteRgb PaletteColour(int index);
