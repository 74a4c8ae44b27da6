#include "zuvo/global/lowest_hyperplane.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "zuvo/global/composition_set_order.hpp"
#include "zuvo/global/grid_storage.hpp"
#include "numerics/numerics.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/models/models.hpp"
#include "rez/console/console.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"

namespace vn {

namespace {

constexpr double kFar = 1e8;              // energy of an artificial member
constexpr double kSuspendedEnergy = -1.0;  // energy of a suspended element's slot
constexpr double kSolveBound = 1e-3;       // error bounds a potential solve must meet
constexpr double kAmountBound = 1.001;     // backward error an amount solve may have
constexpr i64 kMostPasses = 100;
constexpr i64 kMostStalls = 5;

// A member set: n columns of compositions with their energies.
struct MemberSet {
  std::vector<double> a;  // n x n by columns
  std::vector<double> g;
  void assign(i64 n, bool identity, double energy) {
    a.assign(static_cast<std::size_t>(n * n), 0.0);
    g.assign(static_cast<std::size_t>(n), energy);
    if (identity) {
      for (i64 k = 0; k < n; ++k) a[static_cast<std::size_t>(k * n + k)] = 1.0;
    }
  }
  double* column(i64 n, i64 k) { return a.data() + (k - 1) * n; }
};

bool accepted(const ExpertSolve& s, i64 n, double bound) {
  return (s.info == 0 || s.info == n + 1) && std::abs(s.ferr) < kSolveBound &&
         std::abs(s.berr) < bound;
}

double dot(i64 n, const double* a, const double* b) {
  double s = 0.0;
  for (i64 i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

bool is_member(i64 n, const i64* points, const i64* phases, i64 point, i64 phase) {
  for (i64 k = 0; k < n; ++k) {
    if (points[k] == point && phases[k] == phase) return true;
  }
  return false;
}

// The deepest usable point below the hyperplane of one pass.
struct Candidate {
  double distance = kFar;
  i64 point = 0;
  i64 phase = 0;
  double energy = 0.0;
  const double* x = nullptr;
};

// The scan of one pass over every usable point that is not a member. N is
// the number of elements when the caller knows it at compile time (the
// dot product then runs without a loop), 0 otherwise; the sums are formed
// in the same order either way.
template <int N>
Candidate deepest_point(i64 n, const std::vector<grid::phasegrid_t*>& grids,
                        const double* potentials, const i64* points, const i64* phases,
                        const std::vector<double>& member_energies) {
  const i64 size = N > 0 ? N : n;
  // With N known the potentials are copied where the loop keeps them in
  // registers.
  std::array<double, (N > 0 ? N : 1)> known{};
  if constexpr (N > 0) std::copy_n(potentials, N, known.begin());
  const double* mu = N > 0 ? known.data() : potentials;
  Candidate c;
  for (const grid::phasegrid_t* pg : grids) {
    const double* energies = pg->energies.data();
    // Read once before the loop: the compiler cannot tell the candidate
    // being written from the grid's storage and would read these again
    // for every point.
    const std::uint8_t* marks = pg->pointflags.data();
    const grid::realmatrix_t& molefractions = pg->molefractions;
    const double* columns = molefractions.column(1);
    const i64 rows = molefractions.rows;
    const i64 count = pg->noPoints;
    for (i64 p = 1; p <= count; ++p) {
      if (!grid::phasegrid_t::unmarked(marks, p)) continue;
      const double* x = columns + (p - 1) * rows;
      double plane = 0.0;
      for (i64 i = 0; i < size; ++i) plane += mu[i] * x[i];
      const double e = energies[p - 1];
      const double d = e - plane;
      // Most points lie above the lowest found so far: that test comes
      // before the look through the members.
      if (d > c.distance) continue;
      if (is_member(n, points, phases, p, pg->phaseIndex)) continue;
      if (std::abs(d) < std::abs(e) * 1e-13 &&
          std::find(member_energies.begin(), member_energies.end(), e) !=
              member_energies.end()) {
        continue;
      }
      c = {d, p, pg->phaseIndex, e, x};
    }
  }
  return c;
}

Candidate deepest_point(i64 n, const std::vector<grid::phasegrid_t*>& grids,
                        const double* potentials, const i64* points, const i64* phases,
                        const std::vector<double>& member_energies) {
  switch (n) {
    case 2: return deepest_point<2>(n, grids, potentials, points, phases, member_energies);
    case 3: return deepest_point<3>(n, grids, potentials, points, phases, member_energies);
    case 4: return deepest_point<4>(n, grids, potentials, points, phases, member_energies);
    default: return deepest_point<0>(n, grids, potentials, points, phases, member_energies);
  }
}

}  // namespace

i64 equilibrium_grids(std::vector<grid::phasegrid_t*>& grids, Ws w) {
  i64 count = 0;
  nophases(count, w);
  grids.reserve(static_cast<std::size_t>(count));
  grid::locatemesh(grids, w);
  std::erase(grids, nullptr);
  i64 total = 0;
  grid::nogridpoints(total, grids);
  return total;
}

void roptim3(i64 /*mode*/, const double* target, i64* points, i64* phases, double* amounts,
             double* potentials, Ws w, Ws g) {
  const i64 n = nelnova(g);
  const i64 top_phase = nphi(g, 1);
  std::vector<grid::phasegrid_t*> grids;
  const i64 total = equilibrium_grids(grids, w);

  // Input checks; nothing is written when one fails.
  if (n > total) {
    st2err(661, "ROPTIM", "TOO FEW GRIDPOINTS, FEWER THAN NUMBER OF ELEMENTS");
    return;
  }
  // A grid made for a system with another number of elements has columns
  // of another length: refused rather than read past.
  for (const grid::phasegrid_t* pg : grids) {
    if (pg->noPoints > 0 && pg->molefractions.rows != n) {
      st2err(665, "ROPTIM", "GRID DOES NOT FIT THE NUMBER OF ELEMENTS");
      return;
    }
  }
  i64 largest = 0;
  for (i64 i = 1; i < n; ++i) {
    if (std::abs(target[i]) > std::abs(target[largest])) largest = i;
  }
  if (n > 0 && std::abs(target[largest]) > 4.0) {
    write_list(6, {target[largest]});
    st2err(662, "ROPTIM", "MOLEFRACTION PROBABLY TOO LARGE");
    return;
  }
  double sum = 0.0;
  for (i64 i = 0; i < n; ++i) sum += target[i];
  if (std::abs(sum - 1.0) > 1e-8) {
    st2err(663, "ROPTIM", "SUM OF MOLEFRACTION NOT 1.0D0");
    return;
  }

  ExpertLinearSolver solver(n);
  MemberSet start;
  MemberSet best;
  MemberSet trial;
  MemberSet chosen;
  start.assign(n, false, kFar);
  best.assign(n, true, kFar);
  std::vector<double> mu(static_cast<std::size_t>(n), kFar);
  std::vector<double> y(static_cast<std::size_t>(n), 0.0);
  std::fill_n(potentials, n, kFar);
  std::fill_n(points, n, 0);
  std::fill_n(phases, n, 0);
  for (i64 j = 1; j <= n; ++j) {
    i64 suspended = kFalse;
    iselementsuspended(suspended, j, w);
    if (error_pending()) {
      reserr();
      suspended = kFalse;
    }
    if (!is_true(suspended)) continue;
    points[j - 1] = -j;
    phases[j - 1] = -j;
    start.g[static_cast<std::size_t>(j - 1)] = kSuspendedEnergy;
    start.column(n, j)[j - 1] = 1.0;
  }

  // Start members: per element the richest point, the lower energy on a
  // tie; exclusion marks for points at the target or off the simplex.
  i64 usable = total;
  for (grid::phasegrid_t* pg : grids) {
    for (i64 p = 1; p <= pg->noPoints; ++p) {
      if (pg->invalid(p)) continue;
      const double* x = pg->molefractions.column(p);
      const double e = pg->energies[static_cast<std::size_t>(p - 1)];
      for (i64 o = 1; o <= n; ++o) {
        double* col = start.column(n, o);
        double& eo = start.g[static_cast<std::size_t>(o - 1)];
        if (x[o - 1] > col[o - 1] || (x[o - 1] == col[o - 1] && e < eo)) {
          points[o - 1] = p;
          phases[o - 1] = pg->phaseIndex;
          eo = e;
          std::copy_n(x, n, col);
        }
      }
      double distance = 0.0;
      double xsum = 0.0;
      for (i64 i = 0; i < n; ++i) {
        distance += (x[i] - target[i]) * (x[i] - target[i]);
        xsum += x[i];
      }
      const bool exclude = distance < 1e-9 || std::abs(xsum - 1.0) > 1e-6;
      pg->set_flags(p, false, exclude);
      if (exclude) --usable;
    }
  }

  bool exchanged = false;
  const MemberSet* final_set = &best;
  if (usable < n) {
    std::copy(start.g.begin(), start.g.end(), potentials);
    final_set = &start;
  } else {
    const ExpertSolve s = solver.solve(start.a.data(), start.g.data(), mu.data(), true);
    if (accepted(s, n, kSolveBound)) {
      std::copy(mu.begin(), mu.end(), potentials);
      best = start;
    } else {
      std::fill_n(points, n, 0);
      std::fill_n(phases, n, 0);
    }

    std::vector<double> xc(static_cast<std::size_t>(n), 0.0);
    i64 passes = 0;
    i64 stalls = 0;
    bool go_on = true;
    while (go_on) {
      ++passes;
      const Candidate c = deepest_point(n, grids, potentials, points, phases, best.g);
      const double lowest = c.distance;
      const i64 cand_point = c.point;
      const i64 cand_phase = c.phase;
      const double cand_energy = c.energy;
      if (c.x != nullptr) std::copy_n(c.x, n, xc.begin());
      if (lowest > 0.0) break;

      // Exchange the candidate for the member that keeps the target
      // enclosed: the first slot giving all amounts positive, else the slot
      // with the largest smallest amount. Once a trial with all amounts
      // positive has been counted, no later slot can be recorded (the plane
      // value is the same for every slot and the best smallest amount is
      // then above 0), so its solves are not made.
      double best_min = -1e30;
      double best_plane = 1.01e8;
      i64 slot = 0;
      const double plane = dot(n, potentials, xc.data());
      for (i64 k = 1; k <= n; ++k) {
        trial = best;
        std::copy(xc.begin(), xc.end(), trial.column(n, k));
        trial.g[static_cast<std::size_t>(k - 1)] = cand_energy;
        const ExpertSolve s = solver.solve(trial.a.data(), target, y.data(), false);
        if (!accepted(s, n, kAmountBound)) continue;
        const double m = *std::min_element(y.begin(), y.end());
        bool record = false;
        if (m > 0.0) {
          best_min = std::max(best_min, m);
          if (plane < best_plane) {
            record = true;
            best_plane = plane;
          }
        } else if (m > best_min) {
          best_min = m;
          record = true;
        }
        if (record) {
          chosen = trial;
          slot = k;
          std::copy(y.begin(), y.end(), amounts);
        }
        if (m > 0.0) break;
      }
      if (slot == 0) break;
      exchanged = true;
      best = chosen;
      points[slot - 1] = cand_point;
      phases[slot - 1] = cand_phase;
      const ExpertSolve s = solver.solve(best.a.data(), best.g.data(), mu.data(), true);
      if (s.info == 0 || accepted(s, n, kSolveBound)) {
        std::copy(mu.begin(), mu.end(), potentials);
      } else {
        st2err(663, "ROPTIM", "No solution to guess surface");
      }
      stalls = lowest >= 0.0 ? stalls + 1 : 0;
      go_on = passes < kMostPasses && stalls < kMostStalls;
    }
  }

  if (!exchanged) {
    // No exchange recorded amounts: those of the final members.
    const ExpertSolve s = solver.solve(final_set->a.data(), target, y.data(), false);
    const bool solved = s.info == 0 || s.info == n + 1;
    for (i64 k = 0; k < n; ++k) amounts[k] = solved ? y[static_cast<std::size_t>(k)] : 0.0;
  }

  // Every phase gets the constitution of its point nearest the plane.
  std::vector<double> nearest(static_cast<std::size_t>(top_phase + 1), kFar);
  std::vector<i64> nearest_point(static_cast<std::size_t>(top_phase + 1), 0);
  for (grid::phasegrid_t* pg : grids) {
    const i64 ph = pg->phaseIndex;
    if (ph < 1 || ph > top_phase) continue;
    const auto slot = static_cast<std::size_t>(ph);
    for (i64 p = 1; p <= pg->noPoints; ++p) {
      if (pg->invalid(p)) continue;
      const double* x = pg->molefractions.column(p);
      const double d = pg->energies[static_cast<std::size_t>(p - 1)] - dot(n, potentials, x);
      // The distance test first: most points lie farther than the nearest.
      if (!(d <= nearest[slot]) || is_member(n, points, phases, p, ph)) continue;
      double xsum = 0.0;
      for (i64 i = 0; i < n; ++i) xsum += x[i];
      if (xsum < 0.999999 || xsum > 1.000001) continue;
      nearest[slot] = d;
      nearest_point[slot] = p;
    }
  }
  for (i64 ph = 1; ph <= top_phase; ++ph) {
    const i64 p = nearest_point[static_cast<std::size_t>(ph)];
    if (p == 0) continue;
    grid::phasegrid_t* pg = nullptr;
    grid::locatephasegrid(pg, ph);
    if (pg == nullptr || !pg->sitefractions) continue;
    i64 set = 1;
    gspyf(ph, set, pg->sitefractions->y.column(p), g);
    if (error_pending()) return;
  }
}

}  // namespace vn
