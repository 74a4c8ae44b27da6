/*
 * Reports why a calculation did not converge, as text lines in the output and log. It goes through
 * the phases in the set first and then the active conditions, comparing the last changes and
 * stored values in the workspace with the accuracy limit. It reads what the calculation left
 * behind, so it has to run before those records are changed. An error while a phase is examined
 * ends the report, whereas a condition that cannot be written out is just passed over.
 */
#include "zuvo/equilibrium/failure_diagnostics.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/conditions.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/trace_conditions.hpp"

namespace vn {

namespace {

constexpr std::size_t kMessage = 512;
constexpr double kSmallAmount = 1.0e-6;

std::string number(double v) {
  const std::string field = fmt_e(v, 14, 6, 1);
  // An all-blank field makes find_first_not_of return npos, which substr would reject with an
  // exception; min turns it into the field's length and so into an empty string.
  return std::string(trim_blanks(field.substr(std::min(field.find_first_not_of(' '), field.size()))));
}

void say(const std::string& line) {
  std::string message = line.substr(0, kMessage);
  logtofileandfirelogevent(output_unit(), message);
}

}  // namespace

void why(Ws w, Ws g) {
  whystablephases(w, g);
  if (error_pending()) return;
  whyconditions(w, g);
}

void whystablephases(Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    if (w[p + zpw::kStatus] <= 0) continue;
    whyphase(p, w, g);
    if (error_pending()) return;
  }
}

void whyphase(i64 loc, Ws w, Ws g) {
  if (iqpreq(w) == 0) return;
  const double a = loadr(r3h::kAccuracy, w);
  const double ymin = loadr(r3h::kSmallestFraction, w);
  PhaseStructure s;
  qgetkp(loc, s, w, g);
  if (error_pending()) return;
  std::string name(24, ' ');
  gsphb(name, w[loc + zpw::kPhase], g);
  if (error_pending()) return;
  const std::string bare(trim_blanks(name));
  const std::string head = concat({bare, "#", std::to_string(w[loc + zpw::kSet])});
  if (s.sums[1] != 0.0) say(concat({head, " Has charge:", number(s.sums[1])}));
  const i64 changes = w[loc + zpw::kMatrixRecord];
  bool heading = false;
  i64 smaller = 0;
  i64 moving = 0;
  i64 k = 0;
  std::size_t c = 0;
  for (i64 l = 0; l < s.nsub; ++l) {
    const i64 n = s.counts[static_cast<std::size_t>(l)];
    // c counts every constituent, k only those on sublattices with two or more, since the change
    // record has no entry for a lone constituent. With counts 2, 1, 3, the constituents at c = 0,
    // 1, 3, 4, 5 use k = 1 to 5. The continue still advances c.
    for (i64 j = 0; j < n; ++j, ++c) {
      if (n < 2) continue;
      ++k;
      const double y = s.fractions[c];
      const double dy = changes > 0 ? loadr(changes + k, w) : 0.0;
      // The limit is relative to the fraction: with a = 1e-6 and y = 0.2, a change of 1e-6 exceeds
      // 2e-7 and is reported. A fraction below twice the smallest allowed one that is still
      // decreasing gets its own wording, as it is pressing against that floor. Without a change
      // record dy is 0 and no fraction is reported.
      const bool falls = y < 2.0 * ymin && dy < -a * y;
      if (!falls && !(std::fabs(dy) > a * y)) continue;
      if (!heading) say(concat({head, " Has convergency problems:"}));
      heading = true;
      std::string species(24, ' ');
      gsspb(species, s.species[c], g);
      if (error_pending()) return;
      say(concat({trim_blanks(species), "#", std::to_string(l + 1),
                  falls ? " Want to get smaller: y=" : " Not converged: y=", number(y),
                  " dy=", number(dy), " relative=", number(y != 0.0 ? dy / y : 0.0)}));
      ++(falls ? smaller : moving);
    }
  }
  if (smaller > 0 && moving > 0) {
    say(concat({head, " Need smaller sitefractions and is not converged. ",
                std::to_string(smaller), " ", std::to_string(moving)}));
  } else if (smaller > 0) {
    say(concat({head, " Smaller sitefractions needed= ", std::to_string(smaller)}));
  } else if (moving > 0) {
    say(concat({head, " None converged site fractions= ", std::to_string(moving)}));
  }
  const double amount = loadr(loc + zpw::kAmount, w);
  // Only status 1 is tested, so a phase with a higher status gets no message about its amount.
  if (w[loc + zpw::kStatus] == 1 && amount < kSmallAmount) {
    say(concat({bare, " Has only small amount of phase= ", number(amount)}));
  }
}

void whyconditions(Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const double a = loadr(r3h::kAccuracy, w);
  bool heading = false;
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    if (w[c + cnw::kStatus] != 1 || w[c + cnw::kCode] == 0) continue;
    const i64 value_word = w[c + cnw::kValueWord];
    const double p = value_word > 0 ? loadr(value_word, w) : 0.0;
    const double now = loadr(c + cnw::kCurrentValue, w);
    const double deviation = condition_deviation(w[c + cnw::kCode], p, now);
    // Written as a negated comparison, so a deviation that is not a number is skipped too.
    if (!(deviation > kConditionSlack * a)) continue;
    std::string text(kMessage, ' ');
    i64 pos = 1;
    qwcond(1, pos, text, c, w, g);
    // The error is cleared so that the remaining conditions are still listed. The heading comes
    // after this point, so it appears only when a condition line follows it.
    if (error_pending()) {
      reserr();
      continue;
    }
    if (!heading) say("Did not fullfill conditions:");
    heading = true;
    say(concat({trim_blanks(text), " present value=", number(now)}));
    say(concat({"   Convergency:", number(a), " ", number(deviation), " ", number(p), " ",
                number(now)}));
  }
}

void whymu() {}
void whypotentials() {}

}  // namespace vn
