// The Gauss-Jordan solver of the three-point circle system.
#include "geometry/linear_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

struct Rows {
    double m[3][4];
};

struct SolveCase {
    const char* name;
    Rows rows;
    double expected[3];
};

void Solve(const Rows& rows, double result[3]) {
    Rows work = rows;
    SolveLinear3(work.m, result);
}

// Each case needs a row exchange before or during elimination; all have a
// unique solution that comes out exactly.
TEST(SolveLinear3, ExchangesRowsAroundZeroPivots) {
    const std::vector<SolveCase> cases = {
        {"zero diagonal in row 1, fixed from row 2",
         {{{2, 0, 1, -4}, {0, 0, 1, 0}, {0, 2, 1, -4}}},
         {-2, -2, 0}},
        {"zero diagonal in rows 0 and 1, two exchanges",
         {{{0, 0, 1, 0}, {2, 0, 1, -4}, {0, 2, 1, -4}}},
         {-2, -2, 0}},
        // The exchange for row 2 moves a 0 onto row 0's diagonal; elimination
        // takes the next row down.
        {"zero brought back onto an earlier diagonal",
         {{{1, 0, 1, 4}, {1, 1, 0, 3}, {0, 1, 0, 1}}},
         {2, 1, 2}},
        // As above, but the row right below is 0 in that column too, so the
        // one after it is taken.
        {"zero pivot fixed from two rows down",
         {{{1, 0, 1, 5}, {0, 1, 1, 3}, {0, 2, 0, 2}}},
         {3, 1, 2}},
        // Points (1, 1), (2, 2), (3, 1): after column 0 is cleared, row 1 has
        // a 0 in column 1.
        {"three points, the first two on a line through the origin",
         {{{1, 1, 1, -2}, {2, 2, 1, -8}, {3, 1, 1, -10}}},
         {-4, -2, 4}},
    };
    for (const SolveCase& c : cases) {
        SCOPED_TRACE(c.name);
        double result[3] = {0, 0, 0};
        Solve(c.rows, result);
        EXPECT_EQ(result[0], c.expected[0]);
        EXPECT_EQ(result[1], c.expected[1]);
        EXPECT_EQ(result[2], c.expected[2]);
    }
}

TEST(SolveLinear3, ThreePointSystemWithZeroPivotGivesTheirCircle) {
    // Points (1, 1), (2, 2), (3, 1): x^2 + y^2 + D x + E y + F = 0 through all.
    const double points[3][2] = {{1, 1}, {2, 2}, {3, 1}};
    Rows rows{};
    for (int i = 0; i < 3; ++i) {
        double x = points[i][0];
        double y = points[i][1];
        rows.m[i][0] = x;
        rows.m[i][1] = y;
        rows.m[i][2] = 1.0;
        rows.m[i][3] = -(x * x + y * y);
    }
    double def[3] = {0, 0, 0};
    Solve(rows, def);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(std::isfinite(def[i])) << "coefficient " << i;
    }
    for (const auto& p : points) {
        double x = p[0];
        double y = p[1];
        EXPECT_NEAR(x * x + y * y + def[0] * x + def[1] * y + def[2], 0.0, 1e-12);
    }
}

TEST(SolveLinear3, SingularSystemsNeverDivideByZero) {
    const std::vector<Rows> cases = {
        {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {{{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}}},
        {{{0, 1, 1, 1}, {0, 2, 1, 3}, {0, 3, 1, 2}}},
        {{{1, 2, 3, 4}, {2, 4, 6, 9}, {1, 0, 1, 2}}},
        // Three points on one line.
        {{{0, 0, 1, 0}, {1, 1, 1, -2}, {2, 2, 1, -8}}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        double result[3] = {0, 0, 0};
        Solve(cases[i], result);
        EXPECT_TRUE(std::isfinite(result[0]));
        EXPECT_TRUE(std::isfinite(result[1]));
        EXPECT_TRUE(std::isfinite(result[2]));
    }
}

// Elimination without any exchange, step by step in the documented order.
// Returns false when a pivot is 0 (such systems are not compared).
bool EliminateInOrder(Rows rows, double result[3]) {
    double(&m)[3][4] = rows.m;
    for (int k = 0; k < 3; ++k) {
        double p = m[k][k];
        if (p == 0) {
            return false;
        }
        for (int j = 0; j < 4; ++j) {
            m[k][j] = m[k][j] / p;
        }
        for (int r = 0; r < 3; ++r) {
            if (r == k) {
                continue;
            }
            double f = m[r][k];
            for (int j = 0; j < 4; ++j) {
                m[r][j] = m[r][j] - f * m[k][j];
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        result[i] = m[i][3];
    }
    return true;
}

// Where no pivot is 0, no exchange may happen: even a tiny pivot stays, so
// the rounding is exactly that of the plain steps.
TEST(SolveLinear3, NonZeroPivotsGiveThePlainEliminationBitForBit) {
    const std::vector<Rows> cases = {
        {{{1e-3, 7, 3, 1}, {5, 1e-2, 11, 2}, {3, 9, 1e-4, 3}}},
        {{{150, 100, 1, -32500}, {100, 180, 1, -42400}, {210, 190, 1, -80200}}},
        {{{0.1, 0.7, 0.3, 0.9}, {0.5, 0.2, 0.6, 0.4}, {0.8, 0.3, 0.9, 0.1}}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        double expected[3];
        ASSERT_TRUE(EliminateInOrder(cases[i], expected));
        double result[3] = {0, 0, 0};
        Solve(cases[i], result);
        EXPECT_EQ(std::memcmp(result, expected, sizeof result), 0)
            << result[0] << " " << result[1] << " " << result[2] << " instead of " << expected[0]
            << " " << expected[1] << " " << expected[2];
    }
}

}  // namespace
