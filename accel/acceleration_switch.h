// Whether the Worlds made from now on use the acceleration layer: on
// unless switched off. With it off, a World runs the plain way: every Move
// moves every end point, every collision test asks every pair, every edge
// and circle is rastered.
#pragma once

bool AccelerationEnabled();
void EnableAcceleration(bool on);
