// Passes of the Newton iteration over every finite volume of a run.
#include "diffusion/homogenization/newton_passes.hpp"

#include <vector>

#include "diffusion/homogenization/newton_measure.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

using Vec = std::vector<double>;

// Calls visit(grid, volume) for every volume of every cell in chain order.
template <class Visit>
void for_each_volume(i64 settings, Ws iw, Visit visit) {
  // The visitor also gets the cell's grid, because the right-hand side belongs to the cell and not
  // to the volume.
  RecordView<HomRootRecord> root(iw, settings);
  const i64 first = RecordView<HomCellSetRecord>(iw, root[hroot::kCellSet])[hcellset::kFirstCell];
  for (const i64 cell : chain<HomCellRecord>(iw, first)) {
    const i64 grid = hom_cell_grid(iw, cell);
    for (const i64 v : chain<HomVolumeRecord>(
             iw, RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstVolume]))
      visit(grid, v);
  }
}

i64 elements(i64 settings, Ws iw) {
  RecordView<HomRootRecord> root(iw, settings);
  return RecordView<HomSystemRecord>(iw, root[hroot::kSystemRecord])[hsys::kElements];
}

RecordView<HomGridSettings> integration(i64 settings, Ws iw) {
  return RecordView<HomGridSettings>(iw,
                                     RecordView<HomRootRecord>(iw, settings)[hroot::kGridSettings]);
}

}  // namespace

// homogenization_residual_measure reads the weights stored here, so this pass has to run before
// it, and again whenever dt or the amounts change, since both enter the weight.
void homogenization_residual_weights(i64 settings, double dt, Ws iw) {
  const i64 n = elements(settings, iw);
  const double tol = integration(settings, iw)[hgrid::kRelativeTolerance];
  // One buffer serves all volumes: mrxdtsolve_3 overwrites its n values before they are stored.
  Vec w(static_cast<std::size_t>(n));
  for_each_volume(settings, iw, [&](i64, i64 volume) {
    RecordView<HomVolumeRecord> v(iw, volume);
    const Vec moles = hom_load_reals(iw, v[hvol::kMoles], n);
    mrxdtsolve_3(n, v[hvol::kTotalMoles], moles.data(), tol, dt, w.data());
    storrn(n, iw.at(v[hvol::kResidualWeights]), w.data());
  });
}

double homogenization_residual_measure(i64 settings, Ws iw) {
  const i64 n = elements(settings, iw);
  const double tol = integration(settings, iw)[hgrid::kRelativeTolerance];
  const double accuracy = integration(settings, iw)[hgrid::kAccuracyFactor];
  // mrxdtsolve_1 adds to the measure, so it starts at zero here and grows over all cells; the
  // result is one number for the whole run.
  double measure = 0.0;
  Vec r(static_cast<std::size_t>(n));
  for_each_volume(settings, iw, [&](i64 grid, i64 volume) {
    RecordView<HomVolumeRecord> v(iw, volume);
    const Vec moles = hom_load_reals(iw, v[hvol::kMoles], n);
    const Vec f = hom_load_reals(iw, v[hvol::kFluxSum], n);
    const Vec dn = hom_load_reals(iw, v[hvol::kIterate], n);
    const Vec w = hom_load_reals(iw, v[hvol::kResidualWeights], n);
    mrxdtsolve_1(n, v[hvol::kTotalMoles], moles.data(), f.data(), dn.data(), w.data(), tol,
                 accuracy, r.data(), measure);
    const i64 rhs = RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kRightHandSide];
    // Volume numbers start at 1: with n = 4, volume 3 fills offsets 8 to 11. Numbers must be
    // unique within a cell, or one volume's residual would overwrite another's.
    storrn(n, iw.at(rhs + (v[hvol::kNumber] - 1) * n), r.data());
  });
  return measure;
}

void homogenization_copy_volume_arrays(i64 settings, Ws iw, IntWord<HomVolumeRecord> from,
                                       IntWord<HomVolumeRecord> to) {
  const i64 n = elements(settings, iw);
  for_each_volume(settings, iw, [&](i64, i64 volume) {
    RecordView<HomVolumeRecord> v(iw, volume);
    // Unlike copy_array in newton_measure.cpp there is no test for an absent array, so both words
    // must hold addresses of n reals in every volume. The words are copied raw, with no
    // conversion.
    const i64 a = v[from], b = v[to];
    for (i64 k = 0; k < n; ++k) iw[b + k] = iw[a + k];
  });
}

}  // namespace vn
