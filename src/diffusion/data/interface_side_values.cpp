/*
 * Works out what a region gives to the flux balance at a moving interface and averages end-point
 * u-fractions over a region's phases. dgtbcr and dgtbcl check the records, clear both result
 * vectors and hand a Side descriptor to side_evaluation; dgfevr and dgfevl enter it directly and
 * rely on vectors already cleared. The evaluation scales the grid into w, decides from the
 * velocity's sign whether the region is consumed, and then averages over the swept zone or
 * converts the interface values. Intermediate vectors sit in the shared side_work, the phase being
 * handled is noted in the main record, and a pending error ends the work early.
 */
#include "diffusion/data/interface_side_values.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "database/database.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/grid_integrals.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/data/simulation_equilibria.hpp"
#include "diffusion/data/site_fraction_conversions.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "rez/data/iterators.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {
namespace {

// Largest number of elements the work vectors take. Several arrays are one longer because some
// layouts put element e at index e, so element 80 still needs a slot.
constexpr std::size_t kVector = 80;

// One side of an interface: the region's end point, the element-record
// words it reads and the direction in which it is consumed.
struct Side {
  bool right;
  i64 value_word;  // interface value
  i64 flux_word;   // corrected flux
};
// The names cross over: the region right of the interface meets it at its own left, lower end, so
// kRight reads the left-end value and the lower flux, and kLeft reads the opposite pair.
constexpr Side kRight{true, elrec::kLeftU, elrec::kLowerFixedFlux};
constexpr Side kLeft{false, elrec::kRightU, elrec::kUpperFixedFlux};

// The vacancy element of the diffusion data (kMissingInt when none) and
// the offset of an element's position in the element-indexed conversions.
i64 vacancy_element(Ws rez) {
  const i64 header = lgwvok(rez);
  return header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
}
// With a vacancy element in the data, the entries sit one place further on: e = 3 gives index 3
// with one and index 2 without. Element 0 without a vacancy element gives -1, which at() reads as
// 0.
i64 position_index(i64 e, i64 vac) { return e + (vac != kMissingInt ? 1 : 0) - 1; }

// An index outside 0 to 80 yields 0 instead of a read past the array, so results of position_index
// can be passed in unchecked.
double at(const std::array<double, kVector + 1>& a, i64 k) {
  return k >= 0 && k <= static_cast<i64>(kVector) ? a[static_cast<std::size_t>(k)] : 0.0;
}

i64 first_matrix(i64 lrg, Ws iw) {
  for (const i64 lap : chain<DiffusionRecord>(iw, iw[lrg + regrec::kFirstPhase])) {
    if (iw[lap + phrec::kType] == phrec::kMatrix) return lap;
  }
  return 0;
}

// Work vectors of the side evaluation, kept between calls.
struct SideWork {
  std::array<double, kVector + 1> u0{}, u1{}, umedel{}, uxall{}, byelement{};
  std::array<double, kProfileConstituents> y0{}, y{}, ymedel{};
  std::array<double, 2> uv{}, xv{};
};
// One instance serves both sides, and its contents survive from call to call until a branch fills
// them again. Two evaluations must therefore not overlap, or one would overwrite the other's
// vectors.
SideWork side_work;

// Mean over [a, b] of a profile on a grid, in geometry m; `fallback` when
// the interval has no volume.
double mean_over(double a, double b, std::span<const double> y, std::span<const double> z, i64 npt,
                 i64 m, double fallback) {
  // The negated comparison sends a NaN bound to the fallback as well as an empty or reversed
  // interval.
  if (!(b > a)) return fallback;
  double s1 = 0.0, s2 = 0.0;
  dinteg(a, b, y, z, npt, s1, s2, m);
  return s2 > 0.0 ? s1 / s2 : fallback;
}

// End u-fractions of phase lap at point ipt into u0: the region's weighted
// averages in second-matrix mode, the phase's own stored fractions
// otherwise (element-position layout).
void end_fractions(i64 lrg, i64 lap, i64 ipt, bool second, SideWork& s, Ws iw, Ws p3, Ws rez) {
  // The two modes leave u0 in different layouts: dctauf puts element e at index e, spy2se at
  // position_index(e, vac). A reader of u0 must pick the index by the same flag.
  if (second) {
    dctauf(lrg, ipt, s.u0.data(), iw, p3, rez);
    return;
  }
  s.y0.fill(0.0);
  dlyfw(lrg, lap, ipt, s.y0.data(), iw);
  if (error_pending()) return;
  spy2se(s.y0.data(), s.u0.data(), iw[lap + phrec::kPhase], Ws(), rez);
}

// FEX from the side's flux word of every element record of lap but the
// vacancy's.
void side_fluxes(i64 lap, const Side& side, i64 vac, double* fex, Ws iw) {
  // The index counts the non-vacancy records of the chain, so FEX lines up with CEX only while
  // that chain follows the order of the element list. It keeps counting beyond the room of the
  // vector, where values are dropped. Entries are assigned, so a later phase replaces those of an
  // earlier one.
  i64 i = 0;
  for (const i64 le : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
    if (iw[le + elrec::kElement] == vac) continue;
    if (i < static_cast<i64>(kVector)) fex[i] = loadr(le + side.flux_word, iw);
    ++i;
  }
}

// Common evaluation for both sides. It returns without an error when the region or its matrix
// phase is absent; side_values tests for these beforehand and raises the errors. cex must come in
// cleared, because the interface-value branch adds to it.
void side_evaluation(const Side& side, i64 rr, double* fex, double* cex, double v, double dt,
                     const double* u, double* w, Ws iw, Ws p3, Ws rez, Ws scr) {
  const i64 lrg = iw[rr + linkrec::kRegion];
  if (lrg <= 0) return;
  const i64 main = iw[dws::kMainRecord];
  const i64 n = iw[lrg + regrec::kPoints];
  const i64 grid = iw[lrg + regrec::kGrid];
  const i64 m = iw[dws::kGeometry];
  const double x0 = loadr(rr + linkrec::kPosition, iw);
  // Grid words count from the region's start, and x0 makes them absolute, which curved geometries
  // need. Points 0, 1, 2 with x0 = 4 become 4, 5, 6, and dividing by the width wd = 2 gives 2,
  // 2.5, 3: width 1, with the distance from the origin kept in proportion.
  for (i64 i = 1; i <= n; ++i) w[i - 1] = loadr(grid + i, iw) + x0;
  const double wd = w[n - 1] - w[0];
  for (i64 i = 0; i < n; ++i) w[i] /= wd;
  const std::span<const double> xs(w, static_cast<std::size_t>(n));
  const i64 ipt = side.right ? 1 : n;
  const double p0 = w[ipt - 1];
  // The movement is scaled like the grid: from p0 = 2 with v * dt = 0.5 and wd = 2, the interface
  // reaches 2.25.
  double p1 = p0 + dt * v / wd;
  // Keeps the swept zone inside the region, so a step longer than the region averages over the
  // whole of it and does not read beyond the grid.
  p1 = side.right ? std::min(w[n - 1], p1) : std::max(w[0], p1);

  const i64 matrix = first_matrix(lrg, iw);
  if (matrix <= 0) return;
  const bool nd = dcidn(iw[matrix + phrec::kPhase], rez);
  const bool second = iw[main + mainrec::kSecondMatrix] == 1;
  const i64 vac = vacancy_element(rez);
  // A positive velocity eats into the region on the right, a negative one into the region on the
  // left. Zero velocity counts as not consumed, so the interface values apply.
  const bool consumed = side.right ? v / wd > 0.0 : v / wd < 0.0;
  SideWork& s = side_work;

  if (consumed && !nd) {
    // The swept zone between p0 and p1 gives the side's material.
    const double lo = side.right ? p0 : p1;
    const double hi = side.right ? p1 : p0;
    for (const i64 lap : chain<DiffusionRecord>(iw, iw[lrg + regrec::kFirstPhase])) {
      iw[main + mainrec::kCurrentPhase] = lap;
      end_fractions(lrg, lap, ipt, second, s, iw, p3, rez);
      if (error_pending()) return;
      const i64 type = iw[lap + phrec::kType];
      if (type == phrec::kMatrix) {
        i64 c = 0;
        s.byelement.fill(0.0);
        for (const i64 le : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
          if (iw[le + elrec::kRole] != 1) continue;
          const i64 e = iw[le + elrec::kElement];
          // Word kUnknowns is the 1-based place in u of the element's value at the first grid
          // point, with the other points following. For k = 11 and n = 5, the right side reads
          // u[10] and the left side, at its last point, u[14].
          const i64 k = iw[le + elrec::kUnknowns];
          const double a = u[(side.right ? k : n + k - 1) - 1];
          const double b = at(s.u0, second ? e : position_index(e, vac));
          s.uv = {a, b};
          s.xv = {lo, hi};
          const double mean = mean_over(s.xv[0], s.xv[1], s.uv, s.xv, 2, m, a);
          // The mean is kept twice: umedel in the order of the independent records, as spie2y gets
          // it, and byelement by element number, as dcaauf reads it.
          if (c < static_cast<i64>(kVector)) s.umedel[static_cast<std::size_t>(c)] = mean;
          if (e >= 0 && e < static_cast<i64>(kVector))
            s.byelement[static_cast<std::size_t>(e)] = mean;
          ++c;
        }
        if (second) {
          // The completion reads each element's value at its element
          // number, so it gets the means in that layout.
          dcaauf(lrg, s.byelement.data(), s.uxall.data(), iw, rez);
        } else {
          // The detour through site fractions turns the means of the independent elements into
          // u-fractions at every element position, which the CEX loop below then picks from.
          s.y.fill(0.0);
          spie2y(s.y.data(), s.umedel.data(), lap, iw, Ws(), rez, scr);
          if (error_pending()) return;
          spy2se(s.y.data(), s.uxall.data(), iw[lap + phrec::kPhase], Ws(), rez);
        }
        if (error_pending()) return;
        i64 cc = 0;
        i64 e = 0;
        for (ffel(e, rez); e != kMissingInt; fnel(e, rez)) {
          if (e == vac) continue;
          if (cc < static_cast<i64>(kVector)) {
            cex[cc] = at(s.uxall, second ? e : position_index(e, vac));
          }
          ++cc;
        }
      } else if (type == phrec::kSpheroid) {
        const i64 yf = iw[lap + phrec::kSiteFractions];
        const i64 nc = yf > 0 ? iw[yf + kArrayCount] : 0;
        s.y.fill(0.0);
        dlyfw(lrg, lap, ipt, s.y.data(), iw);
        if (error_pending()) return;
        for (i64 j = 1; j <= nc && j <= kProfileConstituents; ++j) {
          // The profile goes into the second half of w because the first half still holds the
          // scaled grid that xs refers to. Writing it at w would destroy the abscissas mean_over
          // needs.
          dlyfwp(lrg, lap, j, w + n, iw);
          if (error_pending()) return;
          const std::span<const double> prof(w + n, static_cast<std::size_t>(n));
          s.ymedel[static_cast<std::size_t>(j - 1)] =
              mean_over(lo, hi, prof, xs, n, m, s.y[static_cast<std::size_t>(j - 1)]);
        }
        spy2iu(s.ymedel.data(), s.uxall.data(), lap, iw, Ws(), rez);
        if (error_pending()) return;
      }
      side_fluxes(lap, side, vac, fex, iw);
    }
    return;
  }

  // The region grows, rests, or carries no diffusion: its interface values.
  for (const i64 lap : chain<DiffusionRecord>(iw, iw[lrg + regrec::kFirstPhase])) {
    if (iw[lap + phrec::kType] != phrec::kMatrix) continue;
    iw[main + mainrec::kCurrentPhase] = lap;
    if (nd) {
      // The stored end composition, one entry per element but the
      // vacancy, in the layout of the other branches: the region's
      // weighted fractions in second-matrix mode, the phase's own
      // otherwise.
      std::array<double, kVector> all{};
      if (second) {
        dctauc(lrg, ipt, all.data(), iw, p3, rez);
      } else {
        s.y0.fill(0.0);
        s.u1.fill(0.0);
        dlyfw(lrg, lap, ipt, s.y0.data(), iw);
        if (!error_pending()) spy2se(s.y0.data(), s.u1.data(), iw[lap + phrec::kPhase], Ws(), rez);
      }
      if (error_pending()) return;
      // cc counts the elements other than the vacancy and so is the CEX index, while e is the
      // element number used to find the value. The two differ as soon as the vacancy has been
      // skipped or numbering does not start at 0.
      i64 cc = 0;
      i64 e = 0;
      for (ffel(e, rez); e != kMissingInt; fnel(e, rez)) {
        if (e == vac) continue;
        if (cc < static_cast<i64>(kVector)) {
          cex[cc] = second ? (e >= 1 ? all[static_cast<std::size_t>(e - 1)] : 0.0)
                           : at(s.u1, position_index(e, vac));
        }
        ++cc;
      }
      // One matrix phase is enough here, and leaving before side_fluxes keeps FEX at the zeros
      // side_values put there.
      return;
    }
    end_fractions(lrg, lap, ipt, second, s, iw, p3, rez);
    if (error_pending()) return;
    i64 c = 0;
    // u1 first holds the independent interface values in record order; further down it is the
    // output of the conversion back to all elements.
    s.u1.fill(0.0);
    for (const i64 le : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
      if (iw[le + elrec::kRole] != 1) continue;
      if (c < static_cast<i64>(kVector))
        s.u1[static_cast<std::size_t>(c)] = loadr(le + side.value_word, iw);
      ++c;
    }
    s.y.fill(0.0);
    spie2y(s.y.data(), s.u1.data(), lap, iw, Ws(), rez, scr);
    if (error_pending()) return;
    // Cleared between its two uses, so that an input value cannot be mistaken for a converted one
    // at a position spy2se leaves alone.
    s.u1.fill(0.0);
    spy2se(s.y.data(), s.u1.data(), iw[lap + phrec::kPhase], Ws(), rez);
    if (error_pending()) return;
    const i64 iph = iw[lap + phrec::kPhase];
    i64 cc = 0;
    i64 e = 0;
    for (ffel(e, rez); e != kMissingInt; fnel(e, rez)) {
      if (e == vac) continue;
      // Elements that are not in the phase keep their entry, but cc still advances so later
      // elements stay in their places. The value is added rather than assigned, which is why CEX
      // has to be zero before the evaluation.
      if (ieliph(e, iph, rez) && cc < static_cast<i64>(kVector))
        cex[cc] += at(s.u1, position_index(e, vac));
      ++cc;
    }
    side_fluxes(lap, side, vac, fex, iw);
  }
}

// Both checks come before the clearing loop, so on error the caller's vectors are unchanged.
void side_values(const Side& side, i64 rr, double v, double dt, const double* u, double* w,
                 double* cex, double* fex, Ws iw, Ws p3, Ws rez, Ws scr) {
  if (rr <= 0) {
    st1err(1234, "DGTBCR", "no pointer to phase L ");
    return;
  }
  const i64 lrg = iw[rr + linkrec::kRegion];
  if (lrg <= 0 || first_matrix(lrg, iw) <= 0) {
    st1err(1234, "DGTBCR", "no pointer to phase");
    return;
  }
  const i64 vac = vacancy_element(rez);
  i64 c = 0;
  i64 e = 0;
  for (ffel(e, rez); e != kMissingInt; fnel(e, rez)) {
    if (e == vac) continue;
    if (c < static_cast<i64>(kVector)) cex[c] = fex[c] = 0.0;
    ++c;
  }
  side_evaluation(side, rr, fex, cex, v, dt, u, w, iw, p3, rez, scr);
}

// Decides where element e lands in the output. For e = 3 with running number 2, element writes
// index 2, after_element index 3 and running index 1.
enum class Layout { element, after_element, running };

// Sums volume fraction times u-fraction over the phases into t, indexed by element number, and
// copies t out in the requested layout only at the end. An error inside the phase loop therefore
// leaves no partial sums in uout.
void weighted_end_fractions(Layout layout, const char* routine, i64 lrg, i64 ipt, double* uout,
                            Ws iw, Ws rez) {
  const i64 main = iw[dws::kMainRecord];
  const i64 ts = main > 0 ? iw[main + mainrec::kCurrentTimeStep] : 0;
  if (ts <= 0) {
    st2err(1234, routine, " NO TIMESTEP");
    return;
  }
  bool found = false;
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[ts + tsrec::kFirstCell])) {
    if (found) break;
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      if (iw[lr + linkrec::kRegion] == lrg) {
        found = true;
        break;
      }
    }
  }
  if (!found || lrg <= 0) return;
  // The first phase of the region is taken as the matrix phase, whatever its type word says. As
  // the phase loop starts with it too, dep is settled before any other phase compares against it.
  const i64 lmat = iw[lrg + regrec::kFirstPhase];
  if (lmat <= 0) return;
  std::array<double, kVector + 1> t{};
  double sum = 0.0;
  // Only this layout covers the whole vector. The other two write just the entries of the matrix
  // phase's independent elements and leave the rest as they were.
  if (layout == Layout::element) std::fill(uout, uout + kVector, 0.0);
  std::array<double, kConversionSpecies> uph{};
  std::array<double, kProfileConstituents> yf{};
  i64 dep = -1;
  const i64 vac = vacancy_element(rez);
  // Adds one phase's share of element e, and to sum only when the element carries volume. With
  // fractions 0.7 and 0.3 and u-fractions 0.2 and 0.4, the element ends at 0.14 + 0.12 = 0.26; if
  // it is the only one summed, the dependent element gets 0.74.
  auto add = [&](i64 e, double f) {
    const i64 k = position_index(e, vac);
    if (e < 0 || e > static_cast<i64>(kVector) || k < 0 || k >= kConversionSpecies) return;
    const double v = uph[static_cast<std::size_t>(k)] * f;
    t[static_cast<std::size_t>(e)] += v;
    if (!dczvcm(e, rez)) sum += v;
  };
  for (const i64 lap : chain<DiffusionRecord>(iw, lmat)) {
    // After a normal run this word is left at the region's last phase, so a caller looping over
    // phases cannot count on its own setting surviving the call.
    iw[main + mainrec::kCurrentPhase] = lap;
    uph.fill(0.0);
    yf.fill(0.0);
    dlyfw(lrg, lap, ipt, yf.data(), iw);
    if (error_pending()) return;
    spy2ae(yf.data(), uph.data(), iw[lap + phrec::kPhase], Ws(), rez);
    if (error_pending()) return;
    const double f = dgvfop(iw[lap + phrec::kPhase], iw[lap + phrec::kSet], ipt, lmat, iw);
    if (error_pending()) return;
    for (const i64 le : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
      const i64 e = iw[le + elrec::kElement];
      if (lap == lmat) {
        if (iw[le + elrec::kRole] == 1) {
          add(e, f);
        } else if (iw[le + elrec::kRole] == 0 && iw[le + elrec::kZeroVolume] == 1 && dep < 0) {
          dep = e;
        }
      } else if (e != dep && e != 0) {
        add(e, f);
      }
    }
  }
  if (dep >= 0 && dep <= static_cast<i64>(kVector)) t[static_cast<std::size_t>(dep)] = 1.0 - sum;
  switch (layout) {
    case Layout::element:
      for (i64 e = 1; e <= static_cast<i64>(kVector); ++e)
        uout[e - 1] = t[static_cast<std::size_t>(e)];
      break;
    case Layout::after_element:
    case Layout::running:
      for (const i64 le : chain<DiffusionRecord>(iw, iw[lmat + phrec::kElements])) {
        if (iw[le + elrec::kRole] != 1) continue;
        const i64 e = iw[le + elrec::kElement];
        const i64 k = layout == Layout::after_element ? e + 1 : iw[le + elrec::kRunning];
        if (e < 0 || e > static_cast<i64>(kVector) || k < 1 || k > static_cast<i64>(kVector) + 1)
          continue;
        uout[k - 1] = t[static_cast<std::size_t>(e)];
      }
      break;
  }
}

}  // namespace

void dgtbcr(i64 rr, double v, double dt, const double* u, double* w, double* cex, double* fex,
            Ws iw, Ws p3, Ws rez, Ws scr) {
  side_values(kRight, rr, v, dt, u, w, cex, fex, iw, p3, rez, scr);
}
void dgtbcl(i64 rr, double v, double dt, const double* u, double* w, double* cex, double* fex,
            Ws iw, Ws p3, Ws rez, Ws scr) {
  side_values(kLeft, rr, v, dt, u, w, cex, fex, iw, p3, rez, scr);
}
// Takes fex before cex, while dgtbcr takes cex before fex. All are plain double pointers, so the
// compiler will not notice a swap.
void dgfevr(i64 rr, double* fex, double* cex, double v, double dt, const double* u, double* w,
            Ws iw, Ws p3, Ws rez, Ws scr) {
  side_evaluation(kRight, rr, fex, cex, v, dt, u, w, iw, p3, rez, scr);
}
void dgfevl(i64 rr, double* fex, double* cex, double v, double dt, const double* u, double* w,
            Ws iw, Ws p3, Ws rez, Ws scr) {
  side_evaluation(kLeft, rr, fex, cex, v, dt, u, w, iw, p3, rez, scr);
}

void dctauf(i64 lrg, i64 ipt, double* u, Ws iw, Ws /*p3*/, Ws rez) {
  weighted_end_fractions(Layout::after_element, "DCTAUF", lrg, ipt, u, iw, rez);
}
void dctaug(i64 lrg, i64 ipt, double* u, Ws iw, Ws /*p3*/, Ws rez) {
  weighted_end_fractions(Layout::running, "DCTAUG", lrg, ipt, u, iw, rez);
}
void dctauc(i64 lrg, i64 ipt, double* u, Ws iw, Ws /*p3*/, Ws rez) {
  weighted_end_fractions(Layout::element, "DCTAUC", lrg, ipt, u, iw, rez);
}

void dcaauf(i64 lrg, const double* uin, double* uout, Ws iw, Ws rez) {
  double sum = 0.0;
  for (const i64 lap : chain<DiffusionRecord>(iw, iw[lrg + regrec::kFirstPhase])) {
    if (iw[lap + phrec::kType] != phrec::kMatrix) continue;
    for (const i64 le : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
      const i64 e = iw[le + elrec::kElement];
      if (iw[le + elrec::kRole] == 1 && !dczvcm(e, rez) && e >= 0 &&
          e < static_cast<i64>(kVector)) {
        sum += uin[e];
      }
    }
    for (const i64 le : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
      const i64 e = iw[le + elrec::kElement];
      if (e < 0 || e >= static_cast<i64>(kVector)) continue;
      uout[e] = iw[le + elrec::kRole] == 0 ? 1.0 - sum : uin[e];
    }
  }
}

}  // namespace vn
