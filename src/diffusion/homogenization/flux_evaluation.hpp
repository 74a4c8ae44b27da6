// Every flux of a trial state of the homogenization model, in a fixed
// order: the outer boundaries of each cell by their conditions, the moving
// phase interfaces, the internal faces between two volumes of a region and
// the exchange between cells; and the boundary source term of a residual.
// Fluxes are positive towards increasing coordinate.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn {

// Error codes of the flux evaluation.
namespace homflux {
inline constexpr i64 kFaceFailed = 407;
inline constexpr i64 kCellsFailed = 409;
inline constexpr i64 kInterfaceFailed = 410;
}  // namespace homflux

// selector true: the faces' start-state arrays (words 10 and 13, grid
// words 27 and 29), false: the new-state arrays (words 11 and 14, grid
// words 28 and 30). t is the uniform temperature, replaced by the face
// temperature in thermal-gradient runs. work gets the inter-cell fluxes
// (n per cell) and must hold at least that. error: 0 or a code of homflux,
// with "Error " and the code written.
void mrxcalc_all_fluxes(bool selector, i64 settings, i64 time_step, Ws iw, Ws rova3, Ws rez,
                        Ws companion, double* work, i64& error, double& t);

// The outermost volume of one cell as the exchange between cells sees it.
struct HomCellBoundary {
  double area = 0.0;      // contact area (factor b of the outer face)
  double weight = 0.0;    // the cell's weight
  double distance = 0.0;  // from the volume's midpoint to the outer face
  double t_mid = 0.0;     // temperature at the midpoint (thermal runs)
  double t_outer = 0.0;   // temperature at the outer face
  const double* mu = nullptr;
  const double* mobility = nullptr;
  const double* u = nullptr;
  const double* dmu_dt = nullptr;  // thermal runs
  const double* heat = nullptr;    // thermal runs
  i64 correction = 0;
  std::vector<i64> immobile;  // n flags
};

// Net inter-cell fluxes (n per cell, into net) of every cell pair.
void mrxcellflux_1(i64 n, i64 nph, const std::vector<HomCellBoundary>& cells,
                   const i64* substitutional, i64 ideal, double epsilon, i64 keep_frame,
                   i64 thermal, double* net);

// The net inter-cell flux of every cell (n per cell into net) from the
// cells' outermost volumes. error 1 with "ERROR EVALUATING CELL BOUNDARY
// TEMP" when a boundary temperature cannot be evaluated.
void mrxcellflux(i64 settings, Ws iw, double time, double t, double* net, i64& error);

// residual(k) += s factor ((1 - theta) old(k) + theta new(k)) for every
// element of class 2 (kind 6: with activity flag 1); s = +1 when sign is
// true. Nothing for a closed boundary (kind 5).
void mrxsourceflux(bool sign, i64 n, i64 kind, const i64* classes, const i64* flags, double factor,
                   double theta, double* residual, const double* old_values,
                   const double* new_values);

}  // namespace vn
