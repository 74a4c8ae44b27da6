// Lebedev-Laikov quadrature on the unit sphere: rules of N points with
// octahedral symmetry whose weights sum to 1, so that the sum of w f(x, y,
// z) approximates the mean of f over the sphere. Rule numbers 1 .. 65 index
// the rules by precision 2 rule + 1; the library holds 32 of them, of 6
// to 434 points (rules 1 .. 15 and 17) and of 590 to 5810 points (rules
// 20, 23, ..., 65). A point count outside the family, an orbit code
// outside 1 .. 6 or a rule number outside 1 .. 65 sets the engine's error
// state and writes nothing.
#pragma once

#include "support/types.hpp"

namespace vn {

// Writes the points of one orbit with weight v at the start of x, y, z, w
// and adds the orbit's size to num: code 1 the 6 axis points, 2 the 12
// points (0, +-a, +-a) (a := sqrt(1/2)), 3 the 8 points (+-a, +-a, +-a)
// (a := sqrt(1/3)), 4 the 24 points (+-a, +-a, +-b) (b := sqrt(1 - 2a^2)),
// 5 the 24 points (+-a, +-b, 0) (b := sqrt(1 - a^2)), 6 the 48 points
// (+-a, +-b, +-c), c = sqrt(1 - a^2 - b^2), with all their permutations.
void gen_oh(i64 code, i64& num, double& a, double& b, double v, double* x, double* y, double* z,
            double* w);

// Fills x, y, z, w (n reals each) with the rule of n points.
void ld_by_order(i64 n, double* x, double* y, double* z, double* w);

// The rules by point count.
void ld0006(double* x, double* y, double* z, double* w);
void ld0014(double* x, double* y, double* z, double* w);
void ld0026(double* x, double* y, double* z, double* w);
void ld0038(double* x, double* y, double* z, double* w);
void ld0050(double* x, double* y, double* z, double* w);
void ld0074(double* x, double* y, double* z, double* w);
void ld0086(double* x, double* y, double* z, double* w);
void ld0110(double* x, double* y, double* z, double* w);
void ld0146(double* x, double* y, double* z, double* w);
void ld0170(double* x, double* y, double* z, double* w);
void ld0194(double* x, double* y, double* z, double* w);
void ld0230(double* x, double* y, double* z, double* w);
void ld0266(double* x, double* y, double* z, double* w);
void ld0302(double* x, double* y, double* z, double* w);
void ld0350(double* x, double* y, double* z, double* w);
void ld0434(double* x, double* y, double* z, double* w);
void ld0590(double* x, double* y, double* z, double* w);
void ld0770(double* x, double* y, double* z, double* w);
void ld0974(double* x, double* y, double* z, double* w);
void ld1202(double* x, double* y, double* z, double* w);
void ld1454(double* x, double* y, double* z, double* w);
void ld1730(double* x, double* y, double* z, double* w);
void ld2030(double* x, double* y, double* z, double* w);
void ld2354(double* x, double* y, double* z, double* w);
void ld2702(double* x, double* y, double* z, double* w);
void ld3074(double* x, double* y, double* z, double* w);
void ld3470(double* x, double* y, double* z, double* w);
void ld3890(double* x, double* y, double* z, double* w);
void ld4334(double* x, double* y, double* z, double* w);
void ld4802(double* x, double* y, double* z, double* w);
void ld5294(double* x, double* y, double* z, double* w);
void ld5810(double* x, double* y, double* z, double* w);

// The point count of rule 1 .. 65 (also of the rules not held).
i64 order_table(i64 rule);
// The precision 2 rule + 1 of rule 1 .. 65.
i64 precision_table(i64 rule);
// 1 when the rule is held, 0 when it is not, -1 outside 1 .. 65 (no error).
i64 available_table(i64 rule);

// The angles of a point in degrees: t in (-180, 180] about the z axis from
// the x axis, p in [0, 180] from the z axis; at a pole t = 90.
void xyz_to_tp(double x, double y, double z, double& t, double& p);
// The same in radians; (sin p cos t, sin p sin t, cos p) is the point.
void xyz_to_tp2(double x, double y, double z, double& t, double& p);

// Writes the local date and time as one line on the output unit.
void timestamp();

}  // namespace vn
