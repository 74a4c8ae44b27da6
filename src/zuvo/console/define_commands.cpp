// DEFINE_MATERIAL and DEFINE_DIAGRAM: a system defined through the console
// build's hooks (which do nothing in the library), then calculated; a
// diagram is then saved, stepped along its first axis and shown. The
// stability-check options survive the definition, and the REZ stamp is
// taken over so that the next entry does not start the module again.
#include <algorithm>
#include <string>

#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/inert_entries.hpp"
#include "support/packed_text.hpp"
#include "support/engine_workspaces.hpp"
#include "support/questions.hpp"
#include "support/units.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

constexpr i64 kNewElements = 12;
constexpr i64 kSameElements = 13;
constexpr i64 kSameElementsNotFixed = 10;
constexpr i64 kMixedConditions = 1211;
constexpr i64 kFollowStep = 1;
constexpr i64 kElectron = -1;
constexpr i64 kElementKind = 1;

// The definition of the system; false when the command ends here.
bool define_system(Rova3Call& c, i64& pos, bool diagram) {
  Rova3ConsoleState& st = rova3_console_state();
  Ws w = c.rova3;
  Ws g = c.rez;
  const i64 out = output_unit();
  i64 old_system = kFalse;
  chkold(old_system, c.store, w, g);
  i64 code = kNewElements;
  if (!is_true(old_system)) {
    std::string answer(1, ' ');
    gparcd("Same elements as before?", st.line, pos, 1, answer, "Y", filhlp);
    if (error_pending()) return false;
    if (yeschk(answer)) {
      code = kSameElements;
      if (diagram && iqfri(w) != 0) {
        unit_write_line(out, " The degrees of freedom are not zero.");
        unit_write_line(out, " You have to read data from the database again.");
        code = kSameElementsNotFixed;
      }
      reserr();
    }
  }
  const bool check = rova3_option_set(w, rova3_option::kStabilityCheck);
  const bool unstable_too = rova3_option_set(w, rova3_option::kCheckUnstable);
  if (diagram) {
    unit_write_line(out, " For binary or ternary diagrams you may prefer the special modules");
    unit_write_line(out, "");
    unit_write_line(out, " You must specify a value for all compositions and the temperature even");
    unit_write_line(out, " if you want to use it as axis.");
  }
  defsys(code, " ", c.store, w, g, vokpar(), 0);
  if (error_pending()) {
    i64 failed = 0;
    sg1err(failed);
    reserr();
    if (failed == kMixedConditions) {
      unit_write_line(out, " Mixed conditions, please use the classical ZUVO commands");
    }
    return false;
  }
  i64 all_species = 0;
  st.kgsama = kgsame(all_species, g);
  gzcsts(kElectron, kElementKind, 0, 0, g);
  if (unstable_too) {
    set_rova3_option(w, rova3_option::kStabilityCheck, true);
    set_rova3_option(w, rova3_option::kCheckUnstable, true);
  } else if (check) {
    set_rova3_option(w, rova3_option::kStabilityCheck, true);
  }
  return !error_pending();
}

// The two pass-through words of the post-processor's workspaces for the
// plot hook; a call without them hands it words of its own.
void plot_hook(Rova3Call& c) {
  i64 spare_first = 0;
  i64 spare_second = 0;
  i64& first = c.post ? c.post[1] : spare_first;
  i64& second = c.post2 ? c.post2[1] : spare_second;
  defplt(first, second, c.store, c.rova3, c.rez);
}

// STEP_WITH_OPTIONS NORMAL on the command line the definition leaves.
void step_normal(Rova3Call& c) {
  Rova3ConsoleState& st = rova3_console_state();
  std::fill(st.line.begin(), st.line.end(), ' ');
  st.line.replace(0, 7, " NORMAL");
  i64 pos = 1;
  step_with_options(c, pos);
}

}  // namespace

CommandEnd define_material(Rova3Call& c, i64& pos) {
  if (!define_system(c, pos, false)) return CommandEnd::check;
  return compute_equilibrium(c, pos);
}

CommandEnd define_diagram(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  if (!define_system(c, pos, true)) return CommandEnd::check;
  c.follow_up = kFollowStep;
  compute_for_diagram(c, pos);
  if (error_pending()) {
    c.follow_up = 0;
    return CommandEnd::check;
  }
  pos = static_cast<i64>(st.line.size());
  defdia(st.line, pos, c.follow_up, c.store, c.rova3, c.rez);
  if (error_pending() || c.follow_up == 0) {
    c.follow_up = 0;
    return CommandEnd::check;
  }
  if (!save_for_diagram(c, pos)) {
    c.follow_up = 0;
    return CommandEnd::check;
  }
  if (c.follow_up != kFollowStep) {
    // A map asked for by the diagram hook (the library's hook never asks).
    c.follow_up = 0;
    return multiple_start_points(c, pos);
  }
  step_normal(c);
  if (error_pending() || c.mode != MonitorMode::console) {
    c.follow_up = 0;
    return CommandEnd::check;
  }
  plot_hook(c);
  return enter_post_processor(c);
}

}  // namespace vn
