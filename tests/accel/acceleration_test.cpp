// The acceleration layer against the plain way, on every processor path:
// the default polygons and the awkward scenes run alike, frame by frame,
// and the switch decides which way a World made afterwards runs.
#include "accel/acceleration.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "accel/acceleration_switch.h"
#include "accel/speed_settings.h"
#include "platform/common/cpu_path.h"
#include "scene/world.h"
#include "tests/support/accel_twin.h"
#include "tests/support/each_cpu_path.h"
#include "tests/support/scratch_dir.h"

namespace {

TEST(Acceleration, ScenesRunAlikeWithAndWithoutItOnEveryPath) {
    const std::string scenes[] = {POLYHIT_SOURCE_DIR "/data",
                                  POLYHIT_SOURCE_DIR "/tests/data/awkward/numbers",
                                  POLYHIT_SOURCE_DIR "/tests/data/awkward/shapes"};
    ForEachCpuPath([&](CpuPath) {
        for (const std::string& scene : scenes) {
            // Another pitch too, as a window's surface may have.
            EXPECT_EQ(AccelerationDifference(scene, 300), "") << scene;
            EXPECT_EQ(AccelerationDifference(scene, 60, 704), "") << scene << ", pitch 704";
        }
    });
}

// A folder whose files give no polygon: both Worlds refuse it alike and
// hold nothing to compare, and no layer is built over the empty one.
TEST(Acceleration, RefusedScenesAreRefusedAlike) {
    ScratchDir folder;
    EXPECT_EQ(AccelerationDifference(folder.str(), 3), "");
    TwinWorlds twins(folder.str());
    EXPECT_EQ(twins.Refusal(), folder.str() + "/poly1.txt: cannot open: No such file or directory");
    EXPECT_EQ(twins.fast.acceleration, nullptr);
}

TEST(Acceleration, TheSwitchDecidesForWorldsMadeAfterIt) {
    struct Restore {
        bool was = AccelerationEnabled();
        ~Restore() { EnableAcceleration(was); }
    } restore;
    for (bool on : {false, true}) {
        EnableAcceleration(on);
        World world(POLYHIT_SOURCE_DIR "/data");
        Accelerate(world);
        EXPECT_EQ(world.acceleration != nullptr, on);
    }
}

// Each variable's values, good and bad, and what they leave behind.
TEST(SpeedSettings, AppliesKnownValuesAndNamesUnknownOnes) {
    struct Case {
        const char* accel;  // null: unset
        const char* cpu;
        bool applied;
        bool accelerated;
        const char* error;
    };
    const Case cases[] = {
        {nullptr, nullptr, true, true, ""},
        {"", "", true, true, ""},
        {"off", nullptr, true, false, ""},
        {"on", "scalar", true, true, ""},
        {"Off", nullptr, false, true, "POLYHIT_ACCEL must be on or off, not \"Off\""},
        {nullptr, "avx2", false, true, "POLYHIT_CPU must be scalar or sse2, not \"avx2\""},
    };
    const CpuPath supported = CpuPathSupported();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.accel ? c.accel : "(unset)") + " " +
                     (c.cpu ? c.cpu : "(unset)"));
        EnableAcceleration(true);
        LimitCpuPath(supported);
        c.accel != nullptr ? setenv("POLYHIT_ACCEL", c.accel, 1) : unsetenv("POLYHIT_ACCEL");
        c.cpu != nullptr ? setenv("POLYHIT_CPU", c.cpu, 1) : unsetenv("POLYHIT_CPU");
        std::string error;
        EXPECT_EQ(ApplySpeedSettings(error), c.applied);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(AccelerationEnabled(), c.accelerated);
        bool scalar = c.applied && c.cpu != nullptr && std::string(c.cpu) == "scalar";
        EXPECT_EQ(CpuPathInUse(), scalar ? CpuPath::Scalar : supported);
    }
    unsetenv("POLYHIT_ACCEL");
    unsetenv("POLYHIT_CPU");
    EnableAcceleration(true);
    LimitCpuPath(supported);
}

}  // namespace
