/*
 * Holds one break condition in qbreak and tests it, and looks after the phase records of the
 * current equilibrium between calculations. sbreak splits the answer into quantity, relation and
 * limit, and break_condition_met evaluates them anew at each call; a quantity text beginning with
 * NONE means that no condition is set. The other routines walk the phase chain to reset status
 * marks, recalculate and list the stable phases, or drop a duplicate composition set.
 */
#include "zuvo/stepmap/break_conditions.hpp"

#include <string>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/composition_set_comparison.hpp"
#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/number_reading.hpp"
#include "support/record_chain.hpp"
#include "support/run_modes.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

constexpr std::size_t kTextWidth = 20;

bool starts_with_none(std::string_view text) { return text.substr(0, 4) == "NONE"; }

void clear_condition() { qbreak.text1 = fixed_width("NONE", kTextWidth); }

bool condition_set() { return !starts_with_none(qbreak.text1); }

}  // namespace

void sbreak(std::string_view answer, i64 /*unused*/, Ws w, Ws g) {
  const std::string text = to_upper(answer);
  if (text.empty() || text[0] == ' ' || starts_with_none(text)) {
    clear_condition();
    return;
  }
  std::size_t at = std::string::npos;
  for (const char relation : {'=', '>', '<'}) {
    at = text.find(relation);
    if (at != std::string::npos) break;
  }
  if (at == std::string::npos) {
    logtofileandfirelogevent(output_unit(), "Irrational break condition! Ignored!");
    clear_condition();
    return;
  }
  // The answer "t>1500" gives the quantity T, the relation > and the limit 1500.
  qbreak.text2 = fixed_width(text.substr(at, 1), kTextWidth);
  qbreak.text1 = fixed_width(text.substr(0, std::min(at, kTextWidth)), kTextWidth);

  // A trial evaluation; at the console its error line is not written.
  const i64 kept_error_unit = error_unit();
  if (is_console()) set_error_unit(0);
  double value = 0.0;
  // The value is discarded and only the error matters. The text is evaluated after being cut to
  // its stored width, so the trial sees what break_condition_met will see.
  qgvalf(trim_blanks(qbreak.text1), value, w, g);
  i64 code = 0;
  const bool failed = sg1err(code);
  // Cleared here, so that a failed trial ends in a message and no condition, not in an error left
  // for the caller.
  reserr();
  set_error_unit(kept_error_unit);
  if (failed) {
    clear_condition();
    logtofileandfirelogevent(output_unit(), "No such state variable or function!");
    return;
  }
  qbreak.text3 = fixed_width(std::string_view(text).substr(at + 1, kTextWidth), kTextWidth);
  if (starts_with_none(qbreak.text3)) clear_condition();
}

bool break_condition_met(Ws w, Ws g) {
  if (!condition_set()) return false;
  double value = 0.0;
  qgvalf(trim_blanks(qbreak.text1), value, w, g);
  double limit = 0.0;
  i64 pos = 1;
  // Skipped after a failed evaluation. An error from either call is cleared below and counts as
  // condition not met.
  if (!error_pending()) getrel(qbreak.text3, pos, limit);
  i64 code = 0;
  if (sg1err(code)) {
    reserr();
    return false;
  }
  switch (qbreak.text2[0]) {
    case '=':
      return value == limit;
    case '>':
      return value > limit;
    case '<':
      return value < limit;
    default:
      return false;
  }
}

void qbfxc(Ws w, i64 /*unused*/) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    i64& mark = w[loc + zpw::kStatus];
    // Marks of 3 and above become 1, while -2 and -89 to -4 become 0, which includes the -5 that
    // qbscs_old sets. The rest, such as 2, -1, -3 or -90, stay as they are.
    if (mark >= 3) {
      mark = 1;
    } else if (mark == -2 || (mark >= -89 && mark <= -4)) {
      mark = 0;
    }
  }
}

void qbcdc(i64& nph, i64* list, Ws w, Ws g) {
  nph = 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    // Phases with status 1 are taken out first, so that those found with 1 after qequil were put
    // there by the new calculation.
    if (w[loc + zpw::kStatus] == 1) {
      w[loc + zpw::kStatus] = 0;
      storr(loc + zpw::kAmount, w, 0.0);
    }
    storr(loc + zpw::kDrivingForce, w, 0.0);
  }
  std::string answer = "F";
  i64 pos = 1;
  bqtstv(answer, pos, eq, -1, w, g);
  if (error_pending()) return;
  w[eq + eqw::kIterations] = 0;
  i64 result = 0;
  qequil(0, result, w, g);
  if (error_pending()) return;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    // The caller's array needs room for every phase record in the chain. After an earlier error
    // return the count is still 0.
    if (w[loc + zpw::kStatus] == 1) list[nph++] = loc;
  }
}

void qbscs_old(i64& irema, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0 || irema <= 0) return;
  const i64 phase = w[irema + zpw::kPhase];
  const i64 first =
      find_in_chain(w, w[eq + eqw::kPhases], [&](i64 p) { return w[p + zpw::kPhase] == phase; });
  for (const i64 loc : chain(w, first)) {
    // The walk covers one unbroken run, so the records of a phase have to stand next to each other
    // in the chain.
    if (w[loc + zpw::kPhase] != phase) break;
    if (loc == irema || w[loc + zpw::kStatus] <= 0) continue;
    i64 s = w[irema + zpw::kSet];
    i64 t = w[loc + zpw::kSet];
    i64 result = 0;
    gsscsx(phase, s, t, result, g);
    if (result == 2) {
      w[irema + zpw::kStatus] = -5;
      // Zero tells the caller that the record matched another set with positive status and has
      // been marked; otherwise the index comes back unchanged.
      irema = 0;
      return;
    }
  }
}

void qbphn2(i64 lph, Ws w, Ws g) { qbphn3("", lph, w, g); }

void qbphn3(std::string_view text, i64 lph, Ws w, Ws g) {
  if (lph <= 0) return;
  std::string name(24, ' ');
  qbphn1(w[lph + zpw::kPhase], w[lph + zpw::kSet], name, g);
  logtofileandfirelogevent(output_unit(), concat({text, trim_blanks(name)}));
}

}  // namespace vn
