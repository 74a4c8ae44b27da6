// Stores and loads of the site-fraction profiles of a region's phases,
// the composition vector rebuilt from them, and the stored profiles
// brought in line with a solved step.
#include "diffusion/data/site_fraction_profiles.hpp"

#include <algorithm>
#include <array>

#include "diffusion/data/back_conversion_equilibria.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/second_matrix_phase.hpp"
#include "diffusion/data/site_fraction_conversions.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// The common checks of the profile routines; false when one failed (the
// error is then reported).
bool records_given(i64 lrg, i64 lap, std::string_view routine) {
  if (lrg <= 0) {
    st1err(1234, routine, "LRG = 0 ");
    return false;
  }
  if (lap <= 0) {
    st1err(1234, routine, "LAP = 0 ");
    return false;
  }
  return true;
}

// Smallest non-zero start (element-record word 6) among the element
// records of lap; 0 when none has one.
i64 first_block(i64 lap, Ws iw) {
  i64 g = 0;
  for (const i64 e : chain<DiffusionRecord>(iw, PhaseView(iw, lap)[phrec::kElements])) {
    const i64 start = ElementView(iw, e)[elrec::kUnknowns];
    if (start != 0 && (g == 0 || start < g)) g = start;
  }
  return g;
}

}  // namespace

void dsyfw(i64 lrg, i64 lap, i64 ipt, const double* y, Ws iw) {
  if (!records_given(lrg, lap, "DSYFW ")) return;
  if (ipt <= 0) {
    st1err(1234, "DSYFW ", "IPT = 0 ");
    return;
  }
  const i64 a = PhaseView(iw, lap)[phrec::kSiteFractions];
  const i64 n = RegionView(iw, lrg)[regrec::kPoints];
  if (a <= 0 || ipt > n) {
    st1err(1234, "DSYFW ", "NO SITE FRACTIONS AT THIS POINT");
    return;
  }
  const i64 m = iw[a + kArrayCount];
  for (i64 i = 1; i <= m; ++i) storr(a + kArrayCount + (i - 1) * n + ipt, iw, y[i - 1]);
}

void dsyfwn(i64 lrg, i64 lap, const double* y, Ws iw) {
  if (!records_given(lrg, lap, "DSYFWN")) return;
  const i64 a = PhaseView(iw, lap)[phrec::kSiteFractions];
  if (a <= 0) return;
  const i64 n = RegionView(iw, lrg)[regrec::kPoints];
  const i64 m = iw[a + kArrayCount];
  for (i64 k = 1; k <= m * n; ++k) storr(a + kArrayCount + k, iw, y[k - 1]);
}

void dlyfwn(i64 lrg, i64 lap, double* y, Ws iw) {
  if (!records_given(lrg, lap, "DLYFWN")) return;
  const i64 a = PhaseView(iw, lap)[phrec::kSiteFractions];
  if (a <= 0) return;
  const i64 n = RegionView(iw, lrg)[regrec::kPoints];
  const i64 m = iw[a + kArrayCount];
  for (i64 k = 1; k <= m * n; ++k) y[k - 1] = loadr(a + kArrayCount + k, iw);
}

void dlyfwp(i64 lrg, i64 lap, i64 ic, double* y, Ws iw) {
  if (!records_given(lrg, lap, "DLYFWP")) return;
  const i64 a = PhaseView(iw, lap)[phrec::kSiteFractions];
  if (a <= 0) return;
  const i64 n = RegionView(iw, lrg)[regrec::kPoints];
  for (i64 j = 1; j <= n; ++j) y[j - 1] = loadr(a + yfarr::kPerPoint + (ic - 1) * n + j, iw);
}

void dmovpr(i64 lts, Ws iw, Ws p3, Ws rez, double* u, double* y) {
  const i64 main = iw[dws::kMainRecord];
  i64 last = 0;
  for (const i64 cell : chain<DiffusionRecord>(iw, TimeStepView(iw, lts)[tsrec::kFirstCell])) {
    for (const i64 r : chain<DiffusionRecord>(iw, CellView(iw, cell)[cellrec::kFirstLink])) {
      const i64 d = LinkView(iw, r)[linkrec::kRegion];
      if (d <= 0) continue;
      const i64 n = RegionView(iw, d)[regrec::kPoints];
      last = n;
      for (const i64 p : chain<DiffusionRecord>(iw, RegionView(iw, d)[regrec::kFirstPhase])) {
        if (PhaseView(iw, p)[phrec::kType] != phrec::kMatrix) continue;
        dlyfwn(d, p, y, iw);
        MainView(iw, main)[mainrec::kCurrentPhase] = p;
        const i64 g = first_block(p, iw);
        if (g == 0) continue;
        nsy2ie(y, u + (g - 1), n, p, iw, p3, rez);
      }
    }
  }
  // With a second matrix phase the diffusion step runs on the averages
  // over each region's phases.
  if (MainView(iw, main)[mainrec::kSecondMatrix] == 1) dcrwsf(last, u, iw, p3, rez);
}

void dmdfvw(i64 lts, Ws iw, Ws p3, Ws rez, double* uw) {
  const i64 main = iw[dws::kMainRecord];
  for (const i64 cell : chain<DiffusionRecord>(iw, TimeStepView(iw, lts)[tsrec::kFirstCell])) {
    const i64 records = CellView(iw, cell)[cellrec::kLastBoundary];
    for (const i64 r : chain<DiffusionRecord>(iw, CellView(iw, cell)[cellrec::kFirstLink])) {
      const i64 d = LinkView(iw, r)[linkrec::kRegion];
      if (d <= 0) continue;
      const i64 n = RegionView(iw, d)[regrec::kPoints];
      const i64 b = LinkView(iw, r)[linkrec::kBoundary];
      bool second = false;
      for (const i64 p : chain<DiffusionRecord>(iw, RegionView(iw, d)[regrec::kFirstPhase])) {
        if (PhaseView(iw, p)[phrec::kType] == phrec::kSecondMatrix) second = true;
      }
      if (second) {
        // The averages are split over the region's phases by one
        // equilibrium per grid point.
        i64 points = n;
        dcrwsb(d, points, uw, iw, p3, rez, vokstp());
        if (error_pending()) return;
        continue;
      }
      for (const i64 p : chain<DiffusionRecord>(iw, RegionView(iw, d)[regrec::kFirstPhase])) {
        if (PhaseView(iw, p)[phrec::kType] != phrec::kMatrix) continue;
        const i64 a = PhaseView(iw, p)[phrec::kSiteFractions];
        if (dcidn(PhaseView(iw, p)[phrec::kPhase], rez)) {
          // A phase that does not diffuse takes its interface values at
          // the inner ends; the lowest region keeps both end values.
          if (b == 1 || a <= 0) continue;
          for (const i64 c : chain<DiffusionRecord>(iw, PhaseView(iw, p)[phrec::kSites])) {
            const i64 first = SiteView(iw, c)[siterec::kValueIndex];
            if (first <= 0) continue;
            if (b != records) storr(first, iw, SiteView(iw, c)[siterec::kLeftY]);
            if (b != records - 1) storr(first + n - 1, iw, SiteView(iw, c)[siterec::kRightY]);
          }
          continue;
        }
        MainView(iw, main)[mainrec::kCurrentPhase] = p;
        if (first_block(p, iw) == 0) continue;
        std::array<double, kConversionElements> ue{};
        std::array<double, kProfileConstituents> yf{};
        for (i64 m = 1; m <= n; ++m) {
          i64 k = 0;
          for (const i64 e : chain<DiffusionRecord>(iw, PhaseView(iw, p)[phrec::kElements])) {
            if (ElementView(iw, e)[elrec::kRole] != 1) continue;
            const i64 offset = ElementView(iw, e)[elrec::kUnknowns];
            ue[static_cast<std::size_t>(k++)] = offset != 0 ? uw[m + offset - 2] : 0.0;
            if (k == kConversionElements) break;
          }
          const GridPointConversionScope at_point(m);
          // A point whose conversion fails ends the step with the error:
          // storing what yf holds then would give the point the
          // constitution of another.
          spie2y(yf.data(), ue.data(), p, iw, p3, rez, vokstp());
          if (error_pending()) return;
          dsyfw(d, p, m, yf.data(), iw);
        }
      }
    }
  }
}

}  // namespace vn
