/*
 * Settles the pixel code's path at compile time and keeps the one in use in a single variable,
 * which LimitCpuPath sets to the lower of its argument and the supported path. Paths also convert
 * to and from their names.
 */
#include "platform/common/cpu_path.h"

#include <cstring>

namespace {

CpuPath Detect() {
#if defined(POLYHIT_X86_PATHS)
    return CpuPath::Sse2;  // every x86-64 processor has it
#else
    return CpuPath::Scalar;
#endif
}

// Indexed by the value of CpuPath, so the names must keep the enum's order and NameCount their
// number.
const char* const Names[] = {"scalar", "sse2"};
constexpr int NameCount = 2;

}  // namespace

namespace cpu_path_internal {
CpuPath inUse = CpuPathSupported();
}  // namespace cpu_path_internal

CpuPath CpuPathSupported() {
    static const CpuPath supported = Detect();
    return supported;
}

void LimitCpuPath(CpuPath most) {
    const CpuPath supported = CpuPathSupported();
    cpu_path_internal::inUse = most < supported ? most : supported;
}

bool ParseCpuPath(const char* text, CpuPath& path) {
    if (text == nullptr) {
        return false;
    }
    for (int i = 0; i < NameCount; ++i) {
        if (std::strcmp(text, Names[i]) == 0) {
            path = static_cast<CpuPath>(i);
            return true;
        }
    }
    return false;
}

const char* CpuPathName(CpuPath path) {
    const int i = static_cast<int>(path);
    return i >= 0 && i < NameCount ? Names[i] : "unknown";
}
