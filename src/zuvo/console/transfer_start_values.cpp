// TRANSFER_START_VALUES (ED_EXP): another equilibrium of the block is
// calculated and the constitutions it leaves in the Gibbs energy system
// become the start values of the current equilibrium's phases.
#include <string>

#include "bridge/bridge.hpp"
#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/number_reading.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// Answers that are neither a number nor PREVIOUS before the command gives
// up.
constexpr i64 kMaxAsks = 100;
constexpr i64 kPrevious = 2;
constexpr i64 kCurrent = 5;

// The equilibrium number the answer names; false when it names none.
bool source_of(const std::string& answer, i64& number, Ws w) {
  const std::string text = to_upper(trim_blanks(answer));
  i64 p = 1;
  getint(text, p, number);
  if (!error_pending() && p > static_cast<i64>(text.size())) {
    if (number == -1) qfnoeq(kPrevious, number, w);
    return true;
  }
  reserr();
  if (!text.empty() && std::string_view("PREVIOUS").starts_with(text)) {
    qfnoeq(kPrevious, number, w);
    return true;
  }
  return false;
}

}  // namespace

CommandEnd transfer_start_values(Rova3Call& c, i64& pos) {
  if (c.mode != MonitorMode::edit) return CommandEnd::loop;
  Rova3ConsoleState& st = rova3_console_state();
  Ws w = c.rova3;
  if (iqpreq(w) == 0) return CommandEnd::check;
  i64 current = 0;
  qfnoeq(kCurrent, current, w);
  i64 source = 0;
  for (i64 asked = 1;; ++asked) {
    std::string answer(80, ' ');
    gparcd("From equilibrium ", st.line, pos, 1, answer, "PREVIOUS", filhlp);
    if (error_pending()) return CommandEnd::check;
    if (source_of(answer, source, w)) break;
    console_message(" Please give a number!");
    if (asked >= kMaxAsks) {
      st2err(1616, "QBQUIM", "NO EQUILIBRIUM NUMBER GIVEN");
      return CommandEnd::check;
    }
    pos = static_cast<i64>(st.line.size());
  }
  qseleq(source, w);
  if (error_pending()) return CommandEnd::check;
  i64 result = 0;
  qequil(0, result, w, c.rez);
  if (error_pending()) {
    // The equilibrium being edited stays current after a failed
    // calculation, so that the commands after it change that one and not
    // the source; the calculation's error is reported at the prompt.
    const KeepPendingError keep;
    qseleq(current, w);
    return CommandEnd::check;
  }
  qseleq(current, w);
  if (error_pending()) return CommandEnd::check;
  const i64 eq = iqpreq(w);
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    if (w[p + zpw::kStatus] < kStatusDormant) continue;
    qtrany(p, w, c.rez);
    if (error_pending()) return CommandEnd::check;
  }
  return CommandEnd::check;
}

}  // namespace vn
