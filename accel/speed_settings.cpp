/*
 * Turns each environment variable in turn into a call on its switch, stopping at the first value
 * it cannot read.
 */
#include "accel/speed_settings.h"

#include <cstdlib>
#include <cstring>

#include "accel/acceleration_switch.h"
#include "platform/common/cpu_path.h"

namespace {

bool Set(const char* value) {
    // getenv gives null for an unset name, so that is tested before the first character is read.
    return value != nullptr && value[0] != '\0';
}

}  // namespace

bool ApplySpeedSettings(std::string& error) {
    const char* accel = std::getenv("POLYHIT_ACCEL");
    if (Set(accel)) {
        // The match is exact: "ON" or "1" is refused.
        if (std::strcmp(accel, "on") != 0 && std::strcmp(accel, "off") != 0) {
            error = std::string("POLYHIT_ACCEL must be on or off, not \"") + accel + "\"";
            return false;
        }
        EnableAcceleration(std::strcmp(accel, "on") == 0);
    }
    // POLYHIT_ACCEL has already taken effect here, and a refusal below does not undo it.
    const char* cpu = std::getenv("POLYHIT_CPU");
    if (Set(cpu)) {
        CpuPath path = CpuPath::Scalar;
        if (!ParseCpuPath(cpu, path)) {
            error = std::string("POLYHIT_CPU must be scalar or sse2, not \"") + cpu + "\"";
            return false;
        }
        LimitCpuPath(path);
    }
    return true;
}
