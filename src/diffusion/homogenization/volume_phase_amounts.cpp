// Phase amounts of one finite volume.
#include "diffusion/homogenization/volume_phase_amounts.hpp"

#include <algorithm>
#include <vector>

#include "diffusion/homogenization/potentials_and_mobilities.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// The look-up's output arrays, grown to the largest system seen and
// reused.
struct LookupArrays {
  std::vector<double> point, mu, mobility, phase_x, phase_u, derivatives, dmu, heats, molar_volume;
};
// One set serves all calls, so its contents last only until the next call; results that must
// outlive it are copied out.
LookupArrays lookup_arrays;

// Never shrinks the array, so it can be longer than n with old values behind the first n. Growing
// moves the storage, which is why each array is sized once per call.
double* sized(std::vector<double>& v, i64 n) {
  if (static_cast<i64>(v.size()) < n) v.resize(static_cast<std::size_t>(std::max<i64>(n, 1)));
  return v.data();
}

}  // namespace

void hom_volume_phase_amounts(i64 settings, i64 volume, double t, Ws rova3, Ws scratch, Ws rez,
                              Ws iw, double* amounts, double* mu, i64& error) {
  const RecordView<HomRootRecord> root(iw, settings);
  const RecordView<HomSystemRecord> system(iw, root[hroot::kSystemRecord]);
  const RecordView<HomGridSettings> grid(iw, root[hroot::kGridSettings]);
  const RecordView<HomVolumeRecord> vol(iw, volume);
  const i64 n = system[hsys::kElements];
  const i64 m = system[hsys::kPairs];
  const i64 o = n * m;
  LookupArrays& a = lookup_arrays;
  double* point = sized(a.point, n);
  loadrn(n, iw.at(vol[hvol::kMoleFractions]), point);
  const bool thermal = root[hroot::kNonIsothermal] == 1;
  i64 grid_point = vol[hvol::kGridPoint];
  error = 0;
  // The look-up fills the caller's amounts directly, the rest goes to the shared arrays. For 3
  // elements and 2 pairs o is 6, derivatives needs 3 * 6 + 2 = 20 reals and molar_volume 1 + 4 + 6
  // = 11.
  mrxmurmob2(n, m, grid_point, root[hroot::kUseInterpolation], vol[hvol::kBranch],
             system[hsys::kMoleFractionBasis], error, point, sized(a.mu, n),
             sized(a.mobility, o), amounts, sized(a.phase_x, o), sized(a.phase_u, o),
             sized(a.derivatives, n * o + m), iw.at(system[hsys::kSubstitutional]),
             RecordView<HomFunctionRecord>(iw, root[hroot::kFunctionRecord]).words_from(hfunc::kMobilityFlags), iw.at(system[hsys::kPhaseKinds]),
             vol[hvol::kRegion], t, thermal ? 1 : 0, sized(a.dmu, n), sized(a.heats, o),
             grid[hgrid::kRelativeTolerance], sized(a.molar_volume, 1 + 2 * m + o),
             system[hsys::kLatticeFixed], rova3, scratch, rez, iw);
  // The number is stored before the error test, so it is kept after a failed look-up too, whereas
  // the potentials are not.
  vol[hvol::kGridPoint] = grid_point;
  if (error != 0) return;
  storrn(n, iw.at(vol[hvol::kPotentials]), a.mu.data());
  // Copying stops at n because a.mu may still have the length of a larger system.
  if (mu != nullptr) std::copy(a.mu.begin(), a.mu.begin() + n, mu);
}

}  // namespace vn
