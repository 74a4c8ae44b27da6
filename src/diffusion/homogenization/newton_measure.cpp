// Per-volume pieces of the Newton iteration of a step.
#include "diffusion/homogenization/newton_measure.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "diffusion/homogenization/settings_records.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "ips/numeric_routines.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// The scale of element i's residual: its amount plus the absolute floor.
double residual_scale(double moles, double n_tot, double tol) { return moles + n_tot * tol; }

// Copies the n reals of array word `word` of volume `from` into `to`.
void copy_array(Ws iw, i64 from, i64 to, IntWord<HomVolumeRecord> word, i64 n) {
  // An address of zero or below in either volume skips the copy without an error, so the target
  // then keeps what it had.
  const i64 a = RecordView<HomVolumeRecord>(iw, from)[word];
  const i64 b = RecordView<HomVolumeRecord>(iw, to)[word];
  if (a <= 0 || b <= 0) return;
  for (i64 k = 0; k < n; ++k) iw[b + k] = iw[a + k];
}

}  // namespace

void mrxchconv(i64 n, double n_tot, const double* moles, const double* f, const double* dn,
               double tol, double accuracy, bool& converged) {
  // The flag is only ever cleared here, so one flag can be passed through many volumes; it must be
  // true before the first.
  for (i64 i = 0; i < n; ++i)
    if (std::fabs(f[i] - dn[i]) > 0.1 * accuracy * residual_scale(moles[i], n_tot, tol)) {
      converged = false;
      return;
    }
}

void mrxdtsolve_1(i64 n, double n_tot, const double* moles, const double* f, const double* dn,
                  const double* w, double tol, double accuracy, double* r, double& measure) {
  constexpr double pi = std::numbers::pi;
  for (i64 i = 0; i < n; ++i) {
    const double e = f[i] - dn[i];
    r[i] = -w[i] * e;
    // x is 1 exactly at the limit that mrxchconv tests. There sigma is about 0.90 and the element
    // adds about 0.81; at x = 0.1 sigma is about 0.12 and it adds only about 0.00015.
    const double x = std::fabs(e) / (residual_scale(moles[i], n_tot, tol) * 0.1 * accuracy);
    const double sigma = (std::atan(2.0 * pi * (x - 0.5)) + 0.5 * pi) / pi;
    measure += (x * sigma) * (x * sigma);
  }
}

void mrxdtsolve_2(i64 n, double factor, const double* moles, const double* delta, double* dn,
                  i64& error) {
  for (i64 i = 0; i < n; ++i) {
    // The step is relative to the element's amount, so an element with zero moles is not moved by
    // a finite delta.
    const double v = dn[i] + factor * moles[i] * delta[i];
    // Tested before the store, so dn[i] keeps its last value; the elements before i have already
    // moved.
    if (double_is_inf_or_nan(v) != 0) {
      error = 1;
      return;
    }
    dn[i] = v;
  }
}

void mrxdtsolve_3(i64 n, double n_tot, const double* moles, double tol, double dt, double* w) {
  for (i64 i = 0; i < n; ++i) w[i] = 1.0 / (residual_scale(moles[i], n_tot, tol) * dt);
}

void mrxdtsolve_4(i64 n, double* a) { std::fill(a, a + n, 0.0); }

void mrxdtsolve_5(i64 n, const double* from, double* to) { std::copy(from, from + n, to); }

double newton_third_trial_factor(double f0, double f_half, double f1) {
  // With f0 = 4, f_half = 1 and f1 = 2, c is 16 and the minimum lies at (12 - 4 + 2) / 16 = 0.625.
  const double c = 4.0 * (f0 - 2.0 * f_half + f1);
  // This test comes first because a NaN would fail the c <= 0 comparison and reach the clamp.
  if (!std::isfinite(c)) return 1.0;
  if (c <= 0.0) return f1 > f0 ? 0.01 : 1.0;
  return std::clamp((3.0 * f0 - 4.0 * f_half + f1) / c, 0.1, 1.0);
}

bool mrxdtsolve_6(i64 settings, i64 volume, Ws iw) {
  RecordView<HomRootRecord> root(iw, settings);
  RecordView<HomSystemRecord> system(iw, root[hroot::kSystemRecord]);
  RecordView<HomVolumeRecord> v(iw, volume);
  const i64 previous = v[hvol::kPrevious];
  if (previous <= 0) return false;
  RecordView<HomVolumeRecord> p(iw, previous);
  if (p[hvol::kRegion] != v[hvol::kRegion]) return false;
  const i64 n = system[hsys::kElements];
  const double tol =
      RecordView<HomGridSettings>(iw, root[hroot::kGridSettings])[hgrid::kRelativeTolerance];
  const double floor = system[hsys::kSharingFloor];
  const i64 xa = v[hvol::kMoleFractions], xb = p[hvol::kMoleFractions];
  for (i64 k = 0; k < n; ++k) {
    const double a = loadr(xa + k, iw), b = loadr(xb + k, iw);
    // Written as a negated <= so that a NaN fraction refuses the sharing.
    if (!(std::fabs(a - b) <= (a + b + floor) * 1000.0 * tol)) return false;
  }
  // The copies start only after all elements have passed, so a false return leaves the volume as
  // it was. The previous volume's properties must be up to date by then.
  copy_array(iw, previous, volume, hvol::kUFractions, n);
  copy_array(iw, previous, volume, hvol::kPotentials, n);
  copy_array(iw, previous, volume, hvol::kMobilities, n);
  if (root[hroot::kNonIsothermal] == 1) {
    copy_array(iw, previous, volume, hvol::kPotentialSlopes, n);
    copy_array(iw, previous, volume, hvol::kTransportHeats, n);
  }
  return true;
}

}  // namespace vn
