/*
 * Builds grid points for a phase with charged constituents out of neutral compositions, then has
 * their energies and mole fractions computed. calculategridforchargedphase drives the work: it
 * lists the end members, sums their charges, mixes opposite pairs to neutrality, lays an even
 * simplex mesh over the results and passes the points on. Points are kept while the settings and
 * data stamp are unchanged, and then at most the energies are renewed. Matrices hold one
 * composition per column and number rows and columns from 1, as do the index lists, while the
 * vectors of charges and weights are read from 0.
 */
#include "zuvo/global/charged_grid.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "rez/gibbs/models.hpp"
#include "zuvo/global/grid_points.hpp"
#include "zuvo/global/grid_properties.hpp"
#include "zuvo/global/grid_storage.hpp"
#include "zuvo/global/phase_mesh.hpp"
#include "zuvo/global/simplex_mesh.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"

namespace vn::grid {

namespace {

constexpr double kEndMemberEpsilon = 1.0e-12;
// Charges up to this size count as neutral when end members are sorted; removesmallcharge first
// tries to cancel those that lie between kSmallestCharge and this bound.
constexpr double kNeutralBound = 1.0e-8;
constexpr double kSmallestCharge = 1.0e-16;
constexpr double kSameCharge = 1.0e-6;
constexpr double kSameColumn = 1.0e-6;
constexpr i64 kMostDivisions = 200;
constexpr i64 kMostPasses = 6;
constexpr i64 kManyEndMembers = 1000;
constexpr i64 kPassesWithMany = 3;

// The neutral end members of the last construction.
realmatrix_t& neutral_end_members() {
  // One matrix serves all calls, so its contents last only until the next construction.
  static realmatrix_t m;
  return m;
}

// The sorted survivors of duplicate removal; false when nothing was removed.
bool sorted_survivors(const realmatrix_t& m, realmatrix_t& out) {
  if (m.cols < 1) return false;
  std::vector<i64> index(static_cast<std::size_t>(m.cols));
  sortrx(m.cols, m.rows, m.v.data(), index.data());
  std::vector<i64> kept{index[0]};
  for (std::size_t k = 1; k < index.size(); ++k) {
    // The comparison is with the neighbour in sorted order, not with the last column kept, so a
    // run of tiny steps shrinks to its first column.
    if (!eqvecr(m.column(index[k]), m.column(index[k - 1]), m.rows, kSameColumn)) {
      kept.push_back(index[k]);
    }
  }
  out.resize(m.rows, static_cast<i64>(kept.size()));
  for (std::size_t k = 0; k < kept.size(); ++k) {
    std::copy_n(m.column(kept[k]), m.rows, out.column(static_cast<i64>(k) + 1));
  }
  // out is filled with the sorted columns even when the result is false, except for an empty
  // matrix, where it is not touched.
  return static_cast<i64>(kept.size()) < m.cols;
}

// column c of out := (1 - t) * column a of m + t * column b of m.
void mix(realmatrix_t& out, i64 c, const realmatrix_t& m, i64 a, i64 b, double t) {
  for (i64 r = 1; r <= m.rows; ++r) out(r, c) = (1.0 - t) * m(r, a) + t * m(r, b);
}

}  // namespace

bool chargedgridpointsvalid(const phasegrid_t& pg, Ws g) {
  i64 flag = 0;
  return pg.stic == roptim1.grid_option && pg.mnrgpt == roptim1.grid_points && pg.noch == roptim1.system_changes &&
         pg.gesstamp == kgsame(flag, g);
}

void calculategridforchargedphase(i64 phase, Ws w, Ws g) {
  phasegrid_t* pg = nullptr;
  locatephasegrid(pg, phase);
  if (pg == nullptr) return;
  if (chargedgridpointsvalid(*pg, g)) {
    if (gridenergiesvalid(*pg, g)) return;
    // The points still hold here, so only the energies are computed again and the mole fractions
    // stay.
    computeenergy(*pg, w, g);
    if (error_pending()) return;
  } else {
    std::vector<i64> suspended;
    setsuspendedconstituents(suspended, phase, w, g);
    if (error_pending()) return;
    pg->suspended = std::move(suspended);
    realmatrix_t& neutral = neutral_end_members();
    assambleneutralendmembers(neutral, *pg->suspended, phase, w, g);
    if (error_pending()) return;
    // This must come before updatesitefractions, which does nothing while the grid has no site
    // fractions.
    creategridfromendmembers(neutral, *pg);
    initphasegrid(*pg, nelnova(g), phase);
    read_phase_name(*pg, phase, g);
    updatesitefractions(pg, phase, w, g);
    if (error_pending()) return;
    computeenergyandmolefraction(*pg, w, g);
    if (error_pending()) return;
  }
  // The error returns above skip this step, so a grid that failed halfway is not marked valid
  // here.
  makephasegridvalid(pg, g);
  addnumberofcalculatedpoints(*pg);
}

void assambleneutralendmembers(realmatrix_t& neutral, const std::vector<i64>& suspended,
                               i64 phase, Ws w, Ws g) {
  i64 nsubl = 0;
  std::vector<i64> ncl;
  phasestructurepoly(nsubl, ncl, phase, w, g);
  if (error_pending()) return;
  std::vector<double> weights;
  sitefractionchargeges(weights, phase, g);
  if (error_pending()) return;
  realmatrix_t em;
  endmembers(suspended, em, nsubl, ncl.data());
  std::vector<double> charges;
  evaluatecharge(em, charges, weights);
  // Changes em and charges together and must run before the sorting, which reads the charges it
  // leaves.
  removesmallcharge(em, charges);
  std::vector<i64> positive;
  std::vector<i64> neutrals;
  std::vector<i64> negative;
  sortbycharge(positive, neutrals, negative, charges);
  createneutralem(neutral, em, charges, positive, neutrals, negative);
  removeredundantem(neutral);
}

void sitefractionchargeges(std::vector<double>& weights, i64 phase, Ws g) {
  weights.clear();
  PhaseStructure s;
  if (!load_phase_structure(phase, 1, true, s, g)) return;
  weights = s.charges;
  chargetimesnumberofsites(s.nsub, s.counts.data(), s.sites.data(), weights);
}

void chargetimesnumberofsites(i64 nsubl, const i64* ncl, const double* sites,
                              std::vector<double>& weights) {
  std::size_t k = 0;
  for (i64 s = 0; s < nsubl; ++s) {
    // The weights run through the sublattices in order: counts 2 and 1 with sites 1 and 3 scale
    // the first two by 1 and the third by 3.
    for (i64 c = 0; c < ncl[s] && k < weights.size(); ++c) weights[k++] *= sites[s];
  }
}

void endmembers(const std::vector<i64>& suspended, realmatrix_t& em, i64 nsubl, const i64* ncl) {
  const i64 n = noendmembers(nsubl, ncl);
  // Counts 2 and 3 give columns of 5 rows, plus one row for each suspended constituent.
  const i64 length = std::accumulate(ncl, ncl + std::max<i64>(nsubl, 0), i64{0}) +
                     static_cast<i64>(suspended.size());
  em.resize(length, std::max<i64>(n, 0));
  if (n <= 0) return;
  std::vector<i64> coordinates(static_cast<std::size_t>(std::max<i64>(length, 1)), 0);
  phase_mesh::phase_mesh_t mesh;
  phase_mesh::phase_mesh_new(1, nsubl, ncl, mesh);
  // The bound on k keeps the writes inside em even if the mesh had more steps than n.
  for (i64 k = 1; k <= n && phase_mesh::phase_mesh_next(mesh); ++k) {
    phase_mesh::phase_mesh_get_coordinates(coordinates.data(), mesh);
    normalizecopysitefractions(em.column(k), suspended, coordinates.data(), nsubl, ncl,
                               kEndMemberEpsilon);
  }
  phase_mesh::phase_mesh_deallocate(mesh);
}

void evaluatecharge(const realmatrix_t& em, std::vector<double>& charges,
                    const std::vector<double>& weights) {
  charges.assign(static_cast<std::size_t>(em.cols), 0.0);
  const i64 n = std::min(em.rows, static_cast<i64>(weights.size()));
  for (i64 k = 1; k <= em.cols; ++k) {
    double q = 0.0;
    for (i64 r = 1; r <= n; ++r) q += em(r, k) * weights[static_cast<std::size_t>(r - 1)];
    charges[static_cast<std::size_t>(k - 1)] = q;
  }
}

void removesmallcharge(realmatrix_t& em, std::vector<double>& charges) {
  if (charges.empty()) return;
  const auto largest = static_cast<i64>(std::max_element(charges.begin(), charges.end()) -
                                        charges.begin()) + 1;
  const auto smallest = static_cast<i64>(std::min_element(charges.begin(), charges.end()) -
                                         charges.begin()) + 1;
  for (i64 i = 1; i <= static_cast<i64>(charges.size()); ++i) {
    double& q = charges[static_cast<std::size_t>(i - 1)];
    if (std::abs(q) <= kSmallestCharge || std::abs(q) >= kNeutralBound) continue;
    // The partner is the extreme on the other side of zero. If there is none, the two charges
    // differ by less than 1E-6, findzero gives 0 and the column stays as it is.
    const i64 l = q < 0.0 ? largest : smallest;
    const double ql = charges[static_cast<std::size_t>(l - 1)];
    double t = 0.0;
    findzero(t, q, ql);
    if (t <= 0.0) continue;
    // Source and target are the same matrix. That works because i and l differ here (equal ones
    // give t = 0) and an entry is read before it is written.
    mix(em, i, em, i, l, t);
    q = (1.0 - t) * q + t * ql;
  }
}

// Solves (1 - t) a + t b = 0 for t. Charges 2 and -1 give t = 2/3, and 1/3 of 2 less 2/3 of 1 is
// 0. The bound keeps the division away from a vanishing difference.
void findzero(double& result, double a, double b) {
  result = std::abs(a - b) < kSameCharge ? 0.0 : a / (a - b);
}

void sortbycharge(std::vector<i64>& positive, std::vector<i64>& neutral,
                  std::vector<i64>& negative, const std::vector<double>& charges) {
  positive.clear();
  neutral.clear();
  negative.clear();
  for (std::size_t k = 0; k < charges.size(); ++k) {
    const i64 number = static_cast<i64>(k) + 1;
    if (charges[k] > kNeutralBound) {
      positive.push_back(number);
    } else if (charges[k] < -kNeutralBound) {
      negative.push_back(number);
    } else {
      neutral.push_back(number);
    }
  }
}

void createneutralem(realmatrix_t& neutral, const realmatrix_t& em,
                     const std::vector<double>& charges, const std::vector<i64>& positive,
                     const std::vector<i64>& neutrals, const std::vector<i64>& negative) {
  // Two positive, three negative and one neutral end member give 2 * 3 + 1 = 7 columns, the
  // neutral ones first.
  neutral.resize(em.rows,
                 static_cast<i64>(positive.size() * negative.size() + neutrals.size()));
  i64 c = 0;
  for (const i64 k : neutrals) std::copy_n(em.column(k), em.rows, neutral.column(++c));
  for (const i64 p : positive) {
    for (const i64 n : negative) {
      double t = 0.0;
      findzero(t, charges[static_cast<std::size_t>(p - 1)],
               charges[static_cast<std::size_t>(n - 1)]);
      mix(neutral, ++c, em, p, n, t);
    }
  }
}

void removeredundantsitefractions(realmatrix_t& m) {
  realmatrix_t survivors;
  if (sorted_survivors(m, survivors)) m = std::move(survivors);
}

void removeredundantem(realmatrix_t& m) { removeredundantsitefractions(m); }

void removeredundantgridpoints(phasegrid_t& pg) {
  if (pg.sitefractions) removeredundantsitefractions(pg.sitefractions->y);
}

void removeredundantgridpoints1(phasegrid_t& pg) {
  if (!pg.sitefractions) return;
  realmatrix_t survivors;
  // The result is ignored on purpose: the sorted columns are wanted even when none was dropped.
  // The test below keeps an empty y, for which survivors was never filled.
  sorted_survivors(pg.sitefractions->y, survivors);
  if (pg.sitefractions->y.cols > 0) pg.sitefractions->y = std::move(survivors);
}

// Refines the mesh until enough distinct points remain. Duplicates are removed after the mesh is
// laid, so the count can fall well short of the number asked for; the target is then doubled and
// the division worked out again.
void creategridfromendmembers(const realmatrix_t& neutral, phasegrid_t& pg) {
  const i64 m = neutral.cols;
  const i64 wanted = roptim1.grid_points;
  i64 target = wanted;
  i64 best = 0;
  for (i64 pass = 0;; ++pass) {
    i64 d = simplex_mesh::simplex_mesh_number_divisions(kMostDivisions, target, m);
    if (d == 0) d = 1;
    // A larger target may still give the same division; the points are then kept and only the
    // target grows.
    if (d > best) {
      best = d;
      realmatrix_t points;
      if (d == 1) {
        points = neutral;
      } else {
        points.resize(neutral.rows, simplex_mesh::simplex_mesh_number_points(d, m));
        simplex_mesh::simplex_mesh_t mesh;
        simplex_mesh::simplex_mesh_t_new(d, m, mesh);
        for (i64 c = 1; c <= points.cols && simplex_mesh::simplex_mesh_t_next(mesh); ++c) {
          for (i64 i = 1; i <= m; ++i) {
            const i64 weight = mesh.indices[static_cast<std::size_t>(i - 1)];
            if (weight == 0) continue;
            // The mesh indices are weights in units of 1/d: with d = 4, indices 1 and 3 mix two
            // end members as 0.25 and 0.75. The sum below needs entries that start at zero after
            // resize.
            const double f = static_cast<double>(weight) / static_cast<double>(d);
            for (i64 r = 1; r <= neutral.rows; ++r) points(r, c) += f * neutral(r, i);
          }
        }
      }
      if (!pg.sitefractions) pg.sitefractions = std::make_unique<sitefractions_t>();
      pg.sitefractions->ndiv = d;
      pg.sitefractions->y = std::move(points);
      removeredundantgridpoints(pg);
      pg.noPoints = pg.sitefractions->y.cols;
    }
    // With 1000 points wanted, 250 are too few and 251 suffice. The pass limits end the search
    // after eight passes, or after five with more than 1000 end members, whatever the count is by
    // then.
    const bool enough = pg.noPoints > wanted / 4 || d >= kMostDivisions || m == 1 ||
                        pass > kMostPasses || (m > kManyEndMembers && pass > kPassesWithMany);
    if (enough) return;
    // Beyond half the range doubling would overflow, so the target then stays.
    if (target < std::numeric_limits<i64>::max() / 2) target *= 2;
  }
}

void updatesitefractions(phasegrid_t* pg, i64 phase, Ws w, Ws g) {
  if (pg == nullptr || !pg->sitefractions) return;
  i64 nsubl = 0;
  std::vector<i64> ncl;
  phasestructurepoly(nsubl, ncl, phase, w, g);
  pg->sitefractions->nsubl = nsubl;
  pg->sitefractions->ncl = ncl;
}

}  // namespace vn::grid
