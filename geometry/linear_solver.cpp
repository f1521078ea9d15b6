#include "geometry/linear_solver.h"

namespace {

void SwapRows(double m[3][4], int a, int b) {
    for (int j = 0; j < 4; ++j) {
        double t = m[a][j];
        m[a][j] = m[b][j];
        m[b][j] = t;
    }
}

}  // namespace

void SolveLinear3(double m[3][4], double result[3]) {
    // Zero-diagonal pass: each diagonal entry is looked at once, in order.
    static const int otherRows[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    for (int i = 0; i < 3; ++i) {
        if (m[i][i] != 0) {
            continue;
        }
        for (int candidate : otherRows[i]) {
            if (m[candidate][i] != 0) {
                SwapRows(m, i, candidate);
                break;
            }
        }
    }
    for (int k = 0; k < 3; ++k) {
        if (m[k][k] == 0) {
            // A pivot the first pass could not fix: take a row below.
            int below = k + 1;
            while (below < 3 && m[below][k] == 0) {
                ++below;
            }
            if (below == 3) {
                continue;  // singular in this column
            }
            SwapRows(m, k, below);
        }
        double p = m[k][k];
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
    result[0] = m[0][3];
    result[1] = m[1][3];
    result[2] = m[2][3];
}
