/*
 * Builds the condition listing in one pass over two linked lists of the current equilibrium, first
 * the conditions and then the phases, whose word 0 links the next record. The writers share pos,
 * so the order of the calls is the order of the text.
 */
#include "zuvo/condition_lists.hpp"

#include "support/support.hpp"
#include "zuvo/conditions.hpp"
#include "zuvo/degrees_of_freedom.hpp"
#include "zuvo/equilibrium_records.hpp"
#include "zuvo/rova3_layout.hpp"
#include "zuvo/text_writers.hpp"

namespace vn {

namespace {

// Significant digits of a fixed phase's amount.
constexpr i64 kAmountDigits = 6;

}  // namespace

void qsacnd(std::string& text, Ws w, Ws g) {
  const std::string before = text;
  qclear(text);
  const i64 eq = iqpreq(w);
  if (eq <= 0) return;
  i64 pos = 1;
  bool first = true;
  for (i64 c = w[eq + eqw::kConditions]; c > 0; c = w[c]) {
    // Skipped before the separator is written, so an inactive condition leaves no stray ",@"
    // behind.
    if (w[c + cnw::kStatus] == 0) continue;
    if (!first) write_at_most(text, pos, ",@");
    first = false;
    qwcond(1, pos, text, c, w, g);
    if (error_pending()) {
      text = before;
      return;
    }
  }
  write_at_most(text, pos, " ");
  bool fixed = false;
  for (i64 p = w[eq + eqw::kPhases]; p > 0; p = w[p]) {
    if (w[p + zpw::kStatus] != kStatusFixed) continue;
    // The heading is written with the first fixed phase only; later ones get a blank instead.
    write_at_most(text, pos, fixed ? " " : "@FIXED PHASES: ");
    fixed = true;
    qphasw(w[p + zpw::kPhase], w[p + zpw::kSet], text, pos, w, g);
    if (error_pending()) {
      text = before;
      return;
    }
    write_at_most(text, pos, "=");
    qrealw(0, loadr(p + zpw::kAmount, w), kAmountDigits, text, pos);
  }
  write_at_most(text, pos, fixed ? " " : "  ");
  const i64 dof = iqfri(w);
  reserr();
  write_at_most(text, pos, "@DEGREES OF FREEDOM ");
  qintew(dof, text, pos);
}

}  // namespace vn
