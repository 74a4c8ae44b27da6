/*
 * Sets a component's reference state by running a ROVA-3 command in equilibrium 300, and keeps a
 * linked list of what was set so that it can be run again in other equilibria. voksrs asks the
 * questions, turns the answers into species and phase numbers and runs the line; the record is
 * written only after the line has succeeded. replay_reference_states goes the other way, from the
 * stored numbers back to names and one line a record. Both work on the list that starts at a
 * header word of the diffusion workspace.
 */
#include "diffusion/interface/reference_states.hpp"

#include <string>
#include <string_view>

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/kinetic_variable_names.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/species.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/number_reading.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

namespace {

constexpr std::size_t kAnswer = 24;
constexpr i64 kCommandLength = 512;
constexpr double kSerTemperature = 298.15;
constexpr double kDefaultPressure = 100000.0;

// A text answer of up to 24 characters, upper case, trailing blanks
// dropped; false on a failed question.
bool ask(std::string_view prompt, std::string_view def, bool show_default, std::string& cmd,
         i64& ipos, std::string& answer) {
  // The blanks give the answer its width before the question. Trimming takes them off again, so a
  // blank answer comes back as an empty string.
  answer.assign(kAnswer, ' ');
  if (show_default) {
    gparcd(prompt, cmd, ipos, 1, answer, def, filhlp);
  } else {
    gparc(prompt, cmd, ipos, 1, answer, def, filhlp);
  }
  if (error_pending()) return false;
  capson(answer);
  answer = std::string(trim_blanks(answer));
  return true;
}

// The species whose whole name is the text; 0 when none.
i64 species_named(std::string_view text, Ws lws) {
  std::string name(kAnswer, ' ');
  i64 isp = 0;
  for (ffsp(isp, lws); isp != kMissingInt && isp > 0; fnsp(isp, lws)) {
    name.assign(kAnswer, ' ');
    gsspb(name, isp, lws);
    // An error also ends in 0, so the caller has to test error_pending before it takes 0 for an
    // unknown name, as voksrs does.
    if (error_pending()) return 0;
    if (trim_blanks(name) == text) return isp;
  }
  return 0;
}

// Equilibrium 300 selected in lwp, made when it does not exist.
bool select_reference_equilibrium(Ws lws, Ws lwp) {
  qseleq(kReferenceStateEquilibrium, lwp);
  if (!error_pending()) return true;
  // A failed selection is taken to mean that equilibrium 300 is not there yet. Its error is
  // cleared first, so that the creation does not start with one pending. The command spells out
  // the number, which must stay equal to kReferenceStateEquilibrium or the second selection looks
  // for another equilibrium.
  reserr();
  if (!run_rova3_line("CREATE_NEW_EQUIL 300 2;!", lwp, vokstp(), lws)) return false;
  qseleq(kReferenceStateEquilibrium, lwp);
  return !error_pending();
}

// Writes "*" for the missing marker, else the value with 12 significant
// digits, two positions past the text written so far.
void put_number(std::string& line, i64& pos, double value) {
  pos += 1;
  if (value == kMissingReal) {
    write_at_most(line, pos, "*");
    return;
  }
  wrinum(line, pos, 12, 0, value);
}

// The record of species isp in the list, or a new one at its end.
i64 record_for(i64 isp, Ws iwd) {
  i64* link = &iwd[dws::kReferenceStates];
  for (const i64 r : chain<LinkedThrough<refrec::kNext>>(iwd, *link)) {
    if (iwd[r + refrec::kSpecies] == isp) return r;
    // link trails the walk: after the loop it is the next word of the last record, or the header
    // word of an empty list, and the new record is hooked in there. A component set again reuses
    // its record and keeps its place in the replay order.
    link = &iwd[r + refrec::kNext];
  }
  i64 r = 0;
  dtake(r, refrec::kWords, iwd);
  if (r <= 0) return 0;
  *link = r;
  return r;
}

}  // namespace

void voksrs(std::string& cmd, i64& ipos, Ws iwd, Ws lws, Ws lwp, i64 /*len*/) {
  std::string component;
  if (!ask("Component: ", "NONE", false, cmd, ipos, component)) return;
  i64 isp = -1;
  // -1 stands for all components and skips the lookup. The test for an empty answer comes first
  // because front() must not be called on an empty string.
  if (component.empty() || component.front() != '*') {
    isp = species_named(component, lws);
    if (error_pending()) return;
    if (isp == 0) {
      st2err(1234, "VOKSRS", " NO SUCH COMPONENT ");
      return;
    }
  }
  std::string state;
  if (!ask("Reference state: ", "NONE", false, cmd, ipos, state)) return;
  i64 iph = 0;
  double t = kSerTemperature;
  double p = kDefaultPressure;
  // SER asks nothing more: phase 0, 298.15 and 100000 go into both the line and the record.
  if (state != "SER") {
    i64 ics = 1;
    i64 match = 0;
    phaprs(state, iph, ics, lws, match);
    if (error_pending()) return;
    std::string tanswer;
    if (!ask("Temperature ", "*", true, cmd, ipos, tanswer)) return;
    if (tanswer == "*") {
      // The marker stands for the current temperature; put_number turns it back into an asterisk
      // in the line.
      t = kMissingReal;
    } else {
      i64 at = 1;
      getrel(tanswer, at, t);
      if (error_pending()) return;
    }
    gparrd("Pressure ", cmd, ipos, p, kDefaultPressure, filhlp);
    if (error_pending()) return;
  }
  // The texts as typed go into the command line: each must stay one item.
  if (!one_command_item(component, "VOKSRS") || !one_command_item(state, "VOKSRS")) return;
  if (!select_reference_equilibrium(lws, lwp)) return;
  std::string line(static_cast<std::size_t>(kCommandLength), ' ');
  i64 pos = 1;
  write_at_most(line, pos, concat({"SET-REFERENCE-STATE ", component, " ", state}));
  put_number(line, pos, t);
  if (error_pending()) return;
  put_number(line, pos, p);
  if (error_pending()) return;
  pos += 1;
  write_at_most(line, pos, ";!");
  if (!run_rova3_line(trim_blanks(line), lwp, vokstp(), lws)) return;
  // Reached only when the line was accepted, so a refused command leaves the list as it was and is
  // not replayed later.
  const i64 r = record_for(isp, iwd);
  if (r <= 0) return;
  iwd[r + refrec::kSpecies] = isp;
  iwd[r + refrec::kPhase] = iph;
  storr1(iwd[r + refrec::kTemperature], t);
  storr1(iwd[r + refrec::kPressure], p);
}

bool replay_reference_states(Ws iwd, Ws p3, Ws ws2, Ws rez) {
  std::string name(kAnswer, ' ');
  for (const i64 r : chain<LinkedThrough<refrec::kNext>>(iwd, iwd[dws::kReferenceStates])) {
    const i64 isp = iwd[r + refrec::kSpecies];
    const i64 iph = iwd[r + refrec::kPhase];
    std::string species = "*";
    if (isp != -1) {
      // Blanked for each name, so that no tail of a longer earlier name can stay behind.
      name.assign(kAnswer, ' ');
      gsspb(name, isp, rez);
      if (error_pending()) return false;
      species = std::string(trim_blanks(name));
    }
    std::string phase = "SER";
    if (iph != 0) {
      name.assign(kAnswer, ' ');
      gsphb(name, iph, rez);
      if (error_pending()) return false;
      phase = std::string(trim_blanks(name));
    }
    if (!one_command_item(species, "VOKSRS") || !one_command_item(phase, "VOKSRS")) return false;
    // A line that fails ends the replay; the lines of the records before it have already been run
    // in the current equilibrium.
    if (!run_rova3_line(concat({"set-ref ", species, " ", phase, ",,,,,,,,,,,,,,,,,!;"}), p3, ws2,
                        rez)) {
      return false;
    }
  }
  return true;
}

}  // namespace vn
