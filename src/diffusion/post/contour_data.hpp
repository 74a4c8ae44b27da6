// GENERATE_CONTOUR_DATA and DUMP_CONTOUR_DATA of the diffusion
// post-processor: a quantity computed by ROVA-3 on a square grid of two
// composition variables, its contour lines traced into an EXP file, and
// the grid values as a text dump.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn {

// The most grid points per axis: "Number of gridpoints" accepts 5 to 201,
// and the grid is held whole.
inline constexpr i64 kContourGridSide = 201;
// The most contour levels.
inline constexpr i64 kMostContourLevels = 100;

// The axis variables' texts (48 characters each), the defaults of their
// questions.
struct Gcd1Block {
  std::string x = "NONE", y = "NONE", z = "NONE";
};
extern Gcd1Block gcd1;
// Number of levels, grid points per axis, Z data present (1), ROVA-3
// equilibrium number.
struct Gcd2Block {
  i64 levels = 10, points = 31, z_present = 0, equilibrium = 1;
};
extern Gcd2Block gcd2;
// The X and Y ranges.
struct Gcd3Block {
  double xmin = 0.0, xmax = 1.0, ymin = 0.0, ymax = 1.0;
};
extern Gcd3Block gcd3;
// Z(i, j) at z[(i - 1) + (j - 1) * kContourGridSide]; -1e-37 where a
// point has no value.
// The grid is made on its first use, so that a run that draws no contours
// never allocates or touches it.
struct Gcd4Block {
  std::vector<double>& values() {
    if (z.empty()) z.assign(kContourGridSide * kContourGridSide, -1e-37);
    return z;
  }
  double& at(i64 i, i64 j) {
    return values()[static_cast<std::size_t>((i - 1) + (j - 1) * kContourGridSide)];
  }

 private:
  std::vector<double> z;
};
extern Gcd4Block gcd4;

// GENERATE_CONTOUR_DATA.
void pstgcd(std::string& line, i64& pos, Ws diri, Ws diffusion, Ws rez, Ws rova3);
// DUMP_CONTOUR_DATA. Without Z data: 100 "NO DATA TO DUMP !" (PSTDCD).
void pstdcd(std::string& line, i64& pos);

// Traces every level over the nx by ny grid (leading dimension ld) into
// EXP lines on the unit (drawn on the plot with a unit of 0 or less);
// with `label`, a label block and one label on each curve.
void dcontr(const double* z, i64 ld, i64* mark, i64 nx, i64 ny, double xmin, double xmax,
            double ymin, double ymax, i64 nlev, const double* levels, i64 unit, bool label);
// Follows one curve of the current level from the segment leaving grid
// point (i, j) in direction dir; `label` is disarmed by the label it puts.
void dlook(const double* z, i64 i, i64 j, i64 dir, i64* mark, i64 ld, i64 nx, i64 unit,
           i64 level_number, bool& label);

}  // namespace vn
