// Processor paths: their names both ways, and limits that never raise
// the path in use above what this build and machine support.
#include "platform/common/cpu_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const CpuPath Paths[] = {CpuPath::Scalar, CpuPath::Sse2};

TEST(CpuPath, ParsesEachNameAndNothingElse) {
    for (CpuPath path : Paths) {
        SCOPED_TRACE(CpuPathName(path));
        CpuPath parsed = path == CpuPath::Scalar ? CpuPath::Sse2 : CpuPath::Scalar;
        EXPECT_TRUE(ParseCpuPath(CpuPathName(path), parsed));
        EXPECT_EQ(parsed, path);
    }
    EXPECT_EQ(std::string(CpuPathName(CpuPath::Sse2)), "sse2");

    const char* const bad[] = {"", "SSE2", "Scalar", "sse", "avx", "avx2", " sse2", "sse2\n"};
    for (const char* text : bad) {
        SCOPED_TRACE(::testing::Message() << "\"" << text << "\"");
        CpuPath parsed = CpuPath::Sse2;
        EXPECT_FALSE(ParseCpuPath(text, parsed));
        EXPECT_EQ(parsed, CpuPath::Sse2);  // left as it was
    }
    CpuPath parsed = CpuPath::Sse2;
    EXPECT_FALSE(ParseCpuPath(nullptr, parsed));
}

TEST(CpuPath, LimitsLowerThePathInUseButNeverRaiseItPastTheSupported) {
    const CpuPath supported = CpuPathSupported();
#if !defined(POLYHIT_X86_PATHS)
    EXPECT_EQ(supported, CpuPath::Scalar);
#else
    EXPECT_EQ(supported, CpuPath::Sse2);  // part of every x86-64 processor
#endif
    for (CpuPath most : Paths) {
        SCOPED_TRACE(CpuPathName(most));
        LimitCpuPath(most);
        EXPECT_EQ(CpuPathInUse(), most < supported ? most : supported);
        EXPECT_EQ(CpuPathSupported(), supported);
    }
    // Limited down to scalar, a limit above the supported gives it back.
    LimitCpuPath(CpuPath::Scalar);
    LimitCpuPath(CpuPath::Sse2);
    EXPECT_EQ(CpuPathInUse(), supported);
}

}  // namespace
