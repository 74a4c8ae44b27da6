#include "diffusion/classic/mass_balance_correction.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "database/database.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/data/grid_integrals.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/data/site_fraction_conversions.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "rez/data/iterators.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// A region may have at most this many grid points here.
constexpr i64 kMaxPoints = 1000;
constexpr i64 kSlots = 80;
// Relative difference of the stretch volumes below which the stretch is
// the same before and after the step.
constexpr double kSameVolume = 1e-4;

// Slot offset of the element-indexed vectors: 1 when the data names a
// vacancy element, else 0; and that element (kMissingInt when none).
struct VacancySlot {
  i64 element = kMissingInt;
  i64 s = 0;
};
VacancySlot vacancy_slot(Ws rez) {
  const i64 ldd = lgwvok(rez);
  VacancySlot v;
  if (ldd > 0) v.element = rez[ldd + ddr::kVacancyElement];
  v.s = v.element != kMissingInt ? 1 : 0;
  return v;
}

// The matrix phase record of a region: the first phase record of type 1.
i64 matrix_phase(i64 lrg, Ws iw) {
  for (const i64 lap : chain<DiffusionRecord>(iw, iw[lrg + regrec::kFirstPhase])) {
    if (iw[lap + phrec::kType] == phrec::kMatrix) return lap;
  }
  return 0;
}

// A region's grid in absolute positions.
struct Grid {
  i64 link = 0;
  i64 lrg = 0;
  std::vector<double> x;
  i64 n() const { return static_cast<i64>(x.size()); }
  double at(i64 i) const { return x[static_cast<std::size_t>(i - 1)]; }
  double first() const { return x.front(); }
  double last() const { return x.back(); }
};

bool load_grid(i64 link, Grid& g, Ws iw) {
  g.link = link;
  g.lrg = link > 0 ? iw[link + linkrec::kRegion] : 0;
  g.x.clear();
  if (g.lrg <= 0) return false;
  const i64 n = std::min(iw[g.lrg + regrec::kPoints], kMaxPoints);
  const i64 grid = iw[g.lrg + regrec::kGrid];
  if (n < 1 || grid <= 0) return false;
  const double base = loadr(link + linkrec::kPosition, iw);
  for (i64 i = 1; i <= n; ++i) g.x.push_back(base + loadr(grid + i, iw));
  return true;
}

// The largest i with x(i) <= v or within |v/1000| of it; 1 when none.
i64 near(const Grid& g, double v) {
  i64 found = 1;
  for (i64 i = 1; i <= g.n(); ++i) {
    if (g.at(i) <= v || std::abs(g.at(i) - v) < std::abs(v / 1000.0)) found = i;
  }
  return found;
}

struct Geometry {
  i64 m = 0;
  double g = 1.0;
  double power(double v) const { return std::pow(v, static_cast<double>(m + 1)); }
  double volume(double a, double b) const { return g * (power(b) - power(a)); }
  // The point that halves the volume between a and b.
  double midpoint(double a, double b) const {
    return std::pow((power(a) + power(b)) / 2.0, 1.0 / static_cast<double>(m + 1));
  }
};

Geometry geometry(Ws iw) {
  Geometry geo;
  geo.m = iw[dws::kGeometry];
  geo.g = geo.m == 1 ? 2.0 * std::numbers::pi : (geo.m == 2 ? 4.0 * std::numbers::pi / 3.0 : 1.0);
  return geo;
}

// A velocity of a region definition record, 0 without a region.
double velocity(i64 lrg, RealWord<RegionRecord> word, Ws iw) {
  return lrg > 0 ? double(RegionView(iw, lrg)[word]) : 0.0;
}

// One pair of region records, old and new, with its neighbours and the
// stretch it would be corrected over.
struct Pair {
  Grid lc, nc, lp, np, ln, nn;
  bool has_previous = false, has_next = false;
  int kind = 0;  // 1 shrinking at the top, 2 shrinking at the bottom, 0 neither
  double vo = 0.0, vn = 0.0;
  double xref = 0.0, xp = 0.0, xe = 0.0;
  i64 i2 = 1, i8 = 1;
};

void classify(Pair& p, const Geometry& geo, Ws iw) {
  p.kind = 0;
  const double a = velocity(p.nc.lrg, regrec::kLowerVelocity, iw);
  const double b = velocity(p.nc.lrg, regrec::kUpperVelocity, iw);
  const double p8 = p.has_previous ? velocity(p.np.lrg, regrec::kLowerVelocity, iw) : 0.0;
  const double d = p.has_next ? velocity(p.nn.lrg, regrec::kUpperVelocity, iw) : 0.0;
  if (dzero(a) && b < 0.0 && d >= 0.0 && p.has_next) {
    p.kind = 1;
    const i64 i1 = near(p.lc, p.lc.first());
    p.i2 = near(p.nc, p.lc.first());
    const double xm = dzero(d) ? p.ln.last() : geo.midpoint(p.ln.first(), p.ln.last());
    p.xref = std::min({xm, p.ln.last(), p.nn.last()});
    const i64 i3 = std::min(near(p.ln, p.xref), p.ln.n());
    const i64 i4 = std::min(near(p.nn, p.xref), p.nn.n());
    p.vo = geo.volume(p.lc.at(i1), p.ln.at(i3));
    p.vn = geo.volume(p.nc.at(p.i2), p.nn.at(i4));
  } else if (p8 <= 0.0 && a > 0.0 && dzero(b) && p.has_previous) {
    p.kind = 2;
    p.xp = dzero(p8) ? p.lp.first() : geo.midpoint(p.lp.first(), p.lp.last());
    const i64 i5 = near(p.lp, p.xp);
    const i64 i6 = near(p.np, p.xp);
    p.xe = p.lc.last();
    const i64 i7 = std::min(near(p.lc, p.xe), p.lc.n());
    p.i8 = std::min(near(p.nc, p.xe), p.nc.n());
    p.vo = geo.volume(p.lp.at(i5), p.lc.at(i7));
    p.vn = geo.volume(p.np.at(i6), p.nc.at(p.i8));
  }
}

bool same_volume(const Pair& p) { return p.vn != 0.0 && std::abs(p.vo / p.vn - 1.0) < kSameVolume; }

// The amounts of one state's stretch; false when a region has no matrix
// phase. phases receives the REZ phases of the two matrix phases.
bool amounts(const Grid& first, double a1, double b1, const Grid& second, double a2, double b2,
             double* sum, std::array<i64, 2>& phases, i64& lap_first, std::vector<double>& y, Ws iw,
             Ws p3, Ws rez) {
  i64 lap_second = 0;
  dsmuip(first.lrg, lap_first, sum, a1, b1, first.n(), first.x.data(), y.data(), iw, p3, rez);
  dsmuip(second.lrg, lap_second, sum, a2, b2, second.n(), second.x.data(), y.data(), iw, p3, rez);
  if (lap_first <= 0 || lap_second <= 0) return false;
  phases = {iw[lap_first + phrec::kPhase], iw[lap_second + phrec::kPhase]};
  return true;
}

void correct(Pair& p, const Geometry& geo, const VacancySlot& vac, Ws iw, Ws p3, Ws rez, Ws scr) {
  std::array<double, kSlots> uaccc{}, uaccn{};
  std::vector<double> y(static_cast<std::size_t>(kMaxPoints), 0.0);
  std::array<i64, 2> old_phases{}, new_phases{};
  i64 lap_old = 0, lap_new = 0;
  bool found = false;
  if (p.kind == 1) {
    // The current region and the next one up to the reference point.
    found = amounts(p.lc, p.lc.first(), p.lc.last(), p.ln, p.ln.first(), p.xref, uaccc.data(),
                    old_phases, lap_old, y, iw, p3, rez) &&
            amounts(p.nc, p.lc.first(), p.nc.last(), p.nn, p.nn.first(), p.xref, uaccn.data(),
                    new_phases, lap_new, y, iw, p3, rez);
  } else {
    // The previous region from its reference point and the current one.
    i64 lap_prev = 0;
    std::array<i64, 2> first{}, second{};
    found = amounts(p.lp, p.xp, p.lp.last(), p.lc, p.lc.first(), p.xe, uaccc.data(), first,
                    lap_prev, y, iw, p3, rez) &&
            amounts(p.np, p.xp, p.np.last(), p.nc, p.nc.first(), p.xe, uaccn.data(), second,
                    lap_prev, y, iw, p3, rez);
    if (found) {
      old_phases = {first[1], first[0]};
      new_phases = {second[1], second[0]};
      lap_old = matrix_phase(p.lc.lrg, iw);
      lap_new = matrix_phase(p.nc.lrg, iw);
    }
  }
  if (!found || old_phases != new_phases || !same_volume(p) || lap_old <= 0 || lap_new <= 0) return;

  // Mean-content differences of the independent elements, in chain order.
  std::vector<double> ucorr;
  for (const i64 le : chain<DiffusionRecord>(iw, iw[lap_old + phrec::kElements])) {
    if (iw[le + elrec::kRole] != 1) continue;
    const i64 slot = iw[le + elrec::kElement] + vac.s;
    if (slot < 1 || slot > kSlots) {
      ucorr.push_back(0.0);
      continue;
    }
    const auto k = static_cast<std::size_t>(slot - 1);
    ucorr.push_back(uaccc[k] / p.vo - uaccn[k] / p.vn);
  }

  // The bell over the new points of the shrinking region.
  const i64 from = p.kind == 1 ? p.i2 : 1;
  const i64 to = p.kind == 1 ? p.nc.n() : p.i8;
  const double xa = p.nc.at(from);
  const double xb = p.nc.at(to);
  const double l = geo.midpoint(xa, xb);
  if (!(l > 0.0)) return;
  const double a = xa / l;
  const double b = xb / l;
  const double mu = (a + b) / 2.0;
  const double spread = (geo.power(b) - geo.power(a)) * 0.125;
  const double s2 = 2.0 * spread * spread;
  if (!(s2 > 0.0)) return;
  // The bell's height is set by its integral over the points it is added
  // to, taken as the amounts are, so that it puts back exactly the amount
  // the step lost whatever the geometry and however coarse the grid.
  std::vector<double> shape(static_cast<std::size_t>(p.nc.n()), 0.0);
  for (i64 i = from; i <= to; ++i) {
    const double xi = geo.power(p.nc.at(i) / l);
    shape[static_cast<std::size_t>(i - 1)] = std::exp(-(xi - mu) * (xi - mu) / s2);
  }
  double measure = 0.0, total = 0.0;
  dinteg(p.nc.first(), p.nc.last(), shape, p.nc.x, p.nc.n(), measure, total, geo.m);
  if (!(measure > 0.0)) return;
  const double height = p.vn / measure;
  // Every independent element is given back, interstitials that take up no
  // volume included: their u-fractions are per mole of the substitutional
  // lattice like the others', so the same mean-content difference over the
  // same stretch is the amount the step lost.
  std::array<double, kConversionSpecies> yf{};
  std::array<double, kConversionElements> u0{}, u1{};
  for (i64 i = from; i <= to; ++i) {
    dlyfw(p.nc.lrg, lap_new, i, yf.data(), iw);
    spy2ie(yf.data(), u0.data(), lap_new, iw, Ws(), rez);
    if (error_pending()) return;
    const double bell = height * shape[static_cast<std::size_t>(i - 1)];
    std::size_t c = 0;
    for (const i64 le : chain<DiffusionRecord>(iw, iw[lap_new + phrec::kElements])) {
      if (c >= ucorr.size()) break;
      if (iw[le + elrec::kRole] != 1) continue;
      u1[c] = std::clamp(u0[c] + ucorr[c] * bell, 0.0, 1.0);
      ++c;
    }
    spie2y(yf.data(), u1.data(), lap_new, iw, Ws(), rez, scr);
    if (error_pending()) return;
    dsyfw(p.nc.lrg, lap_new, i, yf.data(), iw);
    if (error_pending()) return;
  }
}

}  // namespace

void dsmuip(i64 lrg, i64& lap, double* sum, double xa, double xb, i64 n, const double* x, double* y,
            Ws iw, Ws p3, Ws rez) {
  (void)p3;
  lap = lrg > 0 ? matrix_phase(lrg, iw) : 0;
  if (lap <= 0 || n < 1) return;
  const VacancySlot vac = vacancy_slot(rez);
  const i64 iph = iw[lap + phrec::kPhase];
  const std::span<const double> grid(x, static_cast<std::size_t>(n));
  std::array<double, kConversionSpecies> yf{};
  std::array<double, kConversionElements> xe{};
  // The u-fractions of every point, kept per element slot.
  std::vector<std::array<double, kConversionElements>> points(static_cast<std::size_t>(n));
  for (i64 i = 1; i <= n; ++i) {
    dlyfw(lrg, lap, i, yf.data(), iw);
    xe.fill(0.0);
    spy2se(yf.data(), xe.data(), iph, Ws(), rez);
    points[static_cast<std::size_t>(i - 1)] = xe;
  }
  i64 e = 0;
  for (ffel(e, rez); e != kMissingInt; fnel(e, rez)) {
    const i64 slot = e + vac.s;
    if (e == vac.element || slot < 1 || slot > kSlots) continue;
    for (i64 i = 0; i < n; ++i) {
      y[i] = points[static_cast<std::size_t>(i)][static_cast<std::size_t>(slot - 1)];
    }
    double amount = 0.0, total = 0.0;
    dinteg(xa, xb, std::span<const double>(y, static_cast<std::size_t>(n)), grid, n, amount, total,
           iw[dws::kGeometry]);
    sum[slot - 1] += amount;
  }
}

void dcamcs(i64 tso, i64 tsn, Ws iw, Ws p3, Ws rez, Ws scr) {
  if (tso <= 0 || tsn <= 0) return;
  const i64 old_cell = iw[tso + tsrec::kFirstCell];
  const i64 new_cell = iw[tsn + tsrec::kFirstCell];
  if (old_cell <= 0 || new_cell <= 0 || CellView(iw, old_cell).next() != 0) return;
  for (const i64 e : chain<DiffusionRecord>(iw, iw[dws::kGlobalList])) {
    const i64 lb = iw[e + glist::kBoundaries];
    if (lb > 0 && (iw[lb + glist::kLower] != 0 || iw[lb + glist::kUpper] != 0)) return;
  }
  for (const i64 lr : chain<DiffusionRecord>(iw, iw[old_cell + cellrec::kFirstLink])) {
    const i64 lrg = iw[lr + linkrec::kRegion];
    if (lrg > 0 && iw[lrg + regrec::kPearlite] > 0) return;
  }
  const i64 m = iw[dws::kMainRecord];
  if (!dzero(loadr(m + mainrec::kFluxCorrection, iw) - 1.0)) return;

  // The region records of the two steps, paired by position.
  std::vector<std::array<i64, 2>> links;
  for (i64 lo = iw[old_cell + cellrec::kFirstLink], ln = iw[new_cell + cellrec::kFirstLink];
       lo > 0 && ln > 0; lo = LinkView(iw, lo).next(), ln = LinkView(iw, ln).next()) {
    links.push_back({lo, ln});
  }
  const Geometry geo = geometry(iw);
  const i64 count = static_cast<i64>(links.size());
  std::vector<Pair> pairs(links.size());
  i64 qualifying = 0;
  for (std::size_t k = 0; k < links.size(); ++k) {
    Pair& p = pairs[k];
    if (!load_grid(links[k][0], p.lc, iw) || !load_grid(links[k][1], p.nc, iw)) continue;
    p.has_previous =
        k > 0 && load_grid(links[k - 1][0], p.lp, iw) && load_grid(links[k - 1][1], p.np, iw);
    p.has_next = k + 1 < links.size() && load_grid(links[k + 1][0], p.ln, iw) &&
                 load_grid(links[k + 1][1], p.nn, iw);
    classify(p, geo, iw);
    if (p.kind != 0 && same_volume(p)) ++qualifying;
  }
  if (count - 2 != qualifying) return;
  const VacancySlot vac = vacancy_slot(rez);
  for (Pair& p : pairs) {
    if (p.kind != 0) correct(p, geo, vac, iw, p3, rez, scr);
  }
}

}  // namespace vn
