// Splitting a finite volume of a homogenization cell.
#include "diffusion/homogenization/volume_split.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/homogenization/amount_limits.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/grid_geometry.hpp"
#include "diffusion/homogenization/iterative_solvers.hpp"
#include "diffusion/homogenization/record_arrays.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

using VolumeView = RecordView<HomVolumeRecord>;
using SurfaceView = RecordView<HomFaceRecord>;
using PointView = RecordView<HomGridPointRecord>;
using SystemView = RecordView<HomSystemRecord>;


// The slot of a volume's two-slot neighbour or face list that names `who`,
// else -1.
i64 entry_naming(Ws iw, i64 list, i64 who) {
  // The two slots have no fixed relation to the chain direction, so callers search for the volume
  // instead of assuming a slot.
  if (iw[list + hvol::kLowerSlot] == who) return hvol::kLowerSlot;
  if (iw[list + hvol::kUpperSlot] == who) return hvol::kUpperSlot;
  return -1;
}

// The composition and position the profile has on one side of v: v's own
// at its face when there is no volume there, the facing half of an
// interface volume's side compositions, or the neighbour's u-fractions.
void side_profile(Ws iw, i64 neighbour, bool below, i64 nel, const std::vector<double>& own,
                  double face, std::vector<double>& u, double& x) {
  if (neighbour <= 0) {
    // With the volume's own composition on this side, interpolating towards the face gives that
    // composition back, whatever the position.
    u = own;
    x = face;
    return;
  }
  const VolumeView n(iw, neighbour);
  // The midpoint serves as the position for interface volumes too; only the source of the
  // composition differs.
  x = n[hvol::kMidpoint];
  if (n[hvol::kRegion] < 0)
    u = hom_load_reals(iw, n[hvol::kInterfaceUFractions] + (below ? nel : 0), nel);
  else
    u = hom_load_reals(iw, n[hvol::kUFractions], nel);
}

// Inserts `added` between a and b of a chain linked through words 1 (next)
// and 2 (previous), in whichever direction the chain runs between them.
template <class Kind>
void link_between(Ws iw, i64 a, i64 b, i64 added) {
  constexpr IntWord<Kind> next{1};
  constexpr IntWord<Kind> previous{2};
  // Decides which of the two comes first. If b's next is a, the result is b, added, a; otherwise
  // the new record goes directly after a. It never becomes the head, so no head word needs
  // changing.
  const i64 first = RecordView<Kind>(iw, b)[next] == a ? b : a;
  const RecordView<Kind> r(iw, added);
  r[previous] = first;
  // The old successor has to be read before the next line overwrites it.
  r[next] = RecordView<Kind>(iw, first)[next];
  RecordView<Kind>(iw, first)[next] = added;
  if (r[next] > 0) RecordView<Kind>(iw, r[next])[previous] = added;
}

}  // namespace

// Finds the half compositions ya and yb closest to ua and ub in the least-squares sense, such that
// va * ya + vb * yb equals n for each element and the substitutional fractions of each half sum to
// 1. The unknowns are ya, yb, one multiplier per element and one per half, 3 * nel + 2 in all. na
// and nb are written only on success; error is set to 1 on failure and never cleared, so it must
// be 0 on entry.
void mrxgridupdate_optim_split2(i64 nel, i64 nnz, const i64* s, i64* row_starts, i64* columns,
                                double va, double vb, double tolerance, const double* n,
                                const double* ua, const double* ub, double* values, double* rhs,
                                double* solution, double* work, double* na, double* nb,
                                i64& error) {
  const i64 order = 3 * nel + 2;
  const i64 mu_a = 3 * nel + 1;
  const i64 mu_b = 3 * nel + 2;
  i64 k = 0;
  // Column numbers and row starts count from 1, while k counts from 0; hence the k + 1 in
  // start_row.
  auto put = [&](i64 column, double value) {
    columns[k] = column;
    values[k] = value;
    ++k;
  };
  std::vector<double> a(static_cast<std::size_t>(nel)), b(static_cast<std::size_t>(nel));
  for (i64 i = 0; i < nel; ++i) {
    // Dividing the balance by n gives it a right side of 1 for each element; an element without
    // moles gets 0 to avoid dividing by zero.
    a[i] = n[i] > 0.0 ? va / n[i] : 0.0;
    b[i] = n[i] > 0.0 ? vb / n[i] : 0.0;
  }
  i64 row = 0;
  auto start_row = [&](double right) {
    row_starts[row] = k + 1;
    rhs[row] = right;
    ++row;
  };
  for (i64 i = 0; i < nel; ++i) {
    start_row(ua[i]);
    put(i + 1, 1.0);
    put(2 * nel + i + 1, a[i]);
    // Zeros are stored as well, so the number of entries depends on nel alone and not on which
    // elements are substitutional.
    put(mu_a, s[i] == 1 ? 1.0 : 0.0);
  }
  for (i64 i = 0; i < nel; ++i) {
    start_row(ub[i]);
    put(nel + i + 1, 1.0);
    put(2 * nel + i + 1, b[i]);
    put(mu_b, s[i] == 1 ? 1.0 : 0.0);
  }
  for (i64 i = 0; i < nel; ++i) {
    start_row(1.0);
    put(i + 1, a[i]);
    put(nel + i + 1, b[i]);
  }
  start_row(1.0);
  for (i64 j = 0; j < nel; ++j) put(j + 1, s[j] == 1 ? 1.0 : 0.0);
  start_row(1.0);
  for (i64 j = 0; j < nel; ++j) put(nel + j + 1, s[j] == 1 ? 1.0 : 0.0);
  row_starts[order] = k + 1;
  // The rows hold 3, 3, 2, 1 and 1 entries per element, so nnz must be 10 * nel; for 3 elements
  // that is 30 entries in 11 rows.
  if (k != nnz) {
    error = 1;
    return;
  }
  // The matrix is symmetric, so its compressed rows serve as the solver's
  // compressed columns.
  i64 status = 0;
  double residual = std::numeric_limits<double>::max();
  double* w[16];
  // The solver gets 16 vectors of length order, cut one after the other from work.
  for (i64 j = 0; j < 16; ++j) w[j] = work + j * order;
  mrxqmr(row_starts, columns, values, order, 1, status, tolerance, residual, rhs, solution, w[0],
         w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], w[12], w[13], w[14],
         w[15], false);
  if (status != 0) {
    error = 1;
    return;
  }
  for (i64 i = 0; i < nel; ++i) {
    // The negated comparison also rejects NaN, which a test for <= 0 would let through.
    if (!(solution[i] > 0.0) || !(solution[nel + i] > 0.0)) {
      error = 1;
      return;
    }
  }
  for (i64 i = 0; i < nel; ++i) {
    const double ya = solution[i];
    const double yb = solution[nel + i];
    // Rescaling removes what the iterative solution leaves of the balance error, so na + nb gives
    // n up to rounding. With n = 2, va = vb = 1, ya = 0.9 and yb = 1.2, c is 2 / 2.1 and the
    // halves get about 0.857 and 1.143.
    const double c = n[i] / (va * ya + vb * yb);
    na[i] = va * c * ya;
    nb[i] = vb * c * yb;
  }
}

// Sets up the target compositions at the midpoints of the two parts by interpolating the profile
// through v and its neighbours, then leaves the balance to mrxgridupdate_optim_split2. The grid is
// only read. f is the share of the width that goes to the lower part.
void mrxgridupdate_optim_split(i64 root_at, i64 v, double f, Ws iw, double* work, double* na,
                               double* nb, i64& error) {
  // Written so that NaN fails as well; f of 0 or 1 would leave one part without width.
  if (!(f > 0.0 && f < 1.0)) {
    error = 1;
    return;
  }
  const RecordView<HomRootRecord> root(iw, root_at);
  const SystemView system(iw, root[hroot::kSystemRecord]);
  const RecordView<HomGridSettings> settings(iw, root[hroot::kGridSettings]);
  const i64 nel = system[hsys::kElements];
  const i64 geometry = root[hroot::kGeometry];
  const VolumeView vol(iw, v);
  const HomVolumeSpan span = hom_volume_span(iw, v);

  const std::vector<double> uo = hom_load_reals(iw, vol[hvol::kUFractions], nel);
  const std::vector<double> n = hom_load_reals(iw, vol[hvol::kMoles], nel);
  std::vector<double> up, un;
  double xp = 0.0;
  double xn = 0.0;
  side_profile(iw, vol[hvol::kPrevious], true, nel, uo, span.lo, up, xp);
  side_profile(iw, vol[hvol::kNext], false, nel, uo, span.hi, un, xn);
  const double xm = vol[hvol::kMidpoint];

  const double xs = span.lo + f * span.width();
  // ta runs from the previous position to v's midpoint, tb from there to the next one. For a
  // volume from 2 to 4 with midpoint 3, neighbours at 1 and 5 and f = 0.5, the parts have
  // midpoints 2.5 and 3.5, giving ta = 1.5 / 2 = 0.75 and tb = 0.5 / 2 = 0.25.
  const double ta = ((span.lo + xs) * 0.5 - xp) / (xm - xp);
  const double tb = ((xs + span.hi) * 0.5 - xm) / (xn - xm);
  std::vector<double> ua(static_cast<std::size_t>(nel)), ub(static_cast<std::size_t>(nel));
  for (i64 i = 0; i < nel; ++i) {
    ua[i] = up[i] + (uo[i] - up[i]) * ta;
    ub[i] = uo[i] + (un[i] - uo[i]) * tb;
  }
  const double va = hom_slab_size(span.lo, xs, geometry, false);
  const double vb = hom_slab_size(xs, span.hi, geometry, false);
  const double tolerance = settings[hgrid::kAccuracyFactor] * 1.0e-6;

  const i64 order = 3 * nel + 2;
  const i64 nnz = 10 * nel;
  std::vector<i64> row_starts(static_cast<std::size_t>(order + 1));
  std::vector<i64> columns(static_cast<std::size_t>(nnz));
  // work is shared out as matrix values, right side, solution and 16 solver vectors, so it must
  // hold nnz + 18 * order reals: 30 + 18 * 11 = 228 for 3 elements.
  double* values = work;
  double* rhs = values + nnz;
  double* solution = rhs + order;
  double* solver_work = solution + order;
  mrxgridupdate_optim_split2(nel, nnz, iw.at(system[hsys::kSubstitutional]), row_starts.data(),
                             columns.data(), va, vb, tolerance, n.data(), ua.data(), ub.data(),
                             values, rhs, solution, solver_work, na, nb, error);
}

// Keeps v as the lower half and builds a new volume u for the upper one, with a new surface and
// boundary point between them. The amounts come from the optimised split if it succeeds, else from
// the share of the size. Old links are read before they are overwritten throughout, so the order
// of the steps matters.
void mrxgridupdate_splitlfi(i64 root_at, i64 cell, i64 v, Ws iw, double* work, i64& error) {
  const RecordView<HomRootRecord> root(iw, root_at);
  const SystemView system(iw, root[hroot::kSystemRecord]);
  const RecordView<HomInterpolationSettings> interpolation(iw, root[hroot::kInterpolationSettings]);
  const RecordView<HomCellGridRecord> grid(
      iw, RecordView<HomCellGeometryRecord>(iw, RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry])[hcellgeom::kGrid]);
  const i64 nel = system[hsys::kElements];
  const i64 nph = system[hsys::kPairs];
  const i64 geometry = root[hroot::kGeometry];
  const bool molar = system[hsys::kLatticeFixed] != 0;
  const VolumeView vol(iw, v);

  // The subregion is checked before anything changes.
  const i64 subregion = hom_subregion_numbered(iw, grid[hcellgrid::kFirstSubregion], vol[hvol::kRegion]);
  if (subregion <= 0) {
    hom_say("ERROR UPDATING GRID. SUBREGION INDEX ERROR.");
    error = 1;
    return;
  }

  constexpr double f = 0.5;
  std::vector<double> na(static_cast<std::size_t>(nel)), nb(static_cast<std::size_t>(nel));
  i64 split_error = 0;
  // This must run while v is still whole, since it reads v's span, moles and neighbours. Its
  // failure stays in split_error and only selects the simpler division below.
  mrxgridupdate_optim_split(root_at, v, f, iw, work, na.data(), nb.data(), split_error);
  const bool optimum = split_error == 0;

  grid[hcellgrid::kVolumes] += 1;
  grid[hcellgrid::kFaces] += 1;
  grid[hcellgrid::kBoundaryPoints] += 1;
  RecordView<HomSubregionRecord>(iw, subregion)[hsubregion::kVolumes] += 1;

  // The span is kept from before the cut; its lower and upper members also tell which slot of v's
  // lists lies on which side.
  const HomVolumeSpan span = hom_volume_span(iw, v);
  bool taken = true;
  // The array is requested before taken is consulted, so one failure does not skip the later
  // requests, and taken stays false once any has failed.
  auto take = [&](auto record, auto word, i64 n) { taken = take_hom_array(record, word, n) && taken; };

  // 3. The new volume u follows v in the chain.
  i64 u_at = 0;
  dtake(u_at, hvol::kWords, iw);
  const VolumeView u(iw, u_at);
  const i64 old_next = vol[hvol::kNext];
  u[hvol::kNext] = old_next;
  u[hvol::kPrevious] = v;
  vol[hvol::kNext] = u_at;
  if (old_next > 0) VolumeView(iw, old_next)[hvol::kPrevious] = u_at;
  const i64 slots = vol[hvol::kSlots];
  u[hvol::kSlots] = slots;
  // u is now the last volume and takes the outer-boundary mark; v keeps it only if it is also the
  // first.
  if (old_next <= 0) {
    u[hvol::kAtOuterBoundary] = 1;
    vol[hvol::kAtOuterBoundary] = vol[hvol::kPrevious] <= 0 ? 1 : 0;
  }

  // 4. Neighbour lists, in v's orientation.
  take(u, hvol::kNeighbours, slots);
  const i64 vn = vol[hvol::kNeighbours];
  const i64 un = u[hvol::kNeighbours];
  iw[un + span.lower] = v;
  // Must come before the next line, which replaces v's upper neighbour by u.
  iw[un + span.upper] = iw[vn + span.upper];
  iw[vn + span.upper] = u_at;
  if (old_next > 0) {
    const i64 list = VolumeView(iw, old_next)[hvol::kNeighbours];
    const i64 e = entry_naming(iw, list, v);
    if (e >= 0) iw[list + e] = u_at;
  }

  // 5. Sizes and grid points of the halves.
  const double xs = span.lo + f * span.width();
  vol[hvol::kSize] = hom_slab_size(span.lo, xs, geometry, molar);
  u[hvol::kSize] = hom_slab_size(xs, span.hi, geometry, molar);
  vol[hvol::kMidpoint] = 0.5 * (span.lo + xs);
  u[hvol::kMidpoint] = 0.5 * (xs + span.hi);

  // 6.-8. Amounts.
  take(u, hvol::kMoleFractions, nel);
  take(u, hvol::kUFractions, nel);
  take(u, hvol::kMoles, nel);
  if (!optimum) {
    const std::vector<double> n = hom_load_reals(iw, vol[hvol::kMoles], nel);
    // The share follows the sizes and not f, because halves of equal width need not have equal
    // size. Sizes 1 and 3 give fa = 0.25, so 8 moles become 2 and 6.
    const double fa = double(vol[hvol::kSize]) / (double(vol[hvol::kSize]) + double(u[hvol::kSize]));
    const double fb = 1.0 - fa;
    for (i64 i = 0; i < nel; ++i) {
      na[i] = fa * n[i];
      nb[i] = fb * n[i];
    }
  }
  storrn(nel, iw.at(vol[hvol::kMoles]), na.data());
  storrn(nel, iw.at(u[hvol::kMoles]), nb.data());
  if (optimum) {
    hom_refresh_amounts(iw, system.address(), v);
    hom_refresh_amounts(iw, system.address(), u_at);
  } else {
    // Dividing in proportion leaves the composition as it was, so u copies v's fractions and only
    // the totals are summed anew.
    for (const auto word : {hvol::kMoleFractions, hvol::kUFractions})
      for (i64 i = 0; i < nel; ++i) iw[u[word] + i] = iw[vol[word] + i];
    double ta = 0.0;
    double tb = 0.0;
    for (i64 i = 0; i < nel; ++i) {
      ta += na[i];
      tb += nb[i];
    }
    vol[hvol::kTotalMoles] = ta;
    u[hvol::kTotalMoles] = tb;
  }

  // 9. The remaining arrays and copies.
  for (const auto word : {hvol::kFluxSum, hvol::kIterate, hvol::kPotentials, hvol::kMobilities,
                          hvol::kResidualWeights, hvol::kBeforeLineSearch})
    take(u, word, nel);
  take(u, hvol::kFaces, slots);
  if (interpolation[hinterp::kDiscretization] == 2) {
    i64 number = 0;
    // With discretization 2 the new volume asks for a number of its own in the subregion;
    // otherwise it shares v's.
    find_free_grid_point_nr(root_at, subregion, number, iw);
    u[hvol::kGridPoint] = number;
  } else {
    u[hvol::kGridPoint] = vol[hvol::kGridPoint];
  }
  u[hvol::kRegion] = vol[hvol::kRegion];
  u[hvol::kTargetWidth] = double(vol[hvol::kTargetWidth]);
  u[hvol::kBranch] = vol[hvol::kBranch];
  if (root[hroot::kNonIsothermal] == 1) {
    take(u, hvol::kPotentialSlopes, nel);
    take(u, hvol::kTransportHeats, nel);
  }
  take(u, hvol::kChangeAtJacobian, nel);
  if (molar) {
    // The length matches the molar-volume array of the phase-amount look-up, 11 for 3 elements and
    // 2 pairs. The copy gives u v's data, and is skipped if the array could not be had.
    const i64 words = nel * nph + 1 + 2 * nph;
    take(u, hvol::kPhaseData, words);
    if (u[hvol::kPhaseData] > 0)
      for (i64 i = 0; i < words; ++i) iw[u[hvol::kPhaseData] + i] = iw[vol[hvol::kPhaseData] + i];
  }

  // 10.-11. The new surface between the halves.
  const i64 vf = vol[hvol::kFaces];
  const i64 uf = u[hvol::kFaces];
  const i64 f_low = iw[vf + span.lower];
  // Both old surfaces are read now because v's upper slot is about to name the new one.
  const i64 f_up = iw[vf + span.upper];
  i64 s_at = 0;
  dtake(s_at, hface::kWords, iw);
  const SurfaceView s(iw, s_at);
  iw[vf + span.upper] = s_at;
  iw[uf + span.lower] = s_at;
  iw[uf + span.upper] = f_up;
  const SurfaceView up(iw, f_up);
  // The new surface copies the orientation of the upper one. If v was on that surface's upper
  // side, u takes the place there and the new surface has v above and u below; otherwise the sides
  // are the other way round.
  const bool v_above = up[hface::kUpper] == v;
  if (v_above) {
    up[hface::kUpper] = u_at;
    s[hface::kUpper] = v;
    s[hface::kLower] = u_at;
  } else {
    if (up[hface::kLower] == v) up[hface::kLower] = u_at;
    s[hface::kUpper] = u_at;
    s[hface::kLower] = v;
  }
  link_between<HomFaceRecord>(iw, f_low, f_up, s_at);
  s[hface::kOneSided] = 0;
  s[hface::kFactorB] = hom_area_at(xs, geometry, molar);
  // The inverse distance between the midpoints, so it needs the new midpoints set above; 2.5 and
  // 3.5 give 1.
  s[hface::kFactorA] = 1.0 / std::abs(double(vol[hvol::kMidpoint]) - double(u[hvol::kMidpoint]));
  s[hface::kGridPointCount] = 1;
  take(s, hface::kGridPoints, 1);
  take(s, hface::kFluxStart, nel);
  take(s, hface::kFluxNew, nel);
  take(s, hface::kBaseAmount, nel);

  // 12. The new boundary point at the cut.
  i64 p_at = 0;
  dtake(p_at, hgridpt::kWords, iw);
  PointView(iw, p_at)[hgridpt::kCoordinate] = xs;
  if (s[hface::kGridPoints] > 0) iw[s[hface::kGridPoints]] = p_at;
  const i64 p_low = iw[SurfaceView(iw, f_low)[hface::kGridPoints]];
  const i64 p_up = iw[up[hface::kGridPoints]];
  // The point chain is extended between the points of the same two surfaces, again in whichever
  // direction it runs.
  link_between<HomGridPointRecord>(iw, p_low, p_up, p_at);
  // A failed array request is reported only after the halves are linked, so this error comes with
  // a changed grid, unlike the subregion error at the start.
  if (!taken) error = 1;
}

}  // namespace vn
