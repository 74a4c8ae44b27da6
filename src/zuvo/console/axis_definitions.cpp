/*
 * Ties numbered step and map axes to conditions of the current equilibrium and prints the axes so
 * defined. qsetax asks its questions in a fixed order on one shared line and position, and gives
 * up at the first pending error, so later questions can rely on the earlier answers. Both
 * functions find an axis through axis_record and share its layout in the workspace: condition,
 * code, step type, minimum, maximum and increment. A condition entry of 0 marks an axis as unset,
 * which is what qwaxis goes by when it lists.
 */
#include "zuvo/console/axis_definitions.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/host_messages.hpp"
#include "support/number_reading.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

constexpr i64 kConditionAnswer = 80;
// More steps than this over an axis's range draw a warning.
constexpr double kManySteps = 10000.0;

// The condition as text ("X(NI)=0.3"), or "NONE" for an unset axis.
std::string condition_text(i64 lc, Ws w, Ws g) {
  if (lc <= 0) return std::string(kMissingText);
  std::string text(kConditionAnswer, ' ');
  i64 pos = 1;
  qwcond(1, pos, text, lc, w, g);
  return std::string(trim_blanks(text));
}

// Right-aligned in 11 characters: 2.2 becomes "2.200E+00" behind two blanks.
std::string scientific_3(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%11.3E", value);
  return buf;
}

}  // namespace

void qsetax(std::string& line, i64& pos, Ws w, Ws g) {
  qaxnum(w, g);
  const i64 eq = iqpreq(w);
  if (error_pending()) return;
  i64 slot = 0;
  // The default is one above the counted axes, so a count of 2 offers axis 3. The check below
  // applies to an accepted default as well as to a typed number.
  gparid("Axis number: ", line, pos, slot, qispax.count + 1, filhlp);
  if (error_pending()) return;
  if (slot < 1 || slot > axl::kMaxAxes) {
    st2err(1700, "QSETAX", "NO SUCH AXIS");
    return;
  }
  ensure_axis_list(eq, w);
  if (error_pending()) return;
  const i64 la = axis_record(eq, slot, w);
  const i64 present = w[la + axw::kCondition];

  std::string answer(kConditionAnswer, ' ');
  gparcd("Condition ", line, pos, 7, answer, condition_text(present, w, g), filhlp);
  if (error_pending()) return;
  // Capitals first, because the comparison with the missing text is exact and "none" has to unset
  // the axis too.
  capson(answer);
  if (trim_blanks(answer) == kMissingText) {
    // Range and step stay in the record but are not offered again: a condition found later differs
    // from this 0, so its limits start from 0 and 1.
    w[la + axw::kCondition] = 0;
    return;
  }

  i64 nterms = 0;
  i64 code = 0;
  i64 indices[4 * kMaxConditionTerms] = {};
  double factors[kMaxConditionTerms] = {};
  qbdsv(answer, nterms, code, indices, factors, w, g);
  if (error_pending()) return;
  if (slot >= 3 && code >= 10) {
    st2err(1122, "QSETAX", "AXIS 3 AND HIGHER CAN ONLY HAVE POTENTIAL CONDITIONS");
    return;
  }

  i64 lc = iqfcon(nterms, code, indices, factors, w, g);
  double lo = 0.0;
  double hi = 1.0;
  if (lc == 0) {
    // A new condition would take up a degree of freedom; a condition that already exists skips
    // this test.
    if (iqfri(w) == 0) {
      st2err(1616, "QSETAX", "CANNOT SET NEW AXIS CONDITION AS DEGREES OF FREEDOM ARE ZERO");
      return;
    }
  } else if (lc == present) {
    // The old limits serve as defaults only when the axis's own condition is named again, since
    // they mean nothing for another quantity.
    lo = loadr(la + axw::kMinimum, w);
    hi = loadr(la + axw::kMaximum, w);
  }
  gparrd("Min value ", line, pos, lo, lo, filhlp);
  if (error_pending()) return;
  gparrd("Max value ", line, pos, hi, hi, filhlp);
  if (error_pending()) return;
  if (lo >= hi) {
    st2err(1616, "QSETAX", "MAX LESS OR EQUAL TO MIN");
    return;
  }
  // A temperature range that no step can follow is refused before a
  // condition is created; the increment is judged once it is known.
  if (!axis_range_sound(code, lo, hi, hi - lo, false, "QSETAX")) return;

  if (lc == 0) {
    // The value comes from the sum of both limits: 500 to 2000 gives 0.4711 * 2500 = 1177.75, and
    // 0 to 1 gives 0.1234.
    const double value = std::fabs(lo) > 1.0 ? 0.4711 * (lo + hi) : lo + 0.1234 * (lo + hi);
    qscond(nterms, code, indices, factors, value, 0.0, 0, -1, 0, w, g);
    if (error_pending()) return;
    // The axis record needs the index of the new condition, which the same search by terms and
    // code now delivers. The condition stays set even if the increment is refused afterwards.
    lc = iqfcon(nterms, code, indices, factors, w, g);
    if (lc == 0) {
      st2err(1616, "QSETAX", "NO SUCH CONDITION");
      return;
    }
    std::string text(kConditionAnswer, ' ');
    i64 at = 1;
    qwcond(0, at, text, lc, w, g);
    std::string number(24, ' ');
    i64 np = 1;
    wrinum(number, np, 10, 0, value);
    unit_write_line(output_unit(), concat({" The condition ", trim_blanks(text), "=",
                                           trim_blanks(number), " ", " created"}));
  }

  std::string step_text(kConditionAnswer, ' ');
  std::string step_default(24, ' ');
  i64 dp = 1;
  // The default makes 40 steps over the range: 500 to 2000 offers 37.5.
  wrinum_lettered(step_default, dp, 8, 0, (hi - lo) / 40.0);
  gparcd("Increment ", line, pos, 1, step_text, trim_blanks(step_default), filhlp);
  if (error_pending()) return;
  double step = 0.0;
  i64 sp = 1;
  // The number's end is left in sp, so the next character decides the kind of step: "1.5*" is a
  // factor of 1.5, "10" a linear step.
  getrel(step_text, sp, step);
  if (error_pending()) return;
  i64 type = 0;
  const bool logarithmic = char_at(step_text, sp) == '*';
  // A factor of 0 or below, or a linear increment of 0, would give no
  // steps (or a division by zero): refused, the axis left as it was.
  if ((logarithmic && step <= 0.0) || (!logarithmic && step == 0.0)) {
    st2err(1616, "QSETAX", "ILLEGAL AXIS INCREMENT");
    return;
  }
  if (logarithmic) {
    type = axw::kLogarithmic;
    logtofileandfirelogevent(output_unit(), " Logarithmic step set");
    if (step <= 1.0) {
      // The factor is at least 1.1 after this: "0.5*" becomes 1.1 / 0.5 = 2.2 and "1*" becomes
      // 1.1.
      step = 1.1 / std::fabs(step);
      unit_write_line(output_unit(), concat({" Logarithmic axis increment factor must be >1",
                                             " changed to ", scientific_3(step)}));
    }
  } else if (std::fabs((hi - lo) / step) > kManySteps) {
    // A range of 0 to 1 with a step of 0.00005 means 20000 steps: it is reported but accepted.
    logtofileandfirelogevent(output_unit(), "  *** Warning, axis increment very small!");
  }
  if (!axis_range_sound(code, lo, hi, std::fabs(step), logarithmic, "QSETAX")) return;

  // Stored after all checks, so a refused answer keeps the previous axis whole. The sign of a
  // linear increment is dropped below: -10 is stored as 10.
  w[la + axw::kCondition] = lc;
  w[la + axw::kCode] = code;
  w[la + axw::kStepType] = type;
  storr(la + axw::kMinimum, w, lo);
  storr(la + axw::kMaximum, w, hi);
  storr(la + axw::kIncrement, w, std::fabs(step));
}

void qwaxis(i64 unit, Ws w, Ws g) {
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0 || w[eq + eqw::kAxes] <= 0) return;
  for (i64 slot = 1; slot <= axl::kMaxAxes; ++slot) {
    const i64 la = axis_record(eq, slot, w);
    if (la == 0 || w[la + axw::kCondition] <= 0) continue;
    std::string text(kAxisLineLength, ' ');
    i64 pos = 1;
    write_at(text, pos, " Axis No ");
    write_at(text, pos, std::to_string(slot));
    write_at(text, pos, ": ");
    qwcond(1, pos, text, w[la + axw::kCondition], w, g);
    if (error_pending()) return;
    // Label and value overwrite what stands from the column on.
    const auto field = [&](i64 column, std::string_view label, double value) {
      i64 p = column;
      write_at(text, p, label);
      std::string number(24, ' ');
      i64 np = 1;
      wrinum(number, np, 8, 0, value);
      write_at(text, p, trim_blanks(number));
      return p;
    };
    field(35, "Min: ", loadr(la + axw::kMinimum, w));
    field(50, "Max: ", loadr(la + axw::kMaximum, w));
    // Only here is the returned position used, to put the star directly behind the increment as it
    // is typed in qsetax.
    i64 end = field(65, "Inc: ", loadr(la + axw::kIncrement, w));
    if (w[la + axw::kStepType] == axw::kLogarithmic) write_at(text, end, "*");
    // The writer's own one-blank margin stands for the line's first blank.
    std::string body = text.substr(1);
    bwrice(unit, 0, 3, 79, '@', body);
  }
}

}  // namespace vn
