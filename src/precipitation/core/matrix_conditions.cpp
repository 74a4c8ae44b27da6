/*
 * Turns records of a set-up into single command lines for ROVA-3 and sends them one at a time
 * through qequic. The public routines bundle their workspaces and hand over to a few helpers,
 * where a null value or amount pointer selects the withdrawing form (NONE or SUSPENDED) and a
 * non-null one supplies the number. Element and phase names are read from REZ and must pass
 * one_command_item before they are built into a line. Nothing is kept between calls and the
 * precipitation records are only read; errors are left pending for the caller.
 */
#include "precipitation/core/matrix_conditions.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "diffusion/data/rova3_lines.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/command_texts.hpp"

namespace vn {

namespace {

constexpr std::size_t kLine = 80;
constexpr std::size_t kName = 12;
constexpr i64 kDigits = 8;

// The member order repeats the trailing parameters of the public routines, which fill this by a
// brace list. All four have the same type, so a changed order would still compile and hand over
// the wrong workspace.
struct Workspaces {
  Ws rova3, rez, w, scratch;
};

// Hands the 80-character line to the ROVA-3 one-line entry from its start.
void send(std::string line, const Workspaces& ws) {
  // The line is brought to exactly 80 characters because that same length is passed on to qequic.
  line = fixed_width(line, kLine);
  i64 pos = 0;
  qequic(line, pos, ws.rova3, ws.scratch, ws.rez, static_cast<i64>(kLine));
}

// The line `head` with the value written directly after its last
// non-blank character (after one blank more with `gap` 2).
void send_value(std::string_view head, double value, i64 gap, const Workspaces& ws) {
  std::string line = fixed_width(head, kLine);
  // With a head of 20 characters, gap 1 writes the number from column 21, while gap 2 leaves
  // column 21 blank and starts at 22.
  i64 pos = lens(head) + gap;
  wrinum(line, pos, kDigits, 0, value);
  send(line, ws);
}

std::string element_name(i64 element, const Workspaces& ws) {
  std::string name(kName, ' ');
  // The precipitation record holds only the element's number; its name comes from REZ.
  gselb(name, PrecipitationElementView(ws.w, element)[pelem::kElement], ws.rez);
  return std::string(trim_blanks(name));
}

std::string phase_name(i64 phase, const Workspaces& ws) {
  std::string name(24, ' ');
  // The buffer gives gsphb 24 characters, but at most the first 12 of them reach the command.
  gsphb(name, phase, ws.rez);
  return std::string(trim_blanks(std::string_view(name).substr(0, kName)));
}

// "SET-COND <what>(el)=" with the value, or with NONE.
void element_condition(std::string_view what, i64 element, const double* value,
                       std::string_view routine, const Workspaces& ws) {
  const std::string el = element_name(element, ws);
  // A refused name ends the call here, so the condition in ROVA-3 stays as it was.
  if (!one_command_item(el, routine)) return;
  const std::string head = concat({rova3_command::kSetCondition, " ", what, "(", el, ")="});
  if (value == nullptr) {
    send(concat({head, "NONE"}), ws);
  } else {
    send_value(head, *value, 1, ws);
  }
}

// "CHANGE_STATUS PH ph=SUSPENDED", or "=ENTERED" and the amount; false
// when the name is refused.
bool phase_status(i64 phase, const double* amount, std::string_view routine,
                  const Workspaces& ws) {
  const std::string ph = phase_name(phase, ws);
  if (!one_command_item(ph, routine)) return false;
  if (amount == nullptr) {
    send(concat({rova3_command::kChangeStatus, " PH ", ph, "=SUSPENDED"}), ws);
  } else {
    // Gap 2 keeps the amount apart from the keyword: "=ENTERED 1" rather than "=ENTERED1".
    send_value(concat({rova3_command::kChangeStatus, " PH ", ph, "=ENTERED"}), *amount, 2, ws);
  }
  return true;
}

// Every precipitate phase of the set-up, as far as the chain holds
// condition word 17 of them.
void every_precipitate(i64 root, const double* amount, std::string_view routine,
                       std::string_view broken, const Workspaces& ws) {
  // The count in the condition record, not the end of the chain, decides how many precipitates are
  // visited; 0 or less sends nothing.
  const i64 n = condition_of(root, ws.w)[pcond::kPrecipitates];
  if (n <= 0) return;
  i64 p = RootView(ws.w, root)[proot::kFirstPrecipitate];
  for (i64 i = 1; i <= n; ++i) {
    // The chain ended before the count was reached. With a count of 3 and two records, two lines
    // go out, then the `broken` text is written to the output unit and no error is set here.
    if (p <= 0) {
      write_list(output_unit(), {broken});
      return;
    }
    // Each name is checked just before its own line, so a refusal ends the walk with the lines of
    // the earlier precipitates already sent.
    if (!phase_status(PrecipitateView(ws.w, p)[pprec::kPhase], amount, routine, ws)) return;
    p = PrecipitateView(ws.w, p)[pprec::kNext];
  }
}

// The matrix phase is read from the time record of the start state, whatever time the run has
// reached.
i64 matrix_phase(i64 root, Ws w) {
  return TimeView(w, RootView(w, root)[proot::kStartTime])[ptime::kMatrixPhase];
}

// The component statuses; `special` gives zero-volume elements SPECIAL.
// Every name is checked before the first line goes out; the lines then stop
// at the first pending error.
void component_statuses(i64 root, bool special, std::string_view routine, const Workspaces& ws) {
  const i64 nel = element_count(root, ws.w);
  const i64 first = RootView(ws.w, root)[proot::kFirstElement];
  i64 seen = 0;
  for (const i64 e : chain<PrecipitationElementRecord>(ws.w, first)) {
    // The element count bounds the walk even when the chain is longer; both loops need the same
    // bound so that they cover the same elements.
    if (++seen > nel) break;
    const std::string el = element_name(e, ws);
    // The lines below stop at the same element, with the same error.
    if (error_pending()) {
      // Clearing the error lets the second loop start clean. If the name of element 3 cannot be
      // read, the lines for 1 and 2 still go out and the second loop then meets the error again
      // and leaves it pending.
      reserr();
      break;
    }
    if (!one_command_item(el, routine)) return;
  }
  seen = 0;
  for (const i64 e : chain<PrecipitationElementRecord>(ws.w, first)) {
    if (++seen > nel) break;
    const std::string el = element_name(e, ws);
    if (error_pending()) return;
    const bool zero_volume = special && PrecipitationElementView(ws.w, e)[pelem::kZeroVolume] != 0;
    // A one-letter name is padded to two columns, so a blank stands between it and the equals
    // sign.
    send(concat({rova3_command::kChangeStatus, " COMPONENT ", fixed_width(el, 2),
                 zero_volume ? "=SPECIAL" : "=ENTER"}),
         ws);
    if (error_pending()) return;
  }
}

}  // namespace

void scchem(i64, i64 element, double value, Ws rova3, Ws rez, Ws w, Ws scratch) {
  element_condition("MUR", element, &value, "SCCHEM", {rova3, rez, w, scratch});
}
void dcchem(i64, i64 element, Ws rova3, Ws rez, Ws w, Ws scratch) {
  element_condition("MUR", element, nullptr, "DCCHEM", {rova3, rez, w, scratch});
}
void scx(i64, i64 element, double value, Ws rova3, Ws rez, Ws w, Ws scratch) {
  element_condition("X", element, &value, "SCX", {rova3, rez, w, scratch});
}
void dcx(i64, i64 element, Ws rova3, Ws rez, Ws w, Ws scratch) {
  element_condition("X", element, nullptr, "DCX", {rova3, rez, w, scratch});
}
void scw(i64, i64 element, double value, Ws rova3, Ws rez, Ws w, Ws scratch) {
  element_condition("W", element, &value, "SCW", {rova3, rez, w, scratch});
}
void dcw(i64, i64 element, Ws rova3, Ws rez, Ws w, Ws scratch) {
  element_condition("W", element, nullptr, "DCW", {rova3, rez, w, scratch});
}
// The quotient is formed without a test, so s must not be 0. For example, u = 0.2 and s = 0.8 set
// X to 0.25.
void scu(i64, i64 element, double u, double s, Ws rova3, Ws rez, Ws w, Ws scratch) {
  const double x = u / s;
  element_condition("X", element, &x, "SCU", {rova3, rez, w, scratch});
}

void sct(i64 root, Ws rova3, Ws rez, Ws w, Ws scratch) {
  // A stored 0 counts as "not given" and is replaced only in the command; the condition record
  // keeps its 0.
  const double t = condition_of(root, w)[pcond::kTemperature];
  send_value(concat({rova3_command::kSetCondition, " T="}), t == 0.0 ? 1000.0 : t, 1,
             {rova3, rez, w, scratch});
}
// Unlike T and N the pressure has no fallback: a stored 0 is sent as 0.
void scp(i64 root, Ws rova3, Ws rez, Ws w, Ws scratch) {
  send_value(concat({rova3_command::kSetCondition, " P="}), condition_of(root, w)[pcond::kPressure],
             1, {rova3, rez, w, scratch});
}
void scn(i64 root, Ws rova3, Ws rez, Ws w, Ws scratch) {
  const double n = condition_of(root, w)[pcond::kSystemSize];
  send_value(concat({rova3_command::kSetCondition, " N="}), n == 0.0 ? 1.0 : n, 1,
             {rova3, rez, w, scratch});
}

void suspre(i64 root, Ws rova3, Ws rez, Ws w, Ws scratch) {
  every_precipitate(root, nullptr, "SUSPRE", "ERROR IN SUSPRE", {rova3, rez, w, scratch});
}
void suspr1(i64, i64 precipitate, Ws rova3, Ws rez, Ws w, Ws scratch) {
  phase_status(PrecipitateView(w, precipitate)[pprec::kPhase], nullptr, "SUSPR1",
               {rova3, rez, w, scratch});
}
void susmat(i64 root, Ws rova3, Ws rez, Ws w, Ws scratch) {
  phase_status(matrix_phase(root, w), nullptr, "SUSMAT", {rova3, rez, w, scratch});
}
// The same amount is sent for each precipitate; it is not divided among them.
void entpre(i64 root, double amount, Ws rova3, Ws rez, Ws w, Ws scratch) {
  every_precipitate(root, &amount, "ENTPRE", "ERROR IN ENTPRE", {rova3, rez, w, scratch});
}
void entpr1(i64, i64 precipitate, double amount, Ws rova3, Ws rez, Ws w, Ws scratch) {
  phase_status(PrecipitateView(w, precipitate)[pprec::kPhase], &amount, "ENTPR1",
               {rova3, rez, w, scratch});
}
void entmat(i64 root, double amount, Ws rova3, Ws rez, Ws w, Ws scratch) {
  phase_status(matrix_phase(root, w), &amount, "ENTMAT", {rova3, rez, w, scratch});
}

void inisim(i64 root, Ws rova3, Ws rez, Ws w, Ws scratch) {
  component_statuses(root, true, "INISIM", {rova3, rez, w, scratch});
}
// With `special` false the zero-volume word of the elements is not consulted, so even those are
// sent as ENTER.
void vinisim(i64 root, Ws rova3, Ws rez, Ws w, Ws scratch) {
  component_statuses(root, false, "VINISI", {rova3, rez, w, scratch});
}

}  // namespace vn
