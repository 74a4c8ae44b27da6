/*
 * Derives number, mean radius, volume and composition of a precipitate population from its size
 * classes, which hang as a linked list on a class-state record. Most sums go through walk, with
 * the midpoint of a size class's radius interval standing for all its particles. Lists are
 * followed by a stored count, and a zero pointer before that count is reached writes a line to the
 * output unit and ends the walk. Plain sums then keep their partial value, whereas the mean radii
 * leave the earlier value in place.
 */
#include "precipitation/core/population_quantities.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "precipitation/core/element_utilities.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

// 4/3 times 3.14159, so about 3.5e-6 below 4 pi / 3; a more exact pi would shift the volumes
// slightly.
constexpr double kSphereFactor = 4.188786666666666;
// Size of the fixed arrays below. Element counts are cut to it, so elements past the 20th are
// neither summed nor given a fraction.
constexpr i64 kMaxElements = 20;

// Walks the n size classes of a class-state record, calling f(size class)
// for each; the end-of-list test is skipped after the last one. A list
// that ends early writes `line` and gives false.
template <class F>
bool walk(i64 state, std::string_view line, F&& f, Ws w) {
  const StateView s(w, state);
  const i64 n = s[pstate::kSizeClassCount];
  i64 sc = s[pstate::kFirstSizeClass];
  for (i64 i = 1; i <= n; ++i) {
    // f runs before any pointer test, so a first size class must exist whenever n >= 1. With n = 0
    // nothing is called and the walk counts as complete.
    f(sc);
    if (i == n) break;
    sc = SizeClassView(w, sc)[psize::kNext];
    if (sc == 0) {
      write_list(output_unit(), {line});
      return false;
    }
  }
  return true;
}

// The radius interval of a size class.
CompanionView interval(i64 size_class, Ws w) {
  return CompanionView(w, SizeClassView(w, size_class)[psize::kCell]);
}
double midpoint(i64 size_class, Ws w) {
  const CompanionView c = interval(size_class, w);
  return (double(c[pgrid::kLowerRadius]) + double(c[pgrid::kUpperRadius])) / 2.0;
}

// The amounts of each element summed over the class's size classes.
std::array<double, kMaxElements> element_amounts(i64 root, i64 state, Ws w) {
  std::array<double, kMaxElements> a{};
  const i64 nel = std::min(element_count(root, w), kMaxElements);
  walk(state, "ERROR IN CALPCOMP, LPT POINTER ZERO", [&](i64 sc) {
    for (i64 i = 1; i <= nel; ++i) a[static_cast<std::size_t>(i - 1)] += SizeClassView(w, sc)[nth(psize::kElementMoles, i)];
  }, w);
  return a;
}

// x(i) = a(i) / the sum of a over the elements counted; 0 without atoms.
void fractions(i64 root, i64 state, double* x, bool substitutional_only, Ws w) {
  const i64 nel = std::min(element_count(root, w), kMaxElements);
  const std::array<double, kMaxElements> a = element_amounts(root, state, w);
  double sum = 0.0;
  for (i64 i = 1; i <= nel; ++i) {
    // Interstitials are left out of the sum but still divided by it. Amounts 6 and 2 with an
    // interstitial 2 give 0.75, 0.25 and 0.25 here, against 0.6, 0.2 and 0.2 when all are counted.
    if (!substitutional_only || !is_true(isintstil(root, i, w))) sum += a[static_cast<std::size_t>(i - 1)];
  }
  for (i64 i = 1; i <= nel; ++i) x[i - 1] = sum == 0.0 ? 0.0 : a[static_cast<std::size_t>(i - 1)] / sum;
}

}  // namespace

void numden2(i64 /*unused*/, i64 state, double& result, Ws w) {
  result = 0.0;
  walk(state, "ERROR IN NUMDEN2, LPT POINTER ZERO", [&](i64 sc) { result += SizeClassView(w, sc)[psize::kParticles]; }, w);
}

void numden(i64 /*unused*/, i64 state, double& result, const double* r, Ws w) {
  result = 0.0;
  const StateView s(w, state);
  const i64 n = s[pstate::kSizeClassCount];
  i64 sc = s[pstate::kFirstSizeClass];
  // Trapezoidal rule over the first n - 1 intervals, with r[i - 1] and r[i] as the densities at
  // the two ends of the i-th, so r must hold n values. An interval 2 wide with densities 3 and 5
  // adds 8.
  for (i64 i = 1; i < n; ++i) {
    const CompanionView c = interval(sc, w);
    result += (double(c[pgrid::kUpperRadius]) - double(c[pgrid::kLowerRadius])) * (r[i - 1] + r[i]) / 2.0;
    sc = SizeClassView(w, sc)[psize::kNext];
    if (sc == 0) {
      write_list(output_unit(), {"ERROR IN NUMDEN, LPT POINTER ZERO"});
      return;
    }
  }
}

void meanrad(i64 /*unused*/, i64 state, double& result, Ws w) {
  double sum = 0.0;
  double number = 0.0;
  const bool whole = walk(state, "ERROR IN MEANRAD, LPT POINTER ZERO", [&](i64 sc) {
    const double n = SizeClassView(w, sc)[psize::kParticles];
    sum += n * midpoint(sc, w);
    number += n;
  }, w);
  if (!whole) return;
  // Weighted by number: 10 particles at radius 1 and 30 at radius 3 give 100 / 40 = 2.5. Without
  // particles the mean is 0 instead of a division by zero.
  result = number == 0.0 ? 0.0 : sum / number;
}

void meanrad2(i64 /*unused*/, i64 state, Ws w) {
  double sum = 0.0;
  double number = 0.0;
  const bool whole = walk(state, "ERROR IN MEANRAD2, LPT POINTER ZERO", [&](i64 sc) {
    const double n = SizeClassView(w, sc)[psize::kParticles];
    sum += n * midpoint(sc, w);
    number += n;
  }, w);
  if (!whole) return;
  StateView(w, state)[pstate::kMeanRadius] = number == 0.0 ? 0.0 : sum / number;
}

void vfracp(i64 /*unused*/, i64 state, double& result, Ws w) {
  result = 0.0;
  walk(state, "ERROR IN VFRACP, LPT POINTER ZERO", [&](i64 sc) {
    const double rho = midpoint(sc, w);
    // The cube is taken of the midpoint, not averaged over the interval, so the result depends on
    // how fine the intervals are.
    result += double(SizeClassView(w, sc)[psize::kParticles]) * kSphereFactor * rho * rho * rho;
  }, w);
}

// Sums as many class states as the condition record counts precipitates. state is the caller's own
// variable and moves along the chain: afterwards it names the last class state summed, or is 0
// when the chain ended early.
void vfracptot(i64 root, i64& state, double& result, Ws w) {
  result = 0.0;
  const i64 m = condition_of(root, w)[pcond::kPrecipitates];
  for (i64 i = 1; i <= m; ++i) {
    double v = 0.0;
    vfracp(0, state, v, w);
    result += v;
    if (i == m) break;
    state = StateView(w, state)[pstate::kNext];
    if (state == 0) {
      write_list(output_unit(), {"ERROR IN VFRACPTOT, LPL POINTER ZERO"});
      return;
    }
  }
}

void lnd2sd(i64 /*unused*/, i64 head, i64 m, const double* a, double* b, Ws w) {
  i64 e = PrecipitateView(w, head)[pprec::kFirstCompanion];
  for (i64 i = 1; i <= m; ++i) {
    const CompanionView c(w, e);
    // Dividing by the radius turns a density over ln r into one over r, since d ln r = dr / r: a
    // value of 6 on the interval 1 to 3 becomes 3. The intervals come from the precipitate's own
    // chain, not from a class state.
    b[i - 1] = a[i - 1] / ((double(c[pgrid::kLowerRadius]) + double(c[pgrid::kUpperRadius])) / 2.0);
    if (i == m) break;
    e = c[pgrid::kNext];
    if (e == 0) {
      write_list(output_unit(), {"ERROR IN LND2SD, LPS POINTER ZERO"});
      return;
    }
  }
}

void calpcomp(i64 root, i64 state, double* x, Ws w) { fractions(root, state, x, false, w); }

void calpcomu(i64 root, i64 state, double* u, Ws w) { fractions(root, state, u, true, w); }

i64 isintstil(i64 root, i64 element, Ws w) {
  std::array<i64, kMaxElements> list{};
  i64 count = 0;
  fnumz(root, list.data(), count, w);
  // Only the first count entries are searched, because the rest of list is zero filler and would
  // match an element number of 0.
  return logical_word(std::find(list.begin(), list.begin() + count, element) != list.begin() + count);
}

}  // namespace vn
