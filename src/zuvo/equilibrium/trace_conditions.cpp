#include "zuvo/equilibrium/trace_conditions.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn {

namespace {

// State-variable codes: Y (site fraction), the component amounts and
// fractions of the system and of a phase (N, X, B, W and their forms).
constexpr i64 kSiteFraction = 10;
constexpr i64 kFirstComponentQuantity = 101;
constexpr i64 kLastComponentQuantity = 119;
constexpr i64 kMoleFraction = 102;
constexpr i64 kMoleFractionInPhase = 106;
constexpr i64 kMassFraction = 113;
constexpr i64 kMassFractionInPhase = 117;

// Room below the prescribed fraction, so that it lies well inside the
// range the Newton step may use (a mass fraction may also stand for a
// smaller mole fraction).
constexpr double kFloorFactor = 1.0e-3;
constexpr double kLowestFloor = 1.0e-30;
// Below this the fulfilment test of the iteration takes the absolute
// deviation.
constexpr double kAbsoluteTestLimit = 1.0e-9;

bool is_fraction(i64 code) {
  return code == kSiteFraction || code == kMoleFraction || code == kMoleFractionInPhase ||
         code == kMassFraction || code == kMassFractionInPhase;
}

bool is_component_quantity(i64 code) {
  return code == kSiteFraction ||
         (code >= kFirstComponentQuantity && code <= kLastComponentQuantity);
}

// The value that an active condition of one term prescribes for its
// quantity (the condition's value over the term's factor), 0 for any other.
double single_term_value(i64 c, Ws w) {
  const i64 term = w[c + cnw::kTerms];
  if (w[c + cnw::kStatus] != 1 || term <= 0 || w[term] != 0 || w[c + cnw::kValueWord] <= 0) {
    return 0.0;
  }
  const double factor = loadr(term + cnw::kTermFactor, w);
  if (factor == 0.0) return 0.0;
  return loadr(w[c + cnw::kValueWord], w) / factor;
}

}  // namespace

double trace_fraction_floor(double ymin, Ws w) {
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0) return ymin;
  double floor = ymin;
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    if (!is_fraction(std::abs(w[c + cnw::kCode]))) continue;
    const double value = single_term_value(c, w);
    if (value > 0.0) floor = std::min(floor, std::max(kFloorFactor * value, kLowestFloor));
  }
  return floor;
}

double condition_deviation(i64 code, double p, double c) {
  const bool trace = std::fabs(p) > 0.0 && is_component_quantity(std::abs(code));
  if (std::fabs(p) > kAbsoluteTestLimit || trace) return std::fabs((p - c) / p);
  return std::fabs(p - c);
}

i64 unmet_trace_condition(Ws w) {
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0) return 0;
  const double tolerance = kConditionSlack * loadr(r3h::kAccuracy, w);
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    if (w[c + cnw::kStatus] != 1 || w[c + cnw::kValueWord] <= 0) continue;
    const i64 code = w[c + cnw::kCode];
    const double p = loadr(w[c + cnw::kValueWord], w);
    if (!is_component_quantity(std::abs(code)) || !(std::fabs(p) > 0.0) ||
        std::fabs(p) > kAbsoluteTestLimit) {
      continue;
    }
    if (condition_deviation(code, p, loadr(c + cnw::kCurrentValue, w)) > tolerance) return c;
  }
  return 0;
}

}  // namespace vn
