// Runs a test's body once on each processor path, from Scalar up, so that
// every path is held to the same expectations as the scalar reference.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/common/cpu_path.h"

// For each path from Scalar up: limited to it, runs body when this
// build and machine can run it, or prints a line saying it was skipped.
// The path in use before is restored afterwards, also after a failure.
inline void ForEachCpuPath(const std::function<void(CpuPath)>& body) {
    struct Restore {
        CpuPath previous = CpuPathInUse();
        ~Restore() { LimitCpuPath(previous); }
    } restore;
    for (CpuPath path : {CpuPath::Scalar, CpuPath::Sse2}) {
        if (path > CpuPathSupported()) {
            std::printf("[ skipped  ] cpu path %s: not supported here\n", CpuPathName(path));
            continue;
        }
        LimitCpuPath(path);
        SCOPED_TRACE(std::string("cpu path ") + CpuPathName(path));
        body(path);
    }
}
