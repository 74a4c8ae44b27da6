#include "zuvo/global/lowest_hyperplane.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/gibbs/models.hpp"
#include "zuvo/global/composition_set_order.hpp"
#include "zuvo/global/grid_storage.hpp"
#include "zuvo/global/kept_amount_solves.hpp"
#include "zuvo/global/plane_distances.hpp"
#include "numerics/numerics.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "support/fixed_sizes.hpp"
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

// The distances of every grid's points from the plane of the last pass,
// grid after grid in the order of the grids, and the potentials of that
// plane; kept from call to call so that a pass allocates only while the
// grids grow.
struct PassDistances {
  std::vector<std::vector<double>> of_grid;
  std::vector<double> potentials;
};

PassDistances& pass_distances() {
  static PassDistances d;
  return d;
}

// Whether the distances of the last pass are those of the plane of
// `potentials`: the grids do not change within one search, and the same
// potentials to the bit give the same distances.
bool pass_distances_hold(const PassDistances& d, std::size_t grids, i64 n,
                         const double* potentials) {
  return d.of_grid.size() >= grids && d.potentials.size() == static_cast<std::size_t>(n) &&
         std::memcmp(d.potentials.data(), potentials, d.potentials.size() * sizeof(double)) == 0;
}

// The scan of one pass over every usable point that is not a member. The
// distances of a grid's points are formed first, all together, in
// `pass`; the scan then reads them.
Candidate deepest_point(i64 n, const std::vector<grid::phasegrid_t*>& grids,
                        const double* potentials, const i64* points, const i64* phases,
                        const std::vector<double>& member_energies, PassDistances& pass) {
  Candidate c;
  if (pass.of_grid.size() < grids.size()) pass.of_grid.resize(grids.size());
  pass.potentials.assign(potentials, potentials + n);
  for (std::size_t at = 0; at < grids.size(); ++at) {
    const grid::phasegrid_t* pg = grids[at];
    std::vector<double>& distances = pass.of_grid[at];
    plane_distances(*pg, n, potentials, distances);
    const double* d_of = distances.data();
    // Read once before the loop: the compiler cannot tell the candidate
    // being written from the grid's storage and would read these again
    // for every point.
    const double* energies = pg->energies.data();
    const std::uint8_t* marks = pg->pointflags.data();
    const grid::realmatrix_t& molefractions = pg->molefractions;
    const double* columns = molefractions.column(1);
    const i64 rows = molefractions.rows;
    const i64 count = pg->noPoints;
    const i64 phase = pg->phaseIndex;
    // Only a grid of a member's phase holds members.
    const bool holds_members = std::find(phases, phases + n, phase) != phases + n;
    // The lowest so far and, once a point of this grid is, that point.
    double lowest = c.distance;
    i64 lowest_point = 0;
    const auto visit = [&](i64 p) {
      const double d = d_of[p - 1];
      // Most points lie above the lowest found so far: that test comes
      // before the marks and the look through the members.
      if (d > lowest) return;
      if (!grid::phasegrid_t::unmarked(marks, p)) return;
      if (holds_members && is_member(n, points, phases, p, phase)) return;
      const double e = energies[p - 1];
      if (std::abs(d) < std::abs(e) * 1e-13 &&
          std::find(member_energies.begin(), member_energies.end(), e) !=
              member_energies.end()) {
        return;
      }
      lowest = d;
      lowest_point = p;
    };
    // Blocks whose points all lie above the lowest so far are passed over
    // together; the points of the others are looked at one by one.
    i64 p = 1;
    for (; p + kDistancesTestedTogether - 1 <= count; p += kDistancesTestedTogether) {
      if (all_above(d_of + (p - 1), lowest)) continue;
      for (i64 q = p; q < p + kDistancesTestedTogether; ++q) visit(q);
    }
    for (; p <= count; ++p) visit(p);
    if (lowest_point != 0) {
      c = {lowest, lowest_point, phase, energies[lowest_point - 1],
           columns + (lowest_point - 1) * rows};
    }
  }
  return c;
}

// The richest point of each element met so far: its fraction of the
// element, its energy, its column, its point and phase numbers.
struct Richest {
  double* fraction;
  double* energy;
  const double** column;
  i64* points;
  i64* phases;
};

// The start members' choice and the exclusion marks over the usable points
// of one grid: a point richer in element o than the richest so far, or as
// rich and lower in energy, takes its place; a point at the target or off
// the simplex is excluded. Gives the number of points excluded. N is the
// number of elements when it is 2, 3 or 4 (the loops over the elements
// are then unrolled), 0 otherwise; the sums are formed in the same order
// either way.
template <int N>
i64 richest_and_marks(grid::phasegrid_t& pg, i64 n, const double* target, const Richest& r) {
  const i64 size = N > 0 ? N : n;
  // Read once before the loop: the marks written for each point could be
  // any storage to the compiler.
  const i64 count = pg.noPoints;
  const i64 phase = pg.phaseIndex;
  const double* energies = pg.energies.data();
  const double* columns = pg.molefractions.column(1);
  const i64 rows = pg.molefractions.rows;
  std::uint8_t* marks = pg.pointflags.data();
  double* top = r.fraction;
  double* top_energy = r.energy;
  i64 excluded = 0;
  for (i64 p = 1; p <= count; ++p) {
    if (grid::phasegrid_t::invalid_at(marks, p)) continue;
    const double* x = columns + (p - 1) * rows;
    const double e = energies[p - 1];
    for (i64 o = 0; o < size; ++o) {
      // Richer, or as rich and lower: the first test decides for most.
      if (x[o] >= top[o] && (x[o] > top[o] || e < top_energy[o])) {
        r.points[o] = p;
        r.phases[o] = phase;
        top[o] = x[o];
        top_energy[o] = e;
        r.column[o] = x;
      }
    }
    double distance = 0.0;
    double xsum = 0.0;
    for (i64 i = 0; i < size; ++i) {
      distance += (x[i] - target[i]) * (x[i] - target[i]);
      xsum += x[i];
    }
    const bool exclude = distance < 1e-9 || std::abs(xsum - 1.0) > 1e-6;
    grid::phasegrid_t::set_marks(marks, p, false, exclude);
    if (exclude) ++excluded;
  }
  return excluded;
}

i64 richest_and_marks(grid::phasegrid_t& pg, i64 n, const double* target, const Richest& r) {
  return with_fixed_size<2, 3, 4>(pg.molefractions.rows == n ? n : 0, [&](auto size) {
    return richest_and_marks<decltype(size)::value>(pg, n, target, r);
  });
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
  // The amounts of a member set depend on the members' compositions and
  // the target alone: a set met by an earlier search is not solved again.
  KeptAmountSolves& amounts_of = kept_amount_solves();
  MemberSet start;
  MemberSet best;
  MemberSet trial;
  MemberSet chosen;
  // No pass of this search has formed distances yet.
  PassDistances& pass = pass_distances();
  pass.potentials.clear();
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
  // tie; exclusion marks for points at the target or off the simplex. The
  // columns of the members are copied in once every grid has been seen.
  i64 usable = total;
  std::vector<double> richest(static_cast<std::size_t>(n));
  std::vector<double> richest_energy(start.g);
  std::vector<const double*> richest_point(static_cast<std::size_t>(n), nullptr);
  for (i64 o = 1; o <= n; ++o) richest[static_cast<std::size_t>(o - 1)] = start.column(n, o)[o - 1];
  const Richest r{richest.data(), richest_energy.data(), richest_point.data(), points, phases};
  for (grid::phasegrid_t* pg : grids) usable -= richest_and_marks(*pg, n, target, r);
  for (i64 o = 1; o <= n; ++o) {
    const auto k = static_cast<std::size_t>(o - 1);
    if (richest_point[k] == nullptr) continue;
    std::copy_n(richest_point[k], n, start.column(n, o));
    start.g[k] = richest_energy[k];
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
      const Candidate c = deepest_point(n, grids, potentials, points, phases, best.g, pass);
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
        const ExpertSolve s = amounts_of.solve(solver, trial.a.data(), target, y.data());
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
    const ExpertSolve s = amounts_of.solve(solver, final_set->a.data(), target, y.data());
    const bool solved = s.info == 0 || s.info == n + 1;
    for (i64 k = 0; k < n; ++k) amounts[k] = solved ? y[static_cast<std::size_t>(k)] : 0.0;
  }

  // Every phase gets the constitution of its point nearest the plane. A
  // search that ended without moving the plane of its last pass has the
  // distances already.
  std::vector<double> nearest(static_cast<std::size_t>(top_phase + 1), kFar);
  std::vector<i64> nearest_point(static_cast<std::size_t>(top_phase + 1), 0);
  const bool formed = pass_distances_hold(pass, grids.size(), n, potentials);
  std::vector<double> distances;
  for (std::size_t at = 0; at < grids.size(); ++at) {
    grid::phasegrid_t* pg = grids[at];
    const i64 ph = pg->phaseIndex;
    if (ph < 1 || ph > top_phase) continue;
    const auto slot = static_cast<std::size_t>(ph);
    if (!formed) plane_distances(*pg, n, potentials, distances);
    const std::vector<double>& d_of = formed ? pass.of_grid[at] : distances;
    for (i64 p = 1; p <= pg->noPoints; ++p) {
      const double d = d_of[static_cast<std::size_t>(p - 1)];
      // The distance test first: most points lie farther than the nearest.
      if (!(d <= nearest[slot]) || pg->invalid(p) || is_member(n, points, phases, p, ph)) {
        continue;
      }
      const double* x = pg->molefractions.column(p);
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
