// Gauss-Jordan solver for the 3 x 3 system of the three-point circle.
#pragma once

// Solves the augmented rows m (columns 0-2 coefficients, column 3 the right
// side) in place and writes the three unknowns to result. A zero pivot is
// replaced by the first row below it with a non-zero entry in that column;
// a column with none (a singular system) is left as it is, so no division
// by zero ever happens.
void SolveLinear3(double m[3][4], double result[3]);
