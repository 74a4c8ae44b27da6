/*
 * Answers three independent questions about a region's diffusion problem and leaves the problem
 * itself unchanged. The stationarity check compares each profile with its first value and then
 * asks the boundary routine about both ends, using work arrays kept between calls. The eigenvalue
 * check rebuilds the diffusion matrix point by point and stops at the first complex eigenvalue.
 * The temperature check writes the expression in force as text and searches it for the letter X.
 */
#include "diffusion/classic/composition_checks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/classic/outer_boundary_conditions.hpp"
#include "diffusion/data/phase_definition.hpp"
#include "numerics/general_eigen.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

inline constexpr double kFlatTolerance = 1e-6;
// Keeps the division defined for a component that is absent: with a first value of 0 the scale is
// 1E-5, so deviations up to 1E-11 still count as flat.
inline constexpr double kSmallestScale = 1e-5;

// The work pieces the check hands its body: the scales, the two n x n
// blocks of the boundary routine and the boundary values. Kept between
// calls so that a repeated check takes no new memory.
struct StationaryCheckWork {
  std::vector<double> scales;
  std::vector<double> coefficients;
  std::vector<double> spare;
  std::vector<double> values;
  std::vector<i64> kinds;
  // Every entry is reset, while the vectors keep their capacity; a check with the same or a
  // smaller nc allocates nothing.
  void size_for(i64 nc) {
    const auto n = static_cast<std::size_t>(nc);
    scales.assign(n, 1.0);
    coefficients.assign(n * n, 0.0);
    spare.assign(n * n, 0.0);
    values.assign(n, 0.0);
    kinds.assign(n, 0);
  }
};

// One object serves all calls, so its contents are valid only until the next check.
StationaryCheckWork& check_work() {
  static StationaryCheckWork work;
  return work;
}

// Component k starts at k*np, so the scale comes from the first grid point, also when the last end
// is being judged.
double profile_scale(const double* y, i64 np, i64 k) {
  return std::max(std::fabs(y[k * np]), kSmallestScale);
}

// Do the conditions at one end agree with the flat profile, whose value
// at that end is y(k, point)?
bool end_agrees(BoundaryRoutine bndy, i64 side, double t0, const double* y, i64 nc, i64 np,
                i64 point, i64 cell, i64 lrg, i64 lap, StationaryCheckWork& work, Ws rez, Ws iw,
                Ws p3) {
  // The arrays are cleared for each end, so an entry the boundary routine leaves alone reads as
  // zero and not as the value of the other end.
  std::fill(work.values.begin(), work.values.end(), 0.0);
  std::fill(work.coefficients.begin(), work.coefficients.end(), 0.0);
  std::fill(work.kinds.begin(), work.kinds.end(), 0);
  bndy(nc, np, t0, y, side, work.values.data(), work.coefficients.data(), work.spare.data(),
       work.kinds.data(), 3, work.scales.data(), cell, lrg, lap, rez, iw, p3);
  for (i64 k = 0; k < nc; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    if (work.kinds[kk] == kFluxCondition) {
      if (!dzero(work.values[kk])) return false;
      continue;
    }
    // A value condition a(k,k)·value = g(k).
    const double diagonal = work.coefficients[kk * static_cast<std::size_t>(nc) + kk];
    const double value = dzero(diagonal) ? work.values[kk] : work.values[kk] / diagonal;
    const double end = y[k * np + (point - 1)];
    // Written as a negated comparison so that an undefined value counts as disagreement.
    if (!(std::fabs(value - end) / profile_scale(y, np, k) <= kFlatTolerance)) return false;
  }
  return true;
}

// The answer is false until all tests are passed. The flatness test comes first because it needs
// no call of the boundary routine.
void dchkc2(i64& ok, BoundaryRoutine bndy, double t0, const double* y, i64 nc, i64 np, i64 cell,
            i64 lrg, i64 lap, StationaryCheckWork& work, Ws rez, Ws iw, Ws p3) {
  ok = kFalse;
  for (i64 k = 0; k < nc; ++k) {
    const double s = profile_scale(y, np, k);
    for (i64 j = 0; j < np; ++j) {
      if (std::fabs(y[k * np + j] - y[k * np]) / s > kFlatTolerance) return;
    }
  }
  if (!end_agrees(bndy, 0, t0, y, nc, np, 1, cell, lrg, lap, work, rez, iw, p3)) return;
  if (!end_agrees(bndy, 1, t0, y, nc, np, np, cell, lrg, lap, work, rez, iw, p3)) return;
  ok = kTrue;
}

}  // namespace

void dchkc1(i64& ok, BoundaryRoutine bndy, double t0, double /*t1*/, const double* y, i64 nc,
            i64 np, const double* /*x*/, double* /*flux*/, i64 cell, i64 lrg, i64 lap, Ws rez,
            Ws iw, Ws p3) {
  ok = kFalse;
  if (nc < 1 || np < 1) return;
  StationaryCheckWork& work = check_work();
  work.size_for(nc);
  dchkc2(ok, bndy, t0, y, nc, np, cell, lrg, lap, work, rez, iw, p3);
}

// When pdef fails, the check returns with ierr still 0, so a caller has to look at the error state
// before taking 0 as an answer.
void chkeig(i64& ierr, i64 nc, i64 mode, const double* u, i64 np, i64 cell, i64 region,
            i64 /*unused*/, Ws rez, Ws p3, Ws iw) {
  ierr = 0;
  if (nc < 1 || np < 1) return;
  const auto n = static_cast<std::size_t>(nc);
  std::vector<double> point(n), zero(n, 0.0), ones(n, 1.0), flux(n, 0.0);
  std::vector<double> matrix(n * n), source(n * n), vectors(n * n), eigen(2 * n), work(2 * n);
  for (i64 i = 1; i <= np; ++i) {
    // The profiles are stored component by component, so the composition of one point is gathered
    // with a stride of np.
    for (i64 k = 0; k < nc; ++k) point[static_cast<std::size_t>(k)] = u[k * np + (i - 1)];
    std::fill(matrix.begin(), matrix.end(), 0.0);
    std::fill(source.begin(), source.end(), 0.0);
    // Set again for each point, as it is handed to pdef as a variable.
    i64 order = nc;
    pdef(mode, order, 1, i, 0.0, point.data(), zero.data(), flux.data(), matrix.data(),
         source.data(), ones.data(), cell, region, 1, rez, p3, iw);
    if (error_pending()) return;
    i64 ifail = 0;
    eb06ad(matrix.data(), nc, vectors.data(), nc, eigen.data(), nc, work.data(), ifail);
    if (ifail != 0) continue;
    for (std::size_t k = 0; k < n; ++k) {
      // Eigenvalues lie as pairs of real and imaginary part: eigenvalue 0 in entries 0 and 1,
      // eigenvalue 1 in entries 2 and 3.
      const double imaginary = eigen[2 * k + 1];
      if (imaginary != 0.0 || std::isnan(imaginary)) {
        ierr = i;
        return;
      }
    }
  }
}

i64 tisdot(double time, Ws iw) {
  for (const i64 f : chain<DiffusionRecord>(iw, iw[dws::kFunctions])) {
    if (trim_blanks(loadc(1, iw.at(f + funcrec::kName))) != "T") continue;
    for (const i64 r : chain<DiffusionRecord>(iw, iw[f + funcrec::kFirstRange])) {
      // Both limits belong to the range, so at a time shared by two ranges the first one in the
      // chain is used.
      if (!(loadr(r + rangerec::kLow, iw) <= time && time <= loadr(r + rangerec::kHigh, iw))) {
        continue;
      }
      const i64 root = iw[r + rangerec::kTree];
      if (root == 0) return kFalse;
      const std::array<std::string, 2> names{"TIME", "X"};
      std::string line(256, ' ');
      i64 pos = 0;
      wrtfun(line, pos, root, names, iw);
      return line.find('X') != std::string::npos ? kTrue : kFalse;
    }
    // The search ends with the first function of this name, even when none of its ranges holds the
    // time.
    return kFalse;
  }
  return kFalse;
}

}  // namespace vn
