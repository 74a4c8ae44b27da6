// Per-volume pieces of step doubling.
#include "diffusion/homogenization/step_doubling.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// A face that closes the cell: the closed code on its outer side.
bool closed_face(Ws iw, i64 face) {
  // A negative upper side is taken as the outside code and decides alone; the lower side is read
  // only when the upper one is not negative. An upper code that is negative but not kClosed
  // therefore gives false, whatever the lower side holds.
  RecordView<HomFaceRecord> f(iw, face);
  return f[hface::kUpper] < 0 ? f[hface::kUpper] == hface::kClosed
                              : f[hface::kLower] == hface::kClosed;
}

// One walk of the face chain keeps its first and last record. A grid without faces leaves first at
// 0 and counts as not closed; with a single face both tests look at the same record.
bool closed_at_both_ends(Ws iw, i64 grid) {
  i64 first = 0, last = 0;
  for (const i64 face :
       chain<HomFaceRecord>(iw, RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstFace])) {
    if (first == 0) first = face;
    last = face;
  }
  return first > 0 && closed_face(iw, first) && closed_face(iw, last);
}

}  // namespace

void mrxsolve_2(i64 n, const double* a, double* b) {
  for (i64 i = 0; i < n; ++i) b[i] = 0.5 * a[i];
}

void mrxsolve_3(i64 n, double* moles, const double* dn, double& total) {
  total = 0.0;
  for (i64 i = 0; i < n; ++i) {
    moles[i] += dn[i];
    total += moles[i];
  }
}

void mrxsolve_4(i64 n, const double* a, const double* b, double* c) {
  for (i64 i = 0; i < n; ++i) c[i] = a[i] - b[i];
}

void mrxsolve_5(i64 n, const double* f, const double* h1, const double* h2, const double* n0,
                double n_tot, double theta, double tol, double accuracy, double* dn,
                StepDoublingVerdict& verdict) {
  // The comparison is exact, so a theta merely close to 0.5 takes the other formula. With f = 1.0
  // and halves = 1.3, e is 0.3 and dn becomes 1.4 for theta 0.5, else 1.6.
  const bool second_order = theta == 0.5;
  for (i64 i = 0; i < n; ++i) {
    const double halves = h1[i] + h2[i];
    const double e = halves - f[i];
    dn[i] = second_order ? halves + e / 3.0 : 2.0 * halves - f[i];
    // The n_tot share keeps the scale above zero for an element that starts with no moles, as long
    // as n_tot and tol are positive.
    const double s = n_tot * tol + n0[i];
    // Flags are set here and never cleared, so one verdict can gather several volumes. With s = 2
    // and accuracy = 0.01, an error above 0.01 stops growth and one above 1.0 rejects.
    if (std::fabs(e) > 0.5 * s * accuracy) verdict.no_growth = true;
    // A non-finite error rejects the step as well.
    if (!(std::fabs(e) <= 50.0 * s * accuracy)) verdict.reject = true;
  }
}

void mrxsolve_8(i64 n, const double* from, double* to) { std::copy(from, from + n, to); }

bool mrxsolve_nothing_changes(i64 settings, Ws iw) {
  RecordView<HomRootRecord> root(iw, settings);
  RecordView<HomSystemRecord> system(iw, root[hroot::kSystemRecord]);
  if (root[hroot::kNonIsothermal] == 1 && iw[dws::kHeatTransfer] != 0) return false;
  if (system[hsys::kMovingInterfaces] == 1) return false;
  const i64 n = system[hsys::kElements];
  const i64 nph = system[hsys::kPairs];
  const double tol =
      RecordView<HomGridSettings>(iw, root[hroot::kGridSettings])[hgrid::kRelativeTolerance];
  const i64 first = RecordView<HomCellSetRecord>(iw, root[hroot::kCellSet])[hcellset::kFirstCell];
  // Kept across cells, so the last volume of one cell is compared with the first volume of the
  // next. Each volume is held against its predecessor, not against the first one.
  i64 previous_x = 0;
  i64 first_phases = 0;
  bool first_cell = true;
  for (const i64 cell : chain<HomCellRecord>(iw, first)) {
    const i64 grid = hom_cell_grid(iw, cell);
    if (!closed_at_both_ends(iw, grid)) return false;
    RecordView<HomCellGridRecord> g(iw, grid);
    for (const i64 v : chain<HomVolumeRecord>(iw, g[hcellgrid::kFirstVolume])) {
      const i64 x = RecordView<HomVolumeRecord>(iw, v)[hvol::kMoleFractions];
      // Written as a negated <= so that a NaN fraction counts as a change and the step is not
      // skipped.
      if (previous_x > 0)
        for (i64 k = 0; k < n; ++k)
          if (!(std::fabs(loadr(x + k, iw) - loadr(previous_x + k, iw)) <= tol)) return false;
      previous_x = x;
    }
    const i64 region = g[hcellgrid::kFirstSubregion];
    const i64 phases =
        region > 0 ? RecordView<HomSubregionRecord>(iw, region)[hsubregion::kPhasesPresent] : 0;
    if (first_cell) {
      first_phases = phases;
      first_cell = false;
    } else {
      // From the second cell on, a missing phase list on either side counts as a difference,
      // because there is nothing to compare.
      if (phases <= 0 || first_phases <= 0) return false;
      for (i64 p = 0; p < nph; ++p)
        if (iw[phases + p] != iw[first_phases + p]) return false;
    }
  }
  return true;
}

}  // namespace vn
