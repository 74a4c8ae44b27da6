// The size classes of a class over one step of a run: moved with their
// growth rates, the unfit and the dissolved ones dropped, and the report of
// a class's radii, aspect ratios and rates that follows a crash.
#include <algorithm>
#include <cmath>
#include <string>

#include "precipitation/core/core.hpp"
#include "precipitation/core/distributions.hpp"
#include "precipitation/core/size_class_bins.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

using precipitation_bins::kParticleBin;

DlptBlock dlpt = {2000, 100};

namespace {

constexpr i64 kCrashCode = 1690;
// The site types on grain boundaries, edges and corners.
constexpr i64 kFirstBoundarySite = 2;
constexpr i64 kLastBoundarySite = 4;
constexpr std::size_t kPhaseNameWidth = 36;

// The name of the class's precipitate phase, "#" and the set appended for
// a set above 1.
std::string phase_label(i64 state, Ws w, Ws rez) {
  const PrecipitateView p(w, StateView(w, state)[pstate::kPrecipitate]);
  std::string name(kPhaseNameWidth, ' ');
  gsphb(name, p[pprec::kPhase], rez);
  std::string label(trim_blanks(name));
  if (p[pprec::kSet] >= 2) label = concat({label, "#", std::to_string(p[pprec::kSet])});
  return label;
}

// The shape factor of a particle of aspect ratio a at radius r: a^(1/3)/r
// for needles, a^(2/3)/r for plates, 1 for other shapes.
double shape_factor(i64 shape, double a, double r) {
  if (shape == 1) return std::cbrt(a) / r;
  if (shape == 2) return std::cbrt(a * a) / r;
  return 1.0;
}

}  // namespace

double ylintp(double x1, double x2, double y1, double y2, double x) {
  return precipitation_bins::straight_line(x1, x2, y1, y2, x);
}

double vspline(i64 mode, double x1, double y1, double x, i64 size_class, Ws w) {
  const SizeClassView y(w, size_class);
  const i64 neighbour = mode == 0 ? y[psize::kNext] : y[psize::kPrevious];
  if (neighbour <= 0) return y1;
  const SizeClassView n(w, neighbour);
  return ylintp(x1, n[psize::kRadius], y1, n[psize::kRate], x);
}

void writeasp(i64 state, Ws w) {
  const i64 shape = ClassView(w, StateView(w, state)[pstate::kClass])[pclass::kShape];
  i64 i = 0;
  for (const i64 k : chain<SizeClass>(w, StateView(w, state)[pstate::kFirstSizeClass])) {
    ++i;
    const SizeClassView y(w, k);
    const double u = y[psize::kUpper];
    const double r = y[psize::kRadius];
    const double au = y[psize::kUpperAspectRatio];
    const double ar = y[psize::kAspectRatio];
    sdebugmes(concat({"I = ", fmt_i(i, 3), "  RBR = ", fmt_e(u, 12, 5, 1), "  ASR = ", fmt_e(au, 12, 5, 1),
                      "  VBR = ", fmt_e(y[psize::kUpperRate], 12, 5, 1), "   FACR = ",
                      fmt_e(shape_factor(shape, au, u), 12, 5, 1)}));
    swarnmes(concat({"I = ", fmt_i(i, 3), "  R = ", fmt_e(r, 12, 5, 1), "  ASP = ", fmt_e(ar, 12, 5, 1),
                     "  VEL = ", fmt_e(y[psize::kRate], 12, 5, 1), "   FAC = ",
                     fmt_e(shape_factor(shape, ar, r), 12, 5, 1)}));
  }
}

void updatr(i64 root, i64 state, double dt, Ws w, i64 /*unused*/, Ws rez) {
  const StateView s(w, state);
  const i64 first = s[pstate::kFirstSizeClass];
  const i64 count = s[pstate::kSizeClassCount];
  if (count == 1 && first > 0) {
    const SizeClassView y(w, first);
    if (y[psize::kRate] == 0.0 && y[psize::kRadius] == 0.0 && y[psize::kParticles] == 0.0) return;
  }
  const i64 nel = element_count(root, w);
  const i64 crashed = precipitation_bins::advance_bins(
      w, first, count, kParticleBin,
      [&](double x, double v) { return rdinte(nel, state, x, v, dt, w); });
  if (crashed == 0) return;
  swarnmes("UPDATR: FOUND CRASHED BIN !");
  swarnmes(concat({"FOR PHASE ", phase_label(state, w, rez)}));
  writeasp(state, w);
  const i64 site = ClassView(w, s[pstate::kClass])[pclass::kSiteKind];
  if (site >= kFirstBoundarySite && site <= kLastBoundarySite) {
    swarnmes("PLEASE INCREASE THE WETTING ANGLE   OR INTERFACIAL ENERGY, OR REDUCE THE MOLAR VOLUME");
  }
  st2err(kCrashCode, "UPDATR", "FOUND CRASHED BIN !");
}

void disbin1(i64 mode, i64 /*root*/, i64 state, double smallest_radius, i64 /*nel*/, Ws w) {
  const StateView s(w, state);
  const auto unfit = [&](i64 k) {
    const SizeClassView y(w, k);
    const double n = y[psize::kParticles];
    double g = 100000.0 * n / (double(y[psize::kUpper]) - double(y[psize::kLower]));
    if (mode == 0) g = std::max(g, 1e-99);
    return smallest_radius > double(y[psize::kRadius]) || (g > 0.0 && g < 1.0) ||
           (n == 0.0 && y[psize::kRate] == 0.0);
  };
  const auto erase = [&](i64 larger, i64 smaller, i64 k) { dellpt(state, larger, smaller, k, w); };
  s[pstate::kSizeClassCount] = precipitation_bins::drop_unfit(
      w, s[pstate::kFirstSizeClass], s[pstate::kSizeClassCount], kParticleBin, unfit, erase);
}

void delbin1(i64 /*root*/, i64 state, i64 /*nel*/, Ws w) {
  // Positions of deletions that are not neighbours are listed.
  i64 previous = 2000;
  i64 position = 0;
  i64 k = StateView(w, state)[pstate::kFirstSizeClass];
  while (k > 0) {
    // The link is read before the class is unlinked.
    const SizeClassView y(w, k);
    const i64 next = y[psize::kNext];
    ++position;
    if (y[psize::kParticles] < 0.0) {
      if (std::abs(position - previous) > 1) write_list(output_unit(), {previous, position});
      previous = position;
      dellpt(state, y[psize::kPrevious], next, k, w);
      if (error_pending()) return;
    }
    k = next;
  }
}

void delbin(i64 root, i64 first_state, Ws w) {
  const i64 classes = getnsize(root, w);
  const i64 nel = element_count(root, w);
  i64 i = 0;
  for (const i64 s : chain<ClassState>(w, first_state)) {
    if (++i > classes) break;
    delbin1(root, s, nel, w);
    if (error_pending()) return;
  }
}

}  // namespace vn
