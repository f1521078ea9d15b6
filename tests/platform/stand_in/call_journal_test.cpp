// The call journal: how many times a call made to fail fails, and how
// calls are counted by name.
#include "tests/support/call_journal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct FailureCase {
    const char* name;
    // How many calls fail from the first on: 0 fails none, 3 the first three, and -1 every one.
    int times;
    std::vector<bool> fails;  // of five calls in a row
};

class JournalFailures : public ::testing::TestWithParam<FailureCase> {};

// The five calls outnumber the largest finite count, 3, so the return to success is seen too.
TEST_P(JournalFailures, FailTheGivenNumberOfCallsThenLetThemThrough) {
    const FailureCase& c = GetParam();
    platform::CallJournal journal;
    journal.Fail("Flip", -5, c.times);
    std::vector<bool> fails;
    for (int i = 0; i < 5; ++i) {
        // Set afresh for each call, so a 0 afterwards shows that a call let through left it alone,
        // and -5 that the failure wrote it.
        int32_t result = 0;
        bool failed = journal.Enter("Flip", "flags=0x1", result);
        fails.push_back(failed);
        EXPECT_EQ(result, failed ? -5 : 0);
    }
    EXPECT_EQ(fails, c.fails);
    // Failed calls are counted like the others, so the count is 5 in every case.
    EXPECT_EQ(journal.Count("Flip"), 5u);
    EXPECT_EQ(journal.calls.front(), "Flip(flags=0x1)");
}

INSTANTIATE_TEST_SUITE_P(
    Platform, JournalFailures,
    ::testing::Values(FailureCase{"Never", 0, {false, false, false, false, false}},
                      FailureCase{"Once", 1, {true, false, false, false, false}},
                      FailureCase{"Thrice", 3, {true, true, true, false, false}},
                      FailureCase{"ForEver", -1, {true, true, true, true, true}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The names share a beginning, so matching by prefix would fail ReleaseDC or count it under
// Release.
TEST(CallJournal, CountsWholeNamesAndOnlyTheNamedCallFails) {
    platform::CallJournal journal;
    // With 0 as the failure's result, only what Enter returns tells a failed call from one let
    // through.
    journal.Fail("Release", 0);
    int32_t result = 0;
    EXPECT_FALSE(journal.Enter("ReleaseDC", "primary", result));
    EXPECT_TRUE(journal.Enter("Release", "palette", result));
    EXPECT_EQ(journal.Count("Release"), 1u);
    EXPECT_EQ(journal.Count("ReleaseDC"), 1u);
    EXPECT_EQ(journal.Count("Releas"), 0u);

    // The journal can be used again after Clear, and a Release entered then goes through.
    journal.Clear();
    EXPECT_TRUE(journal.calls.empty());
    EXPECT_FALSE(journal.Enter("Release", "palette", result));
}

}  // namespace
