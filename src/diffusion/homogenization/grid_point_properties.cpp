// Grid-point properties of the homogenization model.
#include "diffusion/homogenization/grid_point_properties.hpp"

#include <algorithm>
#include <vector>

#include "diffusion/homogenization/equilibrium_fallback.hpp"
#include "diffusion/homogenization/grid_point_cache.hpp"
#include "diffusion/homogenization/grid_equilibria.hpp"
#include "diffusion/homogenization/homogenization_functions.hpp"
#include "diffusion/homogenization/interface_velocity.hpp"
#include "diffusion/homogenization/labyrinth_factor.hpp"
#include "diffusion/homogenization/paraequilibrium.hpp"
#include "diffusion/homogenization/potentials_and_mobilities.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// Works out the local state of one finite volume and stores it in the arrays its record points to.
// A gathering pass of the cache ends early with a recorded request. Otherwise phase data come from
// the paraequilibrium or the general evaluation, are averaged to effective mobilities and, at an
// interface, give transformed derivatives and u-fractions for both sides. The intermediate arrays
// are shared by all calls and overwritten each time, so calls must not overlap.
void say(std::string_view text) { logtofileandfirelogevent(output_unit(), list_directed({text})); }

void store(Ws iw, i64 at, const double* from, i64 count) {
  for (i64 i = 0; i < count; ++i) storr(at + i, iw, from[i]);
}

// Per-call arrays, grown to the largest system seen and reused, so that a
// property pass allocates nothing once warm.
struct Scratch {
  std::vector<double> point, mu, dmu, molar_volume, result, block, sides, sums, phase_x, fractions;
};
Scratch scratch_arrays;

// Never shrinks and does not clear: after a larger system the vector is longer than n and holds
// old numbers, so the element count is passed on separately and size() is not used for it.
std::vector<double>& sized(std::vector<double>& v, i64 n) {
  if (static_cast<i64>(v.size()) < n) v.resize(static_cast<std::size_t>(n));
  return v;
}

// The first region record of the grid with this number, 0 for none.
i64 region_record(Ws iw, i64 grid, i64 number) {
  for (const i64 e : chain<HomSubregionRecord>(iw, iw[grid + hcellgrid::kFirstSubregion.word])) {
    if (RecordView<HomSubregionRecord>(iw, e)[hsubregion::kNumber] == number) return e;
  }
  return 0;
}

}  // namespace

// Results are stored stage by stage, so a late failure leaves the earlier ones in the record: if
// the averaging fails, the new potentials are already in place.
void mrxismurmob(i64& error, i64& interface_status, double* work, i64 settings, i64 cell,
                 i64 volume, Ws rova3, Ws scratch, Ws rez, Ws iw) {
  RecordView<HomRootRecord> root(iw, settings);
  RecordView<HomSystemRecord> system(iw, root[hroot::kSystemRecord]);
  RecordView<HomGridSettings> integration(iw, root[hroot::kGridSettings]);
  RecordView<HomVolumeRecord> vol(iw, volume);
  const i64 functions = root[hroot::kFunctionRecord];
  const i64 n = system[hsys::kElements];
  const i64 m = system[hsys::kPairs];
  const i64 o = n * m;
  interface_status = 0;
  const bool thermal = root[hroot::kNonIsothermal] == 1;
  const double t = hom_volume_temperature(iw, settings, volume);
  const i64 composition = vol[hvol::kMoleFractions];

  // Here work serves as the coordinate list, not as the block layout below. For n = 3 it holds the
  // mole fractions at 0 to 2, the temperature at 3 and the pressure at 4, matching the n + 2
  // coordinates the cache is sized for. No property in the record changes.
  if (integration[hgrid::kCacheInUse] == 1 && integration[hgrid::kCacheFilling] == 1) {
    for (i64 k = 0; k < n; ++k) work[k] = loadr(composition + k, iw);
    work[n] = t;
    work[n + 1] = system[hsys::kPressure];
    mrxgather_variable_data(vol[hvol::kBranch], vol[hvol::kGridPoint], work);
    return;
  }

  // For n = 3 and m = 2, o is 6: mobilities start at 0, fractions at 6, compositions at 8,
  // u-fractions at 14, the 20 derivatives at 20 and the heats at 40. The room handed on to
  // mrxparacalc begins at 46. Changing one block's length moves all those behind it.
  double* mobility = work;
  double* fractions = work + o;
  double* phase_x = work + o + m;
  double* phase_u = work + 2 * o + m;
  double* derivatives = work + 3 * o + m;
  double* heats = work + (n + 3) * o + 2 * m;
  // A negative region number marks an interface record.
  const bool interface = vol[hvol::kRegion] < 0;
  const i64 substitutional = system[hsys::kSubstitutional];
  const i64* included = &iw[functions + hfunc::kMobilityFlags.word];

  Scratch& a = scratch_arrays;
  // The paraequilibrium setting affects interface records only; ordinary volumes take the general
  // evaluation even when it is on.
  const bool paraequilibrium = interface && root[hroot::kParaequilibrium] == 1;
  if (paraequilibrium) {
    i64 status = 0;
    mrxparacalc(settings, cell, volume, status, error, mobility, fractions, phase_x, phase_u,
                derivatives, heats, work + (n + 4) * o + 2 * m, rova3, scratch, rez, iw);
    // A nonzero status counts as a failure even if error stayed 0.
    if (error == 0 && status != 0) error = 1;
    if (error != 0) {
      say("ERROR IN MRXISMURMOB ON CALL TO MRXPARACALC");
      return;
    }
  } else {
    std::vector<double>& point = sized(a.point, n);
    for (i64 k = 0; k < n; ++k) point[static_cast<std::size_t>(k)] = loadr(composition + k, iw);
    i64 grid_point = vol[hvol::kGridPoint];
    const i64 keep_frame = system[hsys::kLatticeFixed];
    const i64 slopes = thermal ? vol[hvol::kPotentialSlopes] : 0;
    std::vector<double>& mu = sized(a.mu, n);
    std::vector<double>& dmu = sized(a.dmu, n);
    const i64 phase_data = vol[hvol::kPhaseData];
    // One value, two blocks of m and one of o, so 11 reals for n = 3 and m = 2. They are kept in
    // the record only when the lattice-fixed word is set.
    std::vector<double>& molar_volume = sized(a.molar_volume, 1 + 2 * m + o);
    mrxmurmob2(n, m, grid_point, root[hroot::kUseInterpolation], vol[hvol::kBranch],
               system[hsys::kMoleFractionBasis], error, point.data(), mu.data(), mobility,
               fractions, phase_x, phase_u, derivatives, &iw[substitutional], included,
               &iw[system[hsys::kPhaseKinds]], vol[hvol::kRegion], t, thermal ? 1 : 0, dmu.data(),
               heats, integration[hgrid::kRelativeTolerance], molar_volume.data(), keep_frame,
               rova3, scratch, rez, iw);
    // Written back before the error test, so the record takes the returned grid point after a
    // failed evaluation too.
    vol[hvol::kGridPoint] = grid_point;
    if (error != 0) {
      say("ERROR IN MRXISMURMOB ON CALL TO MRXMURMOB");
      return;
    }
    store(iw, vol[hvol::kPotentials], mu.data(), n);
    if (thermal) store(iw, slopes, dmu.data(), n);
    if (keep_frame != 0) store(iw, phase_data, molar_volume.data(), 1 + 2 * m + o);
  }

  if (interface) {
    // The phase data are saved now because the start of work is reused further down. The
    // derivatives stored here are still the untransformed ones and are replaced after mrxdfdn.
    store(iw, vol[hvol::kInterfaceData], derivatives, n * o + m);
    store(iw, vol[hvol::kInterfacePhaseX], phase_x, o);
    store(iw, vol[hvol::kInterfaceFractions], fractions, m);
    store(iw, vol[hvol::kInterfaceMobilities], mobility, o);
    if (thermal) store(iw, vol[hvol::kInterfaceHeats], heats, o);
  }

  RecordView<HomFunctionRecord> function(iw, functions);
  const i64 number = function[hfunc::kFunction];
  const i64 parameter = function[hfunc::kMatrixPhase];
  std::vector<double>& result = sized(a.result, n);
  mrxeffmob(number, parameter, included, m, n, error, fractions, mobility, result.data());
  if (error != 0) {
    say("ERROR IN MRXISMURMOB ON CALL TO MRXEFFMOB");
    return;
  }
  // The labyrinth factor is applied between averaging and storing, and to the mobilities alone;
  // the heats of transport below are averaged with the same function without it.
  if (number == hfunc::kLabyrinthFunction) {
    mrxlabyrinth_factor(settings, cell, volume, result.data(), mobility, fractions, iw, error);
    if (error != 0) {
      say("ERROR IN MRXISMURMOB");
      return;
    }
  }
  // Must come before the thermal part, which reuses result for the averaged heats.
  store(iw, vol[hvol::kMobilities], result.data(), n);
  if (thermal) {
    mrxeffmob(number, parameter, included, m, n, error, fractions, heats, result.data());
    if (error != 0) {
      say("ERROR IN MRXISMURMOB ON CALL TO MRXEFFMOB");
      return;
    }
    store(iw, vol[hvol::kTransportHeats], result.data(), n);
  }

  if (!interface) return;
  // The work array's start is free again past this point.
  std::vector<double>& block = sized(a.block, n * o + m);
  for (i64 i = 0; i < n * o + m; ++i)
    block[static_cast<std::size_t>(i)] = loadr(vol[hvol::kInterfaceData] + i, iw);
  mrxdfdn(n, m, &iw[substitutional], block.data(), phase_x, work);
  store(iw, vol[hvol::kInterfaceData], block.data(), n * o + m);

  const i64 grid = iw[iw[cell + hcell::kGeometry.word] + hcellgeom::kGrid.word];
  const i64 lower_volume = vol[hvol::kPrevious];
  // The lower region is that of the volume before the interface, and the upper one is simply the
  // next in the region chain, so the chain must run in the same order as the volumes. With regions
  // 1 and 2, a previous volume in region 1 gives records 1 and 2.
  const i64 lower =
      region_record(iw, grid, RecordView<HomVolumeRecord>(iw, lower_volume)[hvol::kRegion]);
  const i64 upper = lower > 0 ? RecordView<HomSubregionRecord>(iw, lower)[hsubregion::kNext] : 0;
  if (lower <= 0 || upper <= 0) {
    // Setting both flags tells the caller that the interface step failed and not the property
    // evaluation.
    error = 1;
    interface_status = 1;
    say("ERROR IN MRXISMURMOB: NO REGIONS ON BOTH SIDES OF THE INTERFACE");
    return;
  }
  std::vector<double>& h = sized(a.sides, 2 * n);
  std::vector<double>& sums = sized(a.sums, 2 * n);
  std::vector<double>& stored_x = sized(a.phase_x, o);
  std::vector<double>& stored_f = sized(a.fractions, m);
  // Compositions and fractions are taken from the record, not from work, which has been given away
  // since they were computed.
  for (i64 i = 0; i < o; ++i)
    stored_x[static_cast<std::size_t>(i)] = loadr(vol[hvol::kInterfacePhaseX] + i, iw);
  for (i64 p = 0; p < m; ++p)
    stored_f[static_cast<std::size_t>(p)] = loadr(vol[hvol::kInterfaceFractions] + p, iw);
  // The phases-present lists of the two regions tell the sides apart; phase fractions and
  // compositions are common to both. The sums are not kept.
  mrxinterflux_ufint(n, m, error, &iw[substitutional],
                     &iw[RecordView<HomSubregionRecord>(iw, lower)[hsubregion::kPhasesPresent]],
                     &iw[RecordView<HomSubregionRecord>(iw, upper)[hsubregion::kPhasesPresent]],
                     h.data(), h.data() + n, sums.data(), sums.data() + n, stored_f.data(),
                     stored_x.data());
  if (error != 0) {
    interface_status = 1;
    return;
  }
  // Both halves of h go into the record as one run of 2n reals, the second side starting at offset
  // n.
  store(iw, vol[hvol::kInterfaceUFractions], h.data(), 2 * n);
}

}  // namespace vn
