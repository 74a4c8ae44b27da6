// Access to the volume fractions of a region's phases at its grid points.
#include "diffusion/data/dispersed_phase_data.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/grid_integrals.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// The volume fraction stored at point ipt of phase record p; 0 without an
// array, outside it, or where the missing value is stored.
double stored_fraction(i64 p, i64 ipt, Ws iw) {
  const i64 a = iw[p + phrec::kVolumeFractions];
  // The word at a bounds the array and the values start right after it, so ipt must stay below
  // that word: with 6 there, points 1 to 5 can be read and point 6 gives 0.
  if (a <= 0 || ipt < 1 || ipt >= iw[a]) return 0.0;
  const double v = loadr(a + ipt, iw);
  return v == kMissingReal ? 0.0 : v;
}

// Most grid points of the profiles that dcatsp holds.
constexpr i64 kDcatspPoints = 1000;

// The phase record of (iph, ics) in the chain from `first`; 0 when none.
i64 phase_record(i64 first, i64 iph, i64 ics, Ws iw) {
  for (const i64 p : chain<DiffusionRecord>(iw, first)) {
    if (iw[p + phrec::kPhase] == iph && iw[p + phrec::kSet] == ics) return p;
  }
  return 0;
}

// A phase record found in a time step: its region link, definition record
// and the record itself.
struct Found {
  i64 link = 0;
  i64 region = 0;
  // 0 marks a failed search; callers test this field before they use link or region.
  i64 phase = 0;
};

// The first cell numbered `cell` of lts, its first link numbered reg with a
// definition record, and the phase record (iph, ics) there (dgffts and
// dgifts); every cell and link so numbered when `every` (dgvfip).
Found find_phase(i64 lts, i64 cell, i64 reg, i64 iph, i64 ics, bool every, Ws iw) {
  if (lts <= 0) return {};
  for (const i64 c : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    if (iw[c + cellrec::kNumber] != cell) continue;
    for (const i64 l : chain<DiffusionRecord>(iw, iw[c + cellrec::kFirstLink])) {
      if (iw[l + linkrec::kBoundary] != reg) continue;
      const i64 d = iw[l + linkrec::kRegion];
      if (d <= 0) {
        // Without a definition record the strict search ends here, while the wide one goes on to
        // the next link with the same number.
        if (every) continue;
        return {};
      }
      const i64 p = phase_record(iw[d + regrec::kFirstPhase], iph, ics, iw);
      // The strict search settles on this region whether or not it has the phase; the wide one
      // leaves only with a hit, so a later region or cell with the same numbers can still supply
      // it.
      if (p > 0 || !every) return p > 0 ? Found{l, d, p} : Found{};
    }
    if (!every) return {};
  }
  return {};
}

// Site fraction c (from 1) at point ipt of a site-fraction array laid out
// for n points.
double site_fraction(i64 array, i64 c, i64 n, i64 ipt, Ws iw) {
  // All points of one constituent lie together, so n must be the point count the array was laid
  // out with. For n = 5, constituent 2 at point 3 is (2 - 1) * 5 + 3 = 8 words past the kPerPoint
  // offset.
  return loadr(array + yfarr::kPerPoint + (c - 1) * n + ipt, iw);
}

// Where new point ipt lies in the old grid of n points (offsets from x0):
// k, the first old point beyond it (at most n), and xi, the old offset
// (not beyond the last point).
struct Bracket {
  // Starting at 2 makes k - 1 a valid left neighbour even for the first interval.
  i64 k = 2;
  double xi = 0.0;
};
Bracket bracket(i64 grid, i64 n, double x0, double xoff, i64 lnewx, i64 ipt, Ws iw) {
  Bracket b;
  // Shifts the new offset into the old region's frame: offset 0.5 in a region now at 3.0 that was
  // at 2.0 gives xi = 1.5.
  b.xi = loadr(lnewx + ipt, iw) - x0 + xoff;
  while (b.k < n && !(loadr(grid + b.k, iw) > b.xi)) ++b.k;
  // When the scan ends at the last point without passing xi, xi is pulled back to that point, so
  // interpolation returns the last old value instead of extrapolating.
  if (!(loadr(grid + b.k, iw) > b.xi) && b.xi > loadr(grid + n, iw)) b.xi = loadr(grid + n, iw);
  return b;
}

}  // namespace

double dgvfop(i64 iph, i64 ics, i64 ipt, i64 lfirst, Ws iw) {
  if (lfirst <= 0) {
    st1err(1234, "DGVFOP", "NO PHASES");
    return 0.0;
  }
  i64 found = 0;
  for (const i64 p : chain<DiffusionRecord>(iw, lfirst)) {
    if (iw[p + phrec::kPhase] == iph && iw[p + phrec::kSet] == ics) {
      found = p;
      break;
    }
  }
  if (found == 0) {
    st1err(1234, "DGVFOP", "PHASE NOT FOUND");
    return 0.0;
  }
  double v = 0.0;
  // The matrix needs a second walk over the whole chain, as its value follows from the other
  // records: with 0.2 and 0.1 stored at the point, it gets 0.7.
  if (iw[found + phrec::kType] == phrec::kMatrix) {
    v = 1.0;
    for (const i64 p : chain<DiffusionRecord>(iw, lfirst)) {
      if (p != found) v -= stored_fraction(p, ipt, iw);
    }
  } else {
    v = stored_fraction(found, ipt, iw);
  }
  // Fractions that add up to more than one would leave the matrix below zero.
  return std::max(v, 0.0);
}

void dsvfop(i64 iph, i64 ics, i64 ipt, i64 lfirst, double vf, Ws iw) {
  if (lfirst <= 0) {
    st1err(1234, "DSVFOP", "NO PHASES");
    return;
  }
  for (const i64 p : chain<DiffusionRecord>(iw, lfirst)) {
    // A matching matrix record is passed over, not refused, so a later record with the same phase
    // and set can still take the value; if the matrix is the sole match, the walk ends in PHASE
    // NOT FOUND.
    if (iw[p + phrec::kPhase] != iph || iw[p + phrec::kSet] != ics ||
        iw[p + phrec::kType] == phrec::kMatrix) {
      continue;
    }
    const i64 a = iw[p + phrec::kVolumeFractions];
    if (a <= 0) {
      st1err(1234, "DSVFOP", " PHASE HAS NO VOLUME FRACTION ARRAY");
      return;
    }
    // The same range as in stored_fraction, so a value accepted here can be read back there.
    if (ipt < 1 || ipt >= iw[a]) {
      st1err(1234, "DSVFOP", " NO VOLUME FRACTION AT THIS POINT");
      return;
    }
    storr(a + ipt, iw, vf);
    return;
  }
  st1err(1234, "DSVFOP", "PHASE NOT FOUND");
}

namespace {

// Common body of dgffts and dsffts. A non-null put selects storing, and y and u are then never
// touched, which is why dsffts may pass null for both.
void site_fractions_at(i64 lts, i64 cell, i64 reg, i64 iph, i64 ics, i64 ipt, double* y,
                       const double* put, double* u, Ws iw, Ws rez) {
  const Found f = find_phase(lts, cell, reg, iph, ics, false, iw);
  if (f.phase == 0 || ipt < 1 || ipt > iw[f.region + regrec::kPoints]) {
    st2err(1234, "DGFFTS", " PHASE NOT FOUND");
    return;
  }
  if (put != nullptr) {
    dsyfw(f.region, f.phase, ipt, put, iw);
    return;
  }
  dlyfw(f.region, f.phase, ipt, y, iw);
  // After a failed read, neither the current phase nor u is changed.
  if (error_pending()) return;
  // Must come before the conversion, which is handed the phase number but not the record. The
  // setting stays in place on return.
  iw[iw[dws::kMainRecord] + mainrec::kCurrentPhase] = f.phase;
  spy2se(y, u, iph, Ws(), rez);
}

}  // namespace

void dgffts(i64 lts, i64 cell, i64 reg, i64 iph, i64 ics, i64 ipt, double* y, double* u, Ws iw,
            Ws, Ws rez) {
  site_fractions_at(lts, cell, reg, iph, ics, ipt, y, nullptr, u, iw, rez);
}

void dsffts(i64 lts, i64 cell, i64 reg, i64 iph, i64 ics, i64 ipt, const double* y, Ws iw, Ws,
            Ws rez) {
  site_fractions_at(lts, cell, reg, iph, ics, ipt, nullptr, y, nullptr, iw, rez);
}

double dgvfip(i64 lts, i64 cell, i64 reg, i64 iph, i64 ics, i64 ipt, i64 nnew, double vlo,
              double vhi, i64& lnewp, double xoff, i64 lnewx, Ws iw) {
  if (lnewp <= 0) {
    st1err(1234, "DGVFIP", "NO PHASES");
    return 0.0;
  }
  const Found f = find_phase(lts, cell, reg, iph, ics, true, iw);
  if (f.phase == 0) {
    st1err(1234, "DGVFIP", "PHASE NOT FOUND");
    return 0.0;
  }
  const i64 saved = lnewp;
  const i64 n = iw[f.region + regrec::kPoints];
  const i64 grid = iw[f.region + regrec::kGrid];
  const double x0 = loadr(f.link + linkrec::kPosition, iw);
  // The value of old record q at the new point, w the matching new record.
  auto value = [&](i64 q, i64 w) {
    double v = 0.0;
    // End points are read from the new record w at the new index; the points between come from the
    // old record q.
    if (ipt == 1 || ipt == nnew) {
      const bool swept = (vlo > 0.0 && ipt == 1) || (vhi < 0.0 && ipt == nnew);
      v = swept || w <= 0 ? 0.0 : stored_fraction(w, ipt, iw);
    } else {
      const i64 a = iw[q + phrec::kVolumeFractions];
      // The bracket needs two grid points to have an interval, so a shorter or absent grid counts
      // as 0, like an absent array.
      if (a <= 0 || n < 2 || grid <= 0) return 0.0;
      const Bracket b = bracket(grid, n, x0, xoff, lnewx, ipt, iw);
      const double x1 = loadr(grid + b.k - 1, iw);
      const double x2 = loadr(grid + b.k, iw);
      double v1 = stored_fraction(q, b.k - 1, iw);
      double v2 = stored_fraction(q, b.k, iw);
      // The old end value is dropped only in the interval that touches the moving boundary, so the
      // fraction ramps up from 0 there.
      if (vlo > 0.0 && b.k - 1 == 1) {
        v1 = 0.0;
      } else if (vhi < 0.0 && b.k == n) {
        v2 = 0.0;
      }
      // With x1 = 1, x2 = 3, v1 = 0.1, v2 = 0.3 and xi = 1.5 this gives 0.15; had the rule above
      // set v1 to 0, it would give 0.075.
      v = v1 + (v2 - v1) * (b.xi - x1) / (x2 - x1);
    }
    return v == kMissingReal ? 0.0 : v;
  };
  double result = 0.0;
  if (iw[f.phase + phrec::kType] == phrec::kMatrix) {
    result = 1.0;
    // Old and new records are paired by their place in the chain, not by phase number, so both
    // regions must list their phases in the same order and lnewp must head the new chain.
    i64 w = lnewp;
    for (const i64 q : chain<DiffusionRecord>(iw, iw[f.region + regrec::kFirstPhase])) {
      if (iw[q + phrec::kPhase] != iph) result -= value(q, w);
      // Moves on for the skipped record too, or the later pairs would be off by one. Once the new
      // chain runs out, w stays 0 and end points count as 0.
      w = w > 0 ? iw[w + phrec::kNext] : 0;
    }
  } else {
    result = value(f.phase, lnewp);
  }
  lnewp = saved;
  return std::max(result, 0.0);
}

void dgifts(i64 lts, i64 cell, i64 reg, i64 iph, i64 ics, i64 ipt, i64 nnew, double* y, double* u,
            i64 lnewp, double xoff, i64 lnewx, Ws iw, Ws, Ws rez) {
  const Found f = find_phase(lts, cell, reg, iph, ics, false, iw);
  const i64 old = f.phase > 0 ? iw[f.phase + phrec::kSiteFractions] : 0;
  if (f.phase == 0 || old <= 0) {
    st2err(1234, "DGIFTS", " PHASE NOT FOUND");
    return;
  }
  const i64 count = iw[old + kArrayCount];
  if (ipt == 1 || ipt == nnew) {
    const i64 a = lnewp > 0 ? iw[lnewp + phrec::kSiteFractions] : 0;
    if (a <= 0) {
      st2err(1234, "DGIFTS", " PHASE NOT FOUND");
      return;
    }
    // The new array is laid out for nnew points, unlike the old one, which uses the old region's
    // count.
    for (i64 c = 1; c <= iw[a + kArrayCount]; ++c) y[c - 1] = site_fraction(a, c, nnew, ipt, iw);
  } else {
    const i64 n = iw[f.region + regrec::kPoints];
    const i64 grid = iw[f.region + regrec::kGrid];
    const double x0 = loadr(f.link + linkrec::kPosition, iw);
    const Bracket b = bracket(grid, n, x0, xoff, lnewx, ipt, iw);
    const double x1 = loadr(grid + b.k - 1, iw);
    const double x2 = loadr(grid + b.k, iw);
    // Unlike in dgvfip, old end values are used as they stand: boundary motion affects how much of
    // a phase there is, not its composition here.
    for (i64 c = 1; c <= count; ++c) {
      const double y1 = site_fraction(old, c, n, b.k - 1, iw);
      const double y2 = site_fraction(old, c, n, b.k, iw);
      y[c - 1] = y1 + (y2 - y1) * (b.xi - x1) / (x2 - x1);
    }
  }
  iw[iw[dws::kMainRecord] + mainrec::kCurrentPhase] = f.phase;
  spy2ae(y, u, iph, Ws(), rez);
}

void dcatsp(i64 ldef, i64 el, double& res, Ws, Ws rez, Ws iw) {
  res = 0.0;
  const i64 main = iw[dws::kMainRecord];
  const i64 current = iw[main + mainrec::kCurrentTimeStep];
  if (current == 0) {
    st2err(1234, "DCATSP", " NO TIMESTEP");
    return;
  }
  const i64 previous = iw[main + mainrec::kPreviousTimeStep];
  const i64 g = iw[dws::kGeometry];
  // The previous time step is walked in step with the current one, cell by cell and link by link,
  // so both must list them in the same order. Without a previous step nothing matches and res
  // stays 0.
  i64 pc = previous > 0 ? iw[previous + tsrec::kFirstCell] : 0;
  for (const i64 c : chain<DiffusionRecord>(iw, iw[current + tsrec::kFirstCell])) {
    i64 pl = pc > 0 ? iw[pc + cellrec::kFirstLink] : 0;
    for (const i64 l : chain<DiffusionRecord>(iw, iw[c + cellrec::kFirstLink])) {
      if (iw[l + linkrec::kRegion] == ldef && pl > 0) {
        const double vlo = loadr(ldef + regrec::kLowerVelocity, iw);
        const double vhi = loadr(ldef + regrec::kUpperVelocity, iw);
        if (vlo <= 0.0 && vhi >= 0.0) return;
        const i64 next = iw[l + linkrec::kNext];
        const i64 pnext = iw[pl + linkrec::kNext];
        const i64 pdef = iw[pl + linkrec::kRegion];
        // The upper boundary of a region is the position of the link after it, so both steps need
        // a following link.
        if (next <= 0 || pnext <= 0 || pdef <= 0) return;
        const double a = loadr(l + linkrec::kPosition, iw);
        const double b = loadr(next + linkrec::kPosition, iw);
        const double ap = loadr(pl + linkrec::kPosition, iw);
        const double bp = loadr(pnext + linkrec::kPosition, iw);
        const i64 n = iw[pdef + regrec::kPoints];
        if (n > kDcatspPoints) {
          st2err(1234, "DCATSP", " TOO MANY GRID POINTS");
          return;
        }
        std::vector<double> x(static_cast<std::size_t>(n)), udis(static_cast<std::size_t>(n), 0.0);
        // The old grid holds offsets; adding the old lower position puts it in the same
        // coordinates as a, b, ap and bp.
        for (i64 k = 1; k <= n; ++k) x[static_cast<std::size_t>(k - 1)] = ap + loadr(iw[pdef + regrec::kGrid] + k, iw);
        double sum = 0.0, vol = 0.0;
        // udis is still all zero, so this call serves only to get vol, the measure of the region
        // between its new boundaries.
        dinteg(a, b, udis, x, n, sum, vol, g);
        // The u-fraction of el among the independent elements of record p
        // at point k.
        std::vector<double> yf(static_cast<std::size_t>(kProfileConstituents), 0.0);
        std::array<double, kConversionElements> u{};
        auto uf = [&](i64 p, i64 k) {
          i64 position = 0, at = 0;
          for (const i64 e : chain<DiffusionRecord>(iw, iw[p + phrec::kElements])) {
            if (iw[e + elrec::kRole] != 1) continue;
            // Counts independent elements only, since u is indexed by them: if el is third in the
            // chain and the second has another role, position is 2 and u[1] is returned.
            ++at;
            if (iw[e + elrec::kElement] == el) position = at;
          }
          if (position == 0) return 0.0;
          dlyfw(pdef, p, k, yf.data(), iw);
          if (error_pending()) return 0.0;
          // The conversion works on the current phase of the main record, so p is put there for
          // the call and the earlier value restored.
          const i64 kept = iw[main + mainrec::kCurrentPhase];
          iw[main + mainrec::kCurrentPhase] = p;
          spy2iu(yf.data(), u.data(), p, iw, Ws(), rez);
          iw[main + mainrec::kCurrentPhase] = kept;
          return u[static_cast<std::size_t>(position - 1)];
        };
        const i64 first = iw[pdef + regrec::kFirstPhase];
        for (i64 k = 1; k <= n; ++k) {
          double total = 0.0, fractions = 0.0;
          for (const i64 p : chain<DiffusionRecord>(iw, first)) {
            if (iw[p + phrec::kType] != phrec::kSpheroid) continue;
            const double f = stored_fraction(p, k, iw);
            total += f * uf(p, k);
            fractions += f;
            if (error_pending()) return;
          }
          // The first record of the chain is taken as the matrix.
          const double um = first > 0 ? uf(first, k) : 0.0;
          if (error_pending()) return;
          // The excess over the matrix: a spheroid fraction of 0.1 with u-fraction 0.6 in a matrix
          // of 0.2 gives 0.06 - 0.1 * 0.2 = 0.04.
          udis[static_cast<std::size_t>(k - 1)] = total - fractions * um;
        }
        double lower = 0.0, upper = 0.0, measure = 0.0;
        // Only a strip that the region has left counts: ap to a below, b to bp above. A boundary
        // moving outwards adds nothing.
        if (vlo > 0.0) dinteg(ap, a, udis, x, n, lower, measure, g);
        if (vhi < 0.0) dinteg(b, bp, udis, x, n, upper, measure, g);
        // Strip amounts of 0.03 and 0.01 over a vol of 2 give 0.02.
        res = vol != 0.0 ? (lower + upper) / vol : 0.0;
        return;
      }
      pl = pl > 0 ? iw[pl + linkrec::kNext] : 0;
    }
    pc = pc > 0 ? iw[pc + cellrec::kNext] : 0;
  }
}

}  // namespace vn
