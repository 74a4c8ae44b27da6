// The most grid points a region may have in the classic model: the
// diffusion matrix keeps its per-point store for that many points of a
// region (kPdefPoints), and a point beyond it gets no matrix. A run is
// refused before it starts, and ends when a region would grow past it,
// rather than stepping on with matrices that were never evaluated.
#pragma once

#include <string>
#include <string_view>

#include "diffusion/data/phase_definition.hpp"
#include "support/types.hpp"

namespace vn {

inline constexpr i64 kClassicGridPoints = kPdefPoints;

// True when a region of `points` grid points fits the classic model.
inline bool fits_the_classic_model(i64 points) { return points <= kClassicGridPoints; }

// The error text for region `region` that has (grows is false) or would
// grow to (grows is true) `points` grid points: the count, the limit and
// what to do.
std::string classic_grid_limit_text(std::string_view region, i64 points, bool grows);

// True when no region of time step lts has more grid points than the
// classic model takes; otherwise false with error 1234 under `routine`
// naming the first such region (written at once when report is true).
// dmnsr refuses such a step, SIMULATE_REACTION refuses it before the
// classic model runs, and the timestep solve ends a run whose grid has
// grown past the limit. The homogenization model has no such limit.
bool grids_fit_the_classic_model(i64 lts, std::string_view routine, bool report, Ws iw);

}  // namespace vn
