// The element totals of a time step and the redistribution correction.
#include "diffusion/data/system_totals.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "database/database.hpp"
#include "diffusion/data/back_conversion_equilibria.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/phase_record_queries.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/dispersed_phase_data.hpp"
#include "diffusion/data/grid_integrals.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/data/site_fraction_conversions.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "diffusion/data/zero_volume_phases.hpp"
#include "rez/data/iterators.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// The grid and the per-element profiles of the region being summed; the
// profiles stay between calls, as the redistribution reads those that the
// measuring call left.
struct Scratch {
  // Coordinates of the region's grid points, already shifted by the link's position, so that
  // front() and back() are the region's ends in the system and not in the region itself.
  std::vector<double> wx;
  std::vector<double> wp;  // n reals per element, element-major
  i64 points = 0;
};
Scratch& scratch() {
  static Scratch s;
  return s;
}

// The elements of the totals (REZ element numbers from 1), the excluded
// one left out.
std::vector<i64> counted_elements(i64 excluded, Ws rez) {
  std::vector<i64> out;
  i64 e = 0;
  for (ffel(e, rez); e != kMissingInt; fnel(e, rez)) {
    if (e >= 1 && e != excluded) out.push_back(e);
  }
  return out;
}

// What one walk over the time step does with each region and phase.
struct Walk {
  i64 mode;  // -1 the mean u-fractions of dgtauf, 0 measure, else correct (1 also stores)
  // The mode decides which pointers must be set: uf below 0, the four arrays from rntot to volsto
  // at 0 and above, redist above 0. Only size is tested for null before use.
  const double* redist = nullptr;
  double* uf = nullptr;
  double* size = nullptr;
  double* rntot = nullptr;
  double* voltot = nullptr;
  double* rnsto = nullptr;
  double* volsto = nullptr;
};

// The factor of the zero-volume phases of the region at point i.
double zero_volume_factor(i64 first, i64 i, Ws iw, Ws rez) {
  // S is the sum of the volume fractions of the zero-volume phases at this point. S = 0.2 gives 1
  // / 0.8 = 1.25. From S = 1 on the factor is 0, which avoids a division by 0 or a negative
  // weight.
  double s = 0.0;
  for (const i64 q : chain<DiffusionRecord>(iw, first)) {
    const i64 iph = iw[q + phrec::kPhase];
    if (!dczvp(iph, Ws(), rez)) continue;
    s += dgvfop(iph, iw[q + phrec::kSet], i, first, iw);
  }
  return s < 1.0 ? 1.0 / (1.0 - s) : 0.0;
}

// Walks every region of time step lts; false when an error ended it.
bool walk_time_step(i64 lts, const Walk& how, const char* routine, Ws iw, Ws rez) {
  const i64 g = iw[dws::kGeometry];
  const i64 main = iw[dws::kMainRecord];
  const i64 header = lgwvok(rez);
  const i64 excluded = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  const i64 shift = excluded != kMissingInt ? 1 : 0;
  const std::vector<i64> elements = counted_elements(excluded, rez);
  // Element e is read from spy2se's array at index e + shift - 1, so with an excluded element the
  // highest number that passes is 79. Checking before the walk means no total is touched when a
  // number does not fit.
  for (const i64 e : elements) {
    if (e + shift > kTotalsElements) {
      st2err(1234, routine, "ELEMENT NUMBER BEYOND THE ELEMENT ARRAYS");
      return false;
    }
  }
  Scratch& s = scratch();
  std::array<double, kConversionElements> u{};
  std::array<double, kConversionElements> corrected{};
  std::vector<double> yf(static_cast<std::size_t>(kProfileConstituents), 0.0);
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    const double weight = loadr(cell + cellrec::kWeight, iw);
    for (const i64 link : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      const i64 lrg = iw[link + linkrec::kRegion];
      if (lrg <= 0) continue;
      const i64 n = iw[lrg + regrec::kPoints];
      const i64 grid = iw[lrg + regrec::kGrid];
      // A region without points or grid adds neither size nor amounts; with n = 0 the front() and
      // back() below would be taken of an empty vector.
      if (n < 1 || grid <= 0) continue;
      const double offset = loadr(link + linkrec::kPosition, iw);
      // A measuring pass clears the profiles for every region. A correcting pass keeps them for
      // the integration below while the point count agrees; with another n the layout of wp no
      // longer matches, so they restart at 0.
      if (how.mode <= 0 || s.points != n) {
        s.wx.assign(static_cast<std::size_t>(n), 0.0);
        s.wp.assign(static_cast<std::size_t>(n * kTotalsElements), 0.0);
        s.points = n;
      }
      for (i64 i = 1; i <= n; ++i) s.wx[static_cast<std::size_t>(i - 1)] = loadr(grid + i, iw) + offset;
      const double measure = region_measure(g, s.wx.front(), s.wx.back());
      if (how.size != nullptr) *how.size += weight * measure;
      const i64 first = iw[lrg + regrec::kFirstPhase];
      bool zero_volume = false;
      for (const i64 q : chain<DiffusionRecord>(iw, first)) {
        if (dczvp(iw[q + phrec::kPhase], Ws(), rez)) zero_volume = true;
      }
      for (const i64 p : chain<DiffusionRecord>(iw, first)) {
        const i64 iph = iw[p + phrec::kPhase];
        const i64 ics = iw[p + phrec::kSet];
        bool stored = true;
        for (i64 i = 1; i <= n && stored; ++i) {
          const double f = zero_volume ? zero_volume_factor(first, i, iw, rez) : 1.0;
          const double v = dgvfop(iph, ics, i, first, iw);
          if (error_pending()) return false;
          dlyfw(lrg, p, i, yf.data(), iw);
          if (error_pending()) return false;
          // A missing value in the first place means that the record holds no site fractions yet.
          // The whole phase is then passed over, its measure included.
          if (yf[0] == kMissingReal) {
            stored = false;
            break;
          }
          iw[main + mainrec::kCurrentPhase] = p;
          u.fill(0.0);
          spy2se(yf.data(), u.data(), iph, Ws(), rez);
          if (error_pending()) return false;
          if (how.mode <= 0) {
            for (const i64 e : elements) {
              // The profile has no index for the phase, so the next phase overwrites it and it
              // must be integrated before the phase loop moves on. With n = 50, element 3 at point
              // 1 stands at 2 * 50 + 0 = 100.
              s.wp[static_cast<std::size_t>((e - 1) * n + i - 1)] =
                  weight * v * f * u[static_cast<std::size_t>(e + shift - 1)];
            }
            continue;
          }
          std::size_t m = 0;
          for (const i64 e : elements) {
            // Only the independent elements are packed into corrected, without gaps and in the
            // order of the element list. redist is indexed by e - 1, without the shift that u
            // needs.
            if (ieldep(e, p, iw)) continue;
            corrected[m++] = u[static_cast<std::size_t>(e + shift - 1)] + how.redist[e - 1];
          }
          // Mode 2 ends here: the corrected fractions are formed but not written back to the
          // record.
          if (how.mode != 1) continue;
          const GridPointConversionScope at_point(i);
          spie2y(yf.data(), corrected.data(), p, iw, Ws(), rez, vokstp());
          if (error_pending()) return false;
          dsyfw(lrg, p, i, yf.data(), iw);
          if (error_pending()) return false;
        }
        if (!stored) continue;
        for (const i64 e : elements) {
          double sum = 0.0;
          double total = 0.0;
          const std::span<const double> profile(s.wp.data() + (e - 1) * n, static_cast<std::size_t>(n));
          dinteg(s.wx.front(), s.wx.back(), profile, s.wx, n, sum, total, g);
          if (error_pending()) return false;
          if (how.mode < 0) {
            how.uf[e + shift - 1] += sum;
          } else if (ielsip(e, iph, rez)) {
            // Fixed stoichiometry is asked for per phase, so one element can add to both pairs of
            // arrays within a single walk.
            how.rnsto[e - 1] += sum;
            how.volsto[e - 1] += measure;
          } else {
            how.rntot[e - 1] += sum;
            how.voltot[e - 1] += measure;
          }
        }
      }
    }
  }
  return true;
}

}  // namespace

// For a = 1 and b = 2 the result is 1 in geometry 0, about 9.42 in geometry 1 (pi times 3) and
// about 29.32 in geometry 2 (4.18879 times 7).
double region_measure(i64 g, double a, double b) {
  switch (g) {
    case 0:
      return b - a;
    case 1:
      return 3.141592654 * (b * b - a * a);
    case 2:
      return 4.188790204786667 * (b * b * b - a * a * a);
    default:
      return 0.0;
  }
}

void dgtauf(i64 lts, double* uf, double& size, i64, i64, Ws iw, Ws, Ws rez) {
  std::fill(uf, uf + kTotalsElements, 0.0);
  size = 0.0;
  if (lts <= 0) return;
  Walk how{-1};
  how.uf = uf;
  how.size = &size;
  // When the walk ends on an error, uf keeps the bare sums, not yet divided by the size.
  if (!walk_time_step(lts, how, "DGTAUF", iw, rez)) return;
  // The size is 0 when no region was counted or the geometry is unknown. Otherwise the division
  // turns integrals into means: a constant 0.3 over a size of 2 sums to 0.6 and comes back as 0.3.
  if (size == 0.0) return;
  for (i64 l = 0; l < kTotalsElements; ++l) uf[l] /= size;
}

void dgttnm(i64 mode, i64 lts, double* rntot, double* voltot, double* rnsto, double* volsto,
            const double* redist, double*, double*, Ws iw, Ws, Ws rez) {
  std::fill(rntot, rntot + kTotalsElements, 0.0);
  std::fill(voltot, voltot + kTotalsElements, 0.0);
  std::fill(rnsto, rnsto + kTotalsElements, 0.0);
  std::fill(volsto, volsto + kTotalsElements, 0.0);
  if (lts <= 0) return;
  // A negative mode must not reach the walk, where it would select the sums of dgtauf and write
  // through uf, which is null here. It becomes 2, a correction that stores nothing.
  Walk how{mode < 0 ? 2 : mode, redist};
  how.rntot = rntot;
  how.voltot = voltot;
  how.rnsto = rnsto;
  how.volsto = volsto;
  // The result is not passed on; a caller learns of a failure from the error state.
  walk_time_step(lts, how, "DGTTNM", iw, rez);
}

}  // namespace vn
