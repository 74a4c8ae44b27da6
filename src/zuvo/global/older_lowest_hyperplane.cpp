/*
 * Finds the plane of potentials that lies under a cloud of grid points at a given overall
 * composition. roptim checks its input, starts from the points richest in each element or from
 * virtual vertices of very high energy, then repeatedly swaps the point furthest below the plane
 * into the simplex. Search supplies the heights and two linear solves on the same matrix, one for
 * the potentials and one for the vertex amounts. Once the exchanges end, the lowest non-vertex
 * point of each phase is rebuilt into its composition set 1. The flag table and constitution
 * buffer are static, so calls must not overlap.
 */
#include "zuvo/global/older_lowest_hyperplane.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "bridge/bridge.hpp"
#include "numerics/numerics.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global_minimiser_glue.hpp"
#include "zuvo/global/older_grid.hpp"

namespace vn {

namespace {

constexpr double kFar = 1.0e8;
constexpr double kLargestFraction = 4.0;
constexpr double kSumTolerance = 1.0e-8;
constexpr double kAtTarget = 1.0e-9;
constexpr double kLowSum = 0.999999;
constexpr double kHighSum = 1.000001;
constexpr double kErrorBound = 0.001;
constexpr double kCopyOfVertex = 1.0e-13;
constexpr i64 kMostIterations = 100;
constexpr i64 kMostStalls = 5;

// Per point: flag 0 excluded from the search, flag 1 set aside until the
// next successful exchange.
unsigned char disabl[2][kOlderGridCapacity];
// The regenerated constitution of one point.
std::array<double, kOlderGridConstituents> yfry;

// A simplex: column j the composition of vertex j, and the vertex energies.
struct Simplex {
  std::vector<double> a;
  std::vector<double> g;
};

// An info of n + 1 is LAPACK's expert-driver code for a matrix singular to working precision whose
// solution was still computed, so the error bounds decide. A NaN bound fails the comparison and
// refuses the solution.
bool accepted(const ExpertSolve& s, i64 n) {
  return (s.info == 0 || s.info == n + 1) && std::abs(s.ferr) < kErrorBound &&
         std::abs(s.berr) < kErrorBound;
}

class Search {
 public:
  Search(i64 ng, i64 ne, const double* gval, const float* xmf, const double* xstart)
      : ng_(ng), n_(ne), gval_(gval), xmf_(xmf), xstart_(xstart), solver_(ne),
        x_(static_cast<std::size_t>(ne)), y_(static_cast<std::size_t>(ne)) {}

  // Points count from 1, as in piarr and ident, while elements count from 0.
  double fraction(i64 i, i64 k) const { return static_cast<double>(xmf_[(i - 1) * n_ + k]); }
  // Negative means below the plane: with g = -5, fractions 0.25 and 0.75 and both potentials -4,
  // the height is -5 + 4 = -1.
  double height(i64 i, const double* chpot) const {
    double s = 0.0;
    for (i64 k = 0; k < n_; ++k) s += fraction(i, k) * chpot[k];
    return gval_[i - 1] - s;
  }
  double sum(i64 i) const {
    double s = 0.0;
    for (i64 k = 0; k < n_; ++k) s += fraction(i, k);
    return s;
  }
  bool valid_sum(i64 i) const {
    const double s = sum(i);
    return s >= kLowSum && s <= kHighSum;
  }
  // The plane through the simplex; false when not accepted.
  bool plane(const Simplex& s, double* mu, bool loose) {
    // Each vertex gives one equation, its composition times mu equals its energy, so this solve
    // uses the matrix transposed with respect to amounts().
    std::fill(mu, mu + n_, 0.0);
    const ExpertSolve r = solver_.solve(s.a.data(), s.g.data(), mu, true);
    // Loose skips the error bounds when info is 0; an info of n + 1 must still meet them.
    if (loose && r.info == 0) return true;
    return accepted(r, n_);
  }
  // The amounts of the vertices at the overall composition.
  ExpertSolve amounts(const Simplex& s, double* y) {
    // Mass balance: the vertex compositions weighted by y add up to xstart. A negative amount
    // means that xstart lies outside the simplex.
    std::fill(y, y + n_, 0.0);
    return solver_.solve(s.a.data(), xstart_, y, false);
  }

  i64 ng_;
  i64 n_;
  const double* gval_;
  const float* xmf_;
  const double* xstart_;
  ExpertLinearSolver solver_;
  std::vector<double> x_;
  std::vector<double> y_;
};

}  // namespace

void roptim(i64 /*mode*/, i64 ng, i64 ne, const double* gval, const float* xmf,
            const double* xstart, const i64* ident, i64* piarr, double* xs, i64 mnrgpt,
            i64 stic, double* chpot, Ws w, Ws g) {
  const i64 nph = nphi(g, 0);
  if (ng < ne) {
    st2err(661, "ROPTIM", "TOO FEW GRIDPOINTS, FEWER THAN NUMBER OF ELEMENTS");
    return;
  }
  if (ng > kOlderGridCapacity) {
    st2err(664, "ROPTIM", "TOO MANY GRIDPOINTS");
    return;
  }
  if (ne < 1) return;
  i64 largest = 0;
  for (i64 k = 1; k < ne; ++k) {
    if (std::abs(xstart[k]) > std::abs(xstart[largest])) largest = k;
  }
  // Magnitudes are compared because the sum test below would let fractions such as 6 and -5
  // through.
  if (std::abs(xstart[largest]) > kLargestFraction) {
    write_list(6, {xstart[largest]});
    st2err(662, "ROPTIM", "MOLEFRACTION PROBABLY TOO LARGE");
    return;
  }
  double total = 0.0;
  for (i64 k = 0; k < ne; ++k) total += xstart[k];
  if (std::abs(total - 1.0) > kSumTolerance) {
    st2err(663, "ROPTIM", "SUM OF MOLEFRACTION NOT 1.0D0");
    return;
  }

  const auto n = static_cast<std::size_t>(ne);
  Search s(ng, ne, gval, xmf, xstart);
  // The virtual simplex is the identity matrix, so its amounts are xstart itself, and its energies
  // of 1e8 put ordinary points far below the first plane.
  Simplex simplex{std::vector<double>(n * n, 0.0), std::vector<double>(n, kFar)};
  for (std::size_t j = 0; j < n; ++j) simplex.a[j * n + j] = 1.0;
  std::fill(chpot, chpot + ne, kFar);
  std::fill(piarr, piarr + ne, 0);
  Simplex cand{std::vector<double>(n * n, 0.0), std::vector<double>(n, kFar)};
  std::vector<i64> cand_point(n, 0);

  i64 valid = 0;
  for (i64 i = 1; i <= ng; ++i) {
    for (i64 j = 0; j < ne; ++j) {
      const double xj = s.fraction(i, j);
      const double cj = cand.a[static_cast<std::size_t>(j * ne + j)];
      // Column j takes the point richest in element j, and equal fractions go to the lower energy:
      // of (0.7, g -3), (0.9, g -1) and (0.9, g -2) the last wins. One point may fill several
      // columns, which makes the matrix singular.
      if (xj > cj || (xj == cj && gval[i - 1] < cand.g[static_cast<std::size_t>(j)])) {
        for (i64 k = 0; k < ne; ++k) {
          cand.a[static_cast<std::size_t>(j * ne + k)] = s.fraction(i, k);
        }
        cand.g[static_cast<std::size_t>(j)] = gval[i - 1];
        cand_point[static_cast<std::size_t>(j)] = i;
      }
    }
    double d2 = 0.0;
    for (i64 k = 0; k < ne; ++k) {
      const double d = s.fraction(i, k) - xstart[k];
      d2 += d * d;
    }
    // A vertex at the overall composition would take the whole amount and leave the others at
    // about zero. A point 2e-5 away has d2 = 4e-10 and is excluded. Excluded points can still
    // stand in cand, which was updated above.
    const bool excluded = d2 < kAtTarget || !s.valid_sum(i);
    disabl[0][i - 1] = excluded ? 1 : 0;
    disabl[1][i - 1] = 0;
    if (!excluded) ++valid;
  }

  bool exchanged = false;
  std::vector<double> mu(n, 0.0);
  // With too few points to exchange, the richest points are taken as they are and their energies
  // serve directly as potentials, without a solve.
  if (valid < ne) {
    for (std::size_t j = 0; j < n; ++j) {
      chpot[j] = cand.g[j];
      piarr[j] = cand_point[j];
    }
    simplex = cand;
  } else {
    // If the richest points give no accepted plane, the virtual simplex stays and piarr remains 0
    // until exchanges replace its vertices.
    if (s.plane(cand, mu.data(), false)) {
      std::copy(mu.begin(), mu.end(), chpot);
      simplex = cand;
      std::copy(cand_point.begin(), cand_point.end(), piarr);
    }
    i64 iteration = 0;
    i64 stalls = 0;
    i64 active = ng;
    Simplex trial = simplex;
    Simplex chosen = simplex;
    std::vector<double> y(n, 0.0);
    std::vector<double> bx(n, 0.0);
    while (true) {
      ++iteration;
      double best = kFar;
      i64 best_point = 0;
      for (i64 i = 1; i <= ng; ++i) {
        if (disabl[0][i - 1] != 0 || disabl[1][i - 1] != 0) continue;
        if (std::find(piarr, piarr + ne, i) != piarr + ne) continue;
        const double d = s.height(i, chpot);
        // Equal heights go to the later point, because only a strictly larger one is skipped.
        if (d > best) continue;
        // A point with a vertex's exact energy that lies on the plane to rounding is treated as a
        // copy of that vertex; exchanging it would gain nothing.
        if (std::abs(d) < std::abs(kCopyOfVertex * gval[i - 1]) &&
            std::find(simplex.g.begin(), simplex.g.end(), gval[i - 1]) != simplex.g.end()) {
          continue;
        }
        best = d;
        best_point = i;
      }
      // best starts at 1e8, so a value of zero or less guarantees that best_point is set.
      if (best <= 0.0) {
        for (i64 k = 0; k < ne; ++k) bx[static_cast<std::size_t>(k)] = s.fraction(best_point, k);
        const double best_g = gval[best_point - 1];
        // Must exceed any p from the virtual potentials: 1e8 times a fraction sum of at most
        // 1.000001 stays below 1.01e8.
        double plane_value = 1.01e8;
        double smallest = -1.0e30;
        i64 vertex = -1;
        for (std::size_t j = 0; j < n; ++j) {
          trial = simplex;
          std::copy(bx.begin(), bx.end(), trial.a.begin() + static_cast<std::ptrdiff_t>(j * n));
          trial.g[j] = best_g;
          if (!accepted(s.amounts(trial, y.data()), ne)) continue;
          const double ymin = *std::min_element(y.begin(), y.end());
          bool choose = false;
          // Until a replacement leaves all amounts positive, the one with the largest minimum is
          // kept. p is the same for each j and the test is strict, so the first all-positive one
          // then stays: minima of -0.2, -0.05, 0.1 and 0.3 end with the third.
          if (ymin > 0.0) {
            smallest = std::max(smallest, ymin);
            double p = 0.0;
            for (std::size_t k = 0; k < n; ++k) p += chpot[k] * bx[k];
            if (p < plane_value) {
              choose = true;
              plane_value = p;
            }
          } else if (ymin > smallest) {
            choose = true;
            smallest = ymin;
          }
          if (choose) {
            vertex = static_cast<i64>(j);
            chosen = trial;
            std::copy(y.begin(), y.end(), xs);
          }
        }
        // No vertex could be replaced, so the point is set aside and the search repeats against
        // the same plane. This continue bypasses the stall and iteration tests, but active shrinks
        // each time and so bounds the repeats.
        if (vertex < 0) {
          disabl[1][best_point - 1] = 1;
          if (--active > ne) continue;
          st2err(kNoValidSolution, "ROPTIM", "No valid solution");
          break;
        }
        // The simplex has changed, so points that fitted no vertex before may fit now.
        if (active < ng) {
          std::fill(disabl[1], disabl[1] + ng, 0);
          active = ng;
        }
        exchanged = true;
        simplex = chosen;
        piarr[vertex] = best_point;
        // On failure chpot keeps the potentials of the previous simplex, although piarr and
        // simplex already hold the new vertex.
        if (s.plane(simplex, mu.data(), true)) {
          std::copy(mu.begin(), mu.end(), chpot);
        } else {
          st2err(663, "ROPTIM", "No solution to guess surface");
        }
      }
      // An exchange at height exactly zero does not lower the plane and could cycle, so five in a
      // row end the search. A positive best ends it at once, also when no point was eligible and
      // best is still 1e8.
      stalls = best >= 0.0 ? stalls + 1 : 0;
      if (best > 0.0 || iteration >= kMostIterations || stalls >= kMostStalls) break;
    }
  }
  if (!exchanged) {
    // No exchange gave amounts: those of the final simplex.
    std::vector<double> y(n, 0.0);
    const ExpertSolve r = s.amounts(simplex, y.data());
    const bool solved = r.info == 0 || r.info == ne + 1;
    for (std::size_t k = 0; k < n; ++k) xs[k] = solved ? y[k] : 0.0;
  }

  // Every phase's lowest point relative to the plane.
  std::vector<double> lowest(static_cast<std::size_t>(nph + 1), kFar);
  std::vector<i64> point(static_cast<std::size_t>(nph + 1), 0);
  for (i64 i = 1; i <= ng; ++i) {
    // The search flags are not consulted here, so a point excluded for lying at the overall
    // composition can still represent its phase.
    if (std::find(piarr, piarr + ne, i) != piarr + ne || !s.valid_sum(i)) continue;
    const i64 ph = ident[2 * (i - 1)];
    if (ph < 1 || ph > nph) continue;
    const double d = s.height(i, chpot);
    if (d <= lowest[static_cast<std::size_t>(ph)]) {
      lowest[static_cast<std::size_t>(ph)] = d;
      point[static_cast<std::size_t>(ph)] = i;
    }
  }
  i64 eq = iqpreq(w);
  double tp[2] = {0.0, 0.0};
  for (i64 ph = 1; ph <= nph; ++ph) {
    i64 p = point[static_cast<std::size_t>(ph)];
    if (p == 0) continue;
    i64 count = 0;
    i64 ticks = stic;
    // Mode 2 only reads the identifiers.
    qmjbsv2(2, eq, tp, p, count, nullptr, nullptr, const_cast<i64*>(ident), yfry.data(), mnrgpt,
            ticks, w, g);
    // Stopping here leaves the remaining phases with the set 1 they had; earlier ones are already
    // overwritten.
    if (error_pending()) return;
    i64 set = 1;
    gspyf(ph, set, yfry.data(), g);
    if (error_pending()) return;
  }
}

}  // namespace vn
