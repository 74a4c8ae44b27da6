/*
 * Turns a phase name into up to three command lines, run one after another through qequic, with
 * the temperature carried between them as text. The name is checked first, because it is pasted
 * unquoted into the lines. Each step ends on the shared error state, and the first failure stops
 * the sequence without undoing the lines already run.
 */
#include "zuvo/stepmap/tzero_lines.hpp"

#include <string>

#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/outside_services.hpp"

namespace vn {

namespace {

// The name goes into command lines: it must be one item, a phase of the
// system.
bool acceptable_phase_name(std::string_view name, Ws g) {
  if (name.empty() || name.front() == '@' ||
      name.find_first_of(";! ") != std::string_view::npos) {
    st2err(1000, "QSDUMM", "ILLEGAL PHASE NAME");
    return false;
  }
  // Only the part before '#' is looked up: FCC_A1#2 is checked as FCC_A1. Without a '#', substr
  // takes the whole name.
  const std::size_t hash = name.find('#');
  i64 phase = 0;
  gspha(name.substr(0, hash), phase, g);
  return !error_pending() && phase > 0;
}

bool run_line(std::string line, Ws store, Ws w, Ws g) {
  i64 pos = 0;
  qequic(line, pos, w, store, g, static_cast<i64>(line.size()));
  return !error_pending();
}

}  // namespace

void qsdumm(std::string_view phase, Ws store, Ws w, Ws g) {
  const std::string name(trim_blanks(phase));
  if (!acceptable_phase_name(name, g)) return;
  if (!run_line(concat({rova3_command::kChangeStatus, " PH ", name,
                        "=FIX 0.0; SET_CONDITION T=NONE; COMPUTE_EQUILIBRIUM; !;"}),
                store, w, g)) {
    return;
  }
  // T is read while the phase is still fixed, since the next line enters it again.
  double t = 0.0;
  qgvalf("T", t, w, g);
  if (error_pending()) return;
  if (!run_line(concat({rova3_command::kChangeStatus, " PH ", name, "=ENT 0.0; !;"}), store, w, g))
    return;
  std::string number(40, ' ');
  i64 pos = 1;
  wrinum(number, pos, 8, 0, t);
  if (error_pending()) return;
  run_line(concat({rova3_command::kSetCondition, " T=", trim_blanks(number), "; ",
                   rova3_command::kComputeEquilibrium, "; !;"}),
           store, w, g);
}

}  // namespace vn
