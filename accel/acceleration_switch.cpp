/*
 * Holds one process-wide flag, initially true, behind a getter and setter.
 */
#include "accel/acceleration_switch.h"

namespace {

bool enabled = true;

}  // namespace

bool AccelerationEnabled() {
    return enabled;
}

void EnableAcceleration(bool on) {
    enabled = on;
}
