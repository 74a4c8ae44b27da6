#include "zuvo/global/grid_points.hpp"

#include <algorithm>
#include <limits>
#include <numeric>
#include <string>

#include "rez/gibbs/models.hpp"
#include "zuvo/global/phase_mesh.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"

namespace vn::grid {

namespace {

// Largest number of divisions tried for an uncharged phase.
constexpr i64 kMostDivisions = 200;
// Epsilons of the four points next to each end member, and of mesh points.
constexpr double kEndMemberEpsilons[4] = {1.0e-6, 1.0e-4, 1.0e-3, 1.0e-2};
constexpr double kMeshEpsilon = 1.0e-12;

bool structure_of(i64 phase, PhaseStructure& s, Ws w, Ws g) {
  i64 loc = 0;
  qffind(loc, phase, 1, w);
  if (error_pending()) return false;
  qgetkp(loc, s, w, g);
  return !error_pending();
}

}  // namespace

void phasestructurepoly(i64& nsubl, std::vector<i64>& ncl, i64 phase, Ws w, Ws g) {
  nsubl = 0;
  ncl.clear();
  PhaseStructure s;
  if (!structure_of(phase, s, w, g)) return;
  nsubl = s.nsub;
  ncl.assign(s.counts.begin(), s.counts.begin() + s.nsub);
}

void phasestructurepolyandcharge(i64& nsubl, std::vector<i64>& ncl, i64& nsitefractions,
                                 std::vector<double>& charges, i64 phase, Ws w, Ws g) {
  phasestructurepoly(nsubl, ncl, phase, w, g);
  nsitefractions = nositefractionsindex(phase, w);
  charges.assign(static_cast<std::size_t>(std::max<i64>(nsitefractions, 0)), 0.0);
  if (error_pending() || !phase_may_be_charged(phase, g)) return;
  PhaseStructure s;
  if (!load_phase_structure(phase, 1, true, s, g)) return;
  const std::size_t n = std::min(charges.size(), s.charges.size());
  std::copy_n(s.charges.begin(), n, charges.begin());
}

void setsuspendedconstituents(std::vector<i64>& list, i64 phase, Ws w, Ws g) {
  suspendedconstituents(phase, list, w, g);
}

bool gridnearendmembers(i64 ndiv) { return ndiv >= 3; }

// Counts of large phases are held at the largest integer instead of
// overflowing, as the mesh count is.
i64 noendmembers(i64 nsubl, const i64* ncl) {
  constexpr i64 kLargest = std::numeric_limits<i64>::max();
  __int128 product = 1;
  for (i64 s = 0; s < nsubl; ++s) {
    product *= ncl[s];
    if (product > kLargest) product = kLargest;
  }
  return static_cast<i64>(product);
}

void nopointsmesh(i64& count, i64 ndiv, i64 nsubl, const i64* ncl) {
  constexpr i64 kLargest = std::numeric_limits<i64>::max();
  phase_mesh::phase_mesh_get_number_points(count, ndiv, nsubl, ncl);
  if (!gridnearendmembers(ndiv)) return;
  const __int128 total = static_cast<__int128>(count) + 4 * static_cast<__int128>(noendmembers(nsubl, ncl));
  count = total > kLargest ? kLargest : static_cast<i64>(total);
}

void nopointsperdimneutralphase(i64 phase, i64& ndiv, Ws w, Ws g) {
  i64 nsubl = 0;
  std::vector<i64> ncl;
  phasestructurepoly(nsubl, ncl, phase, w, g);
  ndiv = 1;
  if (nsubl <= 0 || noendmembers(nsubl, ncl.data()) <= 1) return;
  // A grid size of 0 or less asks for no grid at all; the phase then gets
  // its end members (one division), so that it still takes part.
  const i64 wanted = roptim1.grid_points;
  if (wanted <= 0) return;
  // The first d in 2..kMostDivisions+1 whose mesh holds at least the wanted
  // number of points. The count never falls as d grows (each sublattice's
  // count grows with d, the end-member points join at d = 3 and stay, and
  // a count beyond the integer range is held at the largest integer), so
  // halving the range finds the same d as a walk from d = 2.
  const auto enough = [&](i64 d) {
    i64 count = 0;
    nopointsmesh(count, d, nsubl, ncl.data());
    return count >= wanted;
  };
  i64 low = 2;
  i64 high = kMostDivisions + 2;  // one past the last d tried
  while (low < high) {
    const i64 mid = low + (high - low) / 2;
    if (enough(mid)) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  ndiv = low <= kMostDivisions + 1 ? low - 1 : kMostDivisions;
}

void read_phase_name(phasegrid_t& pg, i64 phase, Ws g) {
  pg.phaseName.assign(24, ' ');
  gsphb(pg.phaseName, phase, g);
  if (error_pending()) {
    pg.phaseName.assign(24, ' ');
    reserr();
  }
}

void insertzeroes(double* column, i64 length, const std::vector<i64>& suspended) {
  const auto n = static_cast<i64>(suspended.size());
  // The list must hold distinct places of the column in ascending order;
  // otherwise a value would come from a place before the first.
  bool fits = n <= length;
  for (i64 k = 0; fits && k < n; ++k) {
    const i64 place = suspended[static_cast<std::size_t>(k)];
    fits = place >= 1 && place <= length &&
           (k == 0 || place > suspended[static_cast<std::size_t>(k - 1)]);
  }
  if (!fits) {
    unit_write_line(kStdoutUnit, "Internal error in Grid");
    return;
  }
  i64 remaining = n;
  for (i64 place = length; place >= 1; --place) {
    if (remaining > 0 && suspended[static_cast<std::size_t>(remaining - 1)] == place) {
      column[place - 1] = 0.0;
      --remaining;
    } else {
      column[place - 1] = column[place - 1 - remaining];
    }
  }
}

void normalizecopysitefractions(double* column, const std::vector<i64>& suspended,
                                const i64* coordinates, i64 nsubl, const i64* ncl,
                                double epsilon) {
  i64 k = 0;
  for (i64 s = 0; s < nsubl; ++s) {
    i64 zeros = 0;
    i64 sum = 0;
    for (i64 c = k; c < k + ncl[s]; ++c) {
      if (coordinates[c] == 0) ++zeros;
      sum += coordinates[c];
    }
    const double share = 1.0 - static_cast<double>(zeros) * epsilon;
    for (i64 c = k; c < k + ncl[s]; ++c) {
      column[c] = coordinates[c] == 0
                      ? epsilon
                      : share * static_cast<double>(coordinates[c]) / static_cast<double>(sum);
    }
    k += ncl[s];
  }
  insertzeroes(column, k + static_cast<i64>(suspended.size()), suspended);
}

void createsitefractionspointer(phasegrid_t& pg, i64 ndiv, i64 nsubl, const i64* ncl) {
  i64 expected = 0;
  nopointsmesh(expected, ndiv, nsubl, ncl);
  // A sublattice without constituents leaves the phase without end members
  // and without points.
  if (noendmembers(nsubl, ncl) <= 0) expected = 0;
  if (!pg.sitefractions) pg.sitefractions = std::make_unique<sitefractions_t>();
  sitefractions_t& sf = *pg.sitefractions;
  sf.nsubl = nsubl;
  sf.ndiv = ndiv;
  sf.ncl.assign(ncl, ncl + std::max<i64>(nsubl, 0));
  const std::vector<i64>& suspended = pg.suspended ? *pg.suspended : std::vector<i64>{};
  const i64 length = std::accumulate(sf.ncl.begin(), sf.ncl.end(), i64{0}) +
                     static_cast<i64>(suspended.size());
  if (sf.y.rows != length || sf.y.cols != expected) sf.y.resize(length, expected);

  std::vector<i64> coordinates(static_cast<std::size_t>(std::max<i64>(length, 1)), 0);
  i64 written = 0;
  const auto walk = [&](i64 divisions, const double* epsilons, i64 copies) {
    phase_mesh::phase_mesh_t mesh;
    phase_mesh::phase_mesh_new(divisions, nsubl, ncl, mesh);
    while (phase_mesh::phase_mesh_next(mesh)) {
      phase_mesh::phase_mesh_get_coordinates(coordinates.data(), mesh);
      for (i64 e = 0; e < copies; ++e) {
        if (written < expected) {
          normalizecopysitefractions(sf.y.column(written + 1), suspended, coordinates.data(),
                                     nsubl, ncl, epsilons[e]);
        }
        ++written;
      }
    }
    phase_mesh::phase_mesh_deallocate(mesh);
  };
  if (expected > 0) {
    walk(ndiv, &kMeshEpsilon, 1);
    if (gridnearendmembers(ndiv)) walk(1, kEndMemberEpsilons, 4);
  }
  if (written != expected) {
    unit_write_line(kStdoutUnit, "Found a problem: noPointsInMesh .NE. siteFractionSetIndex");
  }
}

void initphasegrid(phasegrid_t& pg, i64 nel, i64 phase) {
  pg.phaseIndex = phase;
  const i64 points = pg.sitefractions ? pg.sitefractions->y.cols : 0;
  pg.noPoints = points;
  pg.capacity = points;
  pg.energies.assign(static_cast<std::size_t>(points), 0.0);
  pg.molefractions.resize(nel, points);
  // Until the property computation has looked at a point it must not be
  // used.
  pg.pointflags.assign(static_cast<std::size_t>(2 * points), 0);
  for (i64 p = 1; p <= points; ++p) pg.set_flags(p, true, false);
}

}  // namespace vn::grid
