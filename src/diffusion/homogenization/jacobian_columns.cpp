// Perturbation of one variable and the face amounts of a Jacobian column.
#include "diffusion/homogenization/jacobian_columns.hpp"

#include <cmath>

#include "ips/numeric_routines.hpp"

namespace vn {

namespace {

// The directional move of a, towards the volume's gain g.
double directional_move(double a, double g, double s, double h) {
  // With a = 2 and g = 6 the midpoint is 4: a step h = 1 is shorter than the half distance 2, so
  // the result is 4, while h = 3 gives 5.
  const double m = 0.5 * (a + g);
  if (g > a) return h > m - a ? a + h : m;
  if (a > 0.0) return h > a - m ? a - h : m;
  const double x = h > a - m ? a - h : m;
  // The downward result x is kept only when s + x is at least h. With s = 1 and h = 0.1, a = g =
  // -0.5 gives x = -0.6, which is kept; a = g = -0.95 gives x = -1.05, so the result is -0.85.
  return h > s + x ? a + h : x;
}

}  // namespace

void mrxnjakob3_2(i64 nel, i64 k, double* out, const double* dn, const double* gain,
                  const double* moles, double c, double b, bool directional, i64& error) {
  for (i64 i = 0; i < nel; ++i) out[i] = dn[i];
  const double a = dn[k];
  const double s = moles[k];
  const double e = 0.1 * s * b + c;
  const double h = s * b + c;
  if (!directional || std::fabs(a) < e) {
    out[k] = c - s * b;
    if (std::fabs(a - (c - s * b)) < e) out[k] = c + s * b;
  } else {
    out[k] = directional_move(a, gain[k], s, h);
  }
  for (i64 i = 0; i < nel; ++i)
    if (double_is_inf_or_nan(out[i]) != 0) {
      error = 1;
      return;
    }
}

void mrxnjakob3_3(i64 nel, double* out, double theta, double dt, const double* old_flux,
                  const double* new_flux) {
  for (i64 i = 0; i < nel; ++i) out[i] = ((1.0 - theta) * old_flux[i] + theta * new_flux[i]) * dt;
}

void mrxnjakob3_4(i64 nel, double dt, double theta, const double* old_flux, const double* new_flux,
                  double* acc) {
  // The same c leaves one volume and enters the other, so apart from rounding the sum over both
  // halves of acc is unchanged. acc must hold 2 nel entries.
  for (i64 i = 0; i < nel; ++i) {
    const double c = ((1.0 - theta) * old_flux[i] + theta * new_flux[i]) * dt;
    acc[i] -= c;
    acc[nel + i] += c;
  }
}

void mrxnjakob_cells_1(double* coupled, const i64* coupled_fill, i64 coupled_pos,
                       const double* grid, const i64* grid_fill, i64 grid_pos) {
  coupled[coupled_fill[coupled_pos - 1] - 1] = grid[grid_fill[grid_pos - 1] - 1];
}

}  // namespace vn
