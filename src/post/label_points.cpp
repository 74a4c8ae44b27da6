/*
 * Turns a diagram axis and a coordinate on it into an equilibrium condition, and builds a label
 * from the phases stable in the current equilibrium. An axis has to pass point_axis before it goes
 * to point_condition, which makes no check of its own. The label is read from the phase records as
 * they stand, so the equilibrium at the point must be calculated before it is asked for.
 */
#include "post/label_points.hpp"

#include "post/post_records.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

constexpr i64 kPhaseFraction = 106;
constexpr i64 kSystemFraction = 102;
constexpr i64 kPhaseMassFraction = 117;
constexpr i64 kSystemMassFraction = 113;
constexpr i64 kWildcard = -100;

double condition_value(i64 kind, double v) {
  switch (kind) {
    case avk::kCelsius: return v + 273.15;
    case avk::kPercent: return v * 0.01;
    // 32 on a Fahrenheit axis gives 491.67 * 5 / 9 = 273.15.
    case avk::kFahrenheit: return (v + 459.67) * 5.0 / 9.0;
    default: return v;
  }
}

}  // namespace

PointAxis point_axis(i64 axis, Ws post) {
  const i64 kind = post[axis + paw::kValueKind];
  const bool known = kind == avk::kStateVariable || kind == avk::kCelsius ||
                     kind == avk::kPercent || kind == avk::kFahrenheit;
  if (!known || post[axis + paw::kColumnCount] != 1) return PointAxis::not_handled;
  const i64 code = post[axis + paw::kVariableCode];
  if (!(code < 10 || (code >= 101 && code <= 119))) return PointAxis::extensive;
  return PointAxis::accepted;
}

PointCondition point_condition(i64 axis, double v, Ws post) {
  PointCondition c;
  const i64 code = post[axis + paw::kVariableCode];
  c.code = code == kPhaseFraction       ? kSystemFraction
           : code == kPhaseMassFraction ? kSystemMassFraction
                                        : code;
  const i64 magnitude = code < 0 ? -code : code;
  // Codes of magnitude 3 to 5 need all four index words, code 1 none, and the others a single one.
  // When the first word is the wildcard, that one comes from the third word: -100, 0, 2 gives 2.
  if (magnitude == 3 || magnitude == 4 || magnitude == 5) {
    for (i64 k = 0; k < 4; ++k) c.indices[static_cast<std::size_t>(k)] = post[axis + paw::kIndices + k];
  } else if (code != 1) {
    const i64 first = post[axis + paw::kIndices];
    c.indices[0] = first == kWildcard ? post[axis + paw::kIndices + 2] : first;
  }
  c.value = condition_value(post[axis + paw::kValueKind], v);
  return c;
}

std::string stable_phase_label(Ws w, Ws g) {
  std::string text;
  const i64 eq = w[r3h::kCurrent];
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    if (w[p + zpw::kStatus] <= 0) continue;
    std::string name;
    qbphn1(w[p + zpw::kPhase], w[p + zpw::kSet], name, g);
    name = std::string(trim_blanks(name));
    // Set 1 loses its "#1" while higher sets keep theirs, so two sets of BCC read "BCC+BCC#2".
    if (w[p + zpw::kSet] == 1 && name.ends_with("#1")) name.resize(name.size() - 2);
    text += name;
    text += '+';
  }
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace vn
