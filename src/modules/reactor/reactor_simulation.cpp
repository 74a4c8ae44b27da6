// The simulation of a reactor design: passes over the stage boxes, each
// computed as its own equilibrium from the sum of what flows into it, its
// result handed to its outlets for the pipes to carry on.
#include <algorithm>
#include <cmath>
#include <string>

#include "bridge/bridge.hpp"
#include "modules/reactor/reactor.hpp"
#include "modules/reactor/reactor_text.hpp"
#include "rez/data/data.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// At most this many plain output variables in one list.
constexpr i64 kMaxPlainVariables = 20;
// The number of times rcpeq calls qequil for one box before it gives up.
constexpr i64 kCalculationAttempts = 5;

// Writes the line on the run unit and, when that is another unit, on the
// console as well.
void run_say(i64 unit, std::string_view text) {
  // When the run unit is the console's own unit the second write is left out, so the line does not
  // appear twice.
  unit_write_line(unit, text);
  if (unit != output_unit()) reactor_say(text);
}

// Hands one command line to the equilibrium console.
void rova3_line(std::string_view text, Ws rova3, Ws rez, Ws scratch) {
  std::string line(text);
  i64 pos = 0;
  qequic(line, pos, rova3, scratch, rez);
}

// Sets the condition on the state variable (active) to the value, or makes
// it inactive; it is created when the equilibrium has none.
void set_condition(std::string_view variable, double value, bool active, Ws rova3, Ws rez) {
  // The name is looked up first, because qscond takes the variable as a code with indices. An
  // unknown name leaves its error pending and no condition is touched.
  std::string text = std::string(variable) + " ";
  i64 pos = 1;
  i64 code = 0;
  i64 no_index = 0;
  i64 indices[4] = {0, 0, 0, 0};
  qvfind(text, pos, code, no_index, indices, rova3, rez);
  if (error_pending()) return;
  const double one = 1.0;
  qscond(1, code, indices, &one, value, 0.0, active ? 0 : -1, -1, 0, rova3, rez);
}

std::string component_name(i64 k, Ws rova3, Ws rez) {
  // The look-up fills a blank buffer of 24 characters, and trimming it lets the name be set into
  // texts such as "N(FE)". Callers check for an error before they use the result.
  std::string name(24, ' ');
  qgscmb(name, k, rova3, rez);
  return std::string(trim_blanks(name));
}

// The block of the current box's initial state (its address, the sign
// left off).
i64 initial_state(Ws r) { return std::abs(r[rccal1.box + rcw::kInitialState]); }

}  // namespace

void rcgin(i64 mode, Ws r, Ws rova3, Ws rez) {
  (void)rova3;
  const i64 ncomp = rccal1.components;
  const i64 box = rccal1.box;
  // The sums start from zero for each box, since rcput leaves the remainders of the previous box
  // in them. The temperature is set in pass 1 alone, the pass in which rcp3c reads it.
  rccal2.enthalpy = 0.0;
  rccal2.amounts = {};
  if (rccal1.pass == 1) {
    const i64 block = r[box + rcw::kInitialState];
    if (block > 0) {
      // The sign records that the initial amounts have been used. After a block at 310 is taken
      // the word holds -310, so the first pass of a later run still finds its temperature but does
      // not add the amounts again.
      r[box + rcw::kInitialState] = -block;
      rccal2.temperature = loadr(block, r);
      // The block has a word for each element; components beyond them
      // (none in a system of elements) start empty.
      const i64 words = std::min(ncomp, nelnova(rez));
      for (i64 k = 1; k <= words; ++k) rccal2.amounts[k] = loadr(block + k, r);
    } else if (block < 0) {
      rccal2.temperature = loadr(-block, r);
    }
  }
  // A chain of dividers is at most as long as the dividers made; a longer
  // one has been piped into a loop.
  const i64 most_dividers = r[rch::kRecordCounter];
  for (const i64 inlet : chain<LinkedThrough<rlw::kNext>>(r, r[box + rcw::kInlets])) {
    double f = 1.0;
    // The walk goes upstream from the inlet to the outlet that feeds it, and through dividers
    // until another kind of record is reached.
    i64 source = r[inlet + rlw::kPartner];
    i64 owner = r[source + rlw::kOwner];
    for (i64 step = 0; r[owner + rcw::kKind] == kDividerKind; ++step) {
      const i64 divider_inlet = owner + rcw::kDividerInlet;
      if (r[divider_inlet + rlw::kPartner] == 0 || step > most_dividers) {
        st2err(1112, "RCGIN", concat({"MISSING INPUT PIPE IN ", fmt_i(owner, 5), " TO ", fmt_i(inlet, 5)}));
        return;
      }
      // Shares multiply along the chain: a 25 % output of a divider that is itself fed by a 40 %
      // output gives f = 0.25 * 0.4 = 0.1.
      f *= 0.01 * static_cast<double>(r[source + rlw::kData]);
      source = r[divider_inlet + rlw::kPartner];
      owner = r[source + rlw::kOwner];
    }
    const i64 kind = r[owner + rcw::kKind];
    const i64 block = r[source + rlw::kData];
    if (kind == kSurroundingsKind) {
      // Mode 2 leaves out what the surroundings feed, heat as well as species, so a box receives
      // just what other boxes pass on.
      if (mode == 2) continue;
      rccal2.enthalpy += f * loadr(block + rsw::kEnthalpy, r);
      if (r[source + rlw::kKind] != kSpeciesFeedKind) continue;
      i64 n = 0;
      i64 components[kMaxSpeciesEntries] = {};
      double factors[kMaxSpeciesEntries] = {};
      double atoms = 0.0;
      double charge = 0.0;
      qgssps(r[block + rsw::kIndex], n, components, factors, atoms, charge);
      const double amount = loadr(block + rsw::kAmount, r);
      for (i64 j = 0; j < n; ++j) {
        const i64 k = components[j];
        // The index is checked before it is used on the amounts, which run from 1 to the component
        // count.
        if (k < 1 || k > ncomp) {
          st2err(1111, "RCGIN", concat({"UNKNOWN INPUT COMPONENT ", fmt_i(k, 5), " IN ", fmt_i(source, 5),
                                        " TO ", fmt_i(inlet, 5)}));
          return;
        }
        // With f = 0.4, a feed of 10 mol and a factor of 2, the component gains 8 mol.
        rccal2.amounts[k] += factors[j] * f * amount;
      }
    } else if (kind == kHeatControlledKind || kind == kTemperatureControlledKind) {
      // These are the values rcput last stored. A box earlier in the chain has already delivered
      // those of this pass, a later one still shows its previous result, so recycled flows need
      // several passes.
      rccal2.enthalpy += f * loadr(block + rsw::kEnthalpy, r);
      for (i64 k = 1; k <= ncomp; ++k)
        rccal2.amounts[k] += f * loadr(block + rsw::kEnthalpy + k, r);
    } else {
      st2err(1111, "RCGIN", concat({"UNKNOWN INPUT ", fmt_i(kind, 5), " IN ", fmt_i(owner, 5), " TO ",
                                    fmt_i(inlet, 5)}));
      return;
    }
  }
}

void rcp3c(Ws r, Ws rova3, Ws rez) {
  const i64 box = rccal1.box;
  const i64 number = r[box + rcw::kEquilibrium];
  // The selection stays in force after this method, and the calculation, the output and rcput all
  // work on the equilibrium chosen here.
  qseleq(number, rova3);
  if (error_pending()) {
    reserr();
    st2err(1113, "RCP3C", "Cannot find equilibrium " + fmt_i(number, 0));
    return;
  }
  // The first pass fixes the temperature for both kinds of box, which gives a heat controlled one
  // a solved state to start from. Later passes switch that box from T to H; the old condition is
  // made inactive first, so the two do not hold together.
  if (rccal1.pass == 1) {
    set_condition("H", 0.0, false, rova3, rez);
    set_condition("T", rccal2.temperature, true, rova3, rez);
  } else if (r[box + rcw::kKind] == kHeatControlledKind) {
    set_condition("T", 0.0, false, rova3, rez);
    set_condition("H", rccal2.enthalpy, true, rova3, rez);
  }
  set_condition("P", 100000.0, true, rova3, rez);
  for (i64 k = 1; k <= rccal1.components && !error_pending(); ++k) {
    const std::string name = component_name(k, rova3, rez);
    if (error_pending()) return;
    set_condition("N(" + name + ") ", rccal2.amounts[k], true, rova3, rez);
  }
}

void rcpeq(std::string_view flag, Ws r, Ws rova3, Ws rez, Ws scratch) {
  (void)r;
  if (rccal1.pass == 1) {
    rova3_line("C-EQ,,,,,, !", rova3, rez, scratch);
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      reserr();
      reactor_say("Please provide manual start values");
      reserr();
      std::string line(80, ' ');
      // The position is at the end of the blank line, so nothing is left to read from it and the
      // values have to be asked for.
      i64 pos = static_cast<i64>(line.size());
      qstart(line, pos, 3, rova3, rez);
      if (error_pending()) return;
      rova3_line("SET-ALL-START  ! ", rova3, rez, scratch);
      if (error_pending()) return;
      for (i64 attempt = 0;; ++attempt) {
        if (attempt >= kReactorQuestionBound) return reactor_too_many_answers("RCPEQ");
        std::string command(60, ' ');
        std::string prompt_line(80, ' ');
        i64 at = static_cast<i64>(prompt_line.size());
        gparc("ROVA-3 command:", prompt_line, at, 5, command, " ", nohelp);
        if (error_pending()) return;
        if (static_cast<i64>(trim_blanks(command).size()) < 2) break;
        // The last three of the 60 characters are overwritten with the ending, which leaves 57 for
        // the command. The string must keep its width, because replace throws when the start lies
        // beyond the end.
        command.replace(57, 3, ",! ");
        rova3_line(command, rova3, rez, scratch);
        // A command that fails is cleared so that the next one can be tried; an answer shorter
        // than two characters ends the loop.
        if (error_pending()) {
          sg1err(code);
          reserr();
        }
      }
      rova3_line("C-EQ,,,,,, !", rova3, rez, scratch);
      if (error_pending()) return;
    }
  }
  if (flag.starts_with('Y')) qwacnd(output_unit(), rova3, rez);
  if (error_pending()) return;
  i64 code = 0;
  for (i64 attempt = 1; attempt <= kCalculationAttempts; ++attempt) {
    i64 result = 0;
    qequil(0, result, rova3, rez);
    if (!error_pending()) return;
    // The code is saved before reserr clears the error, so that after the last attempt the final
    // failure can be reported with it.
    code = fel1.code;
    reserr();
  }
  st2err(code, " ", "CALCULATION FAILED");
}

void rclog(i64 unit, std::string_view list, Ws r, Ws rova3, Ws rez, Ws scratch) {
  double tp[2] = {0.0, 0.0};
  gettp(tp, rez);
  rccal2.temperature = tp[0];
  // The computed temperature replaces the one in the initial state, so the next run starts from
  // it. The address is used without its sign, and the mark for used amounts stays as it is.
  storr(initial_state(r), r, tp[0]);
  i64 plain = 0;
  std::size_t at = 0;
  // Items are separated by single blanks. A blank where an item should begin ends the list, so
  // padding at the end is harmless.
  while (at < list.size() && list[at] != ' ') {
    std::size_t end = list.find(' ', at);
    if (end == std::string_view::npos) end = list.size();
    const std::string item(list.substr(at, end - at));
    at = end + 1;
    if (item.find_first_of("*$") != std::string::npos) {
      // The item is pasted into a command line: it must be one item.
      if (item.find_first_of(";!") != std::string::npos || item.starts_with('@')) {
        st2err(1114, "RCLOG", "ILLEGAL CHARACTER IN OUTPUT VARIABLE: " + item);
        return;
      }
      const i64 console = output_unit();
      set_output_unit(unit);
      rova3_line("SHOW " + item, rova3, rez, scratch);
      // The unit is set back before the error check below, so a failed SHOW does not leave later
      // console output on the run unit.
      set_output_unit(console);
    } else {
      if (++plain > kMaxPlainVariables) {
        st2err(1115, "RCLOG", "RCLOG");
        return;
      }
      double value = 0.0;
      qgval(item, value, rova3, rez);
      if (!error_pending()) run_say(unit, item + "=" + fmt_e(value, 13, 6, 1));
    }
    if (error_pending()) return;
  }
}

void rcput(Ws r, Ws rova3, Ws rez) {
  const i64 ncomp = rccal1.components;
  const i64 box = rccal1.box;
  // The totals of the whole equilibrium are read first, and the loop over the outlets then divides
  // them up.
  qgval("H", rccal2.enthalpy, rova3, rez);
  if (error_pending()) return;
  for (i64 k = 1; k <= ncomp; ++k) {
    const std::string name = component_name(k, rova3, rez);
    if (error_pending()) return;
    qgval("N(" + name + ") ", rccal2.amounts[k], rova3, rez);
    if (error_pending()) return;
  }
  for (const i64 outlet : chain<LinkedThrough<rlw::kNext>>(r, r[box + rcw::kOutlets])) {
    const i64 block = r[outlet + rlw::kData];
    const i64 phase = r[block + rsw::kIndex];
    // The rest outlet receives what the phases before it have left: from a total enthalpy of 500
    // and a phase with 120 it gets 380.
    if (phase < 0) {
      storr(block + rsw::kEnthalpy, r, rccal2.enthalpy);
      for (i64 k = 1; k <= ncomp; ++k) storr(block + rsw::kEnthalpy + k, r, rccal2.amounts[k]);
      continue;
    }
    std::string name(24, ' ');
    gsphb(name, phase, rez);
    if (error_pending()) return;
    const std::string phase_name(trim_blanks(name));
    double value = 0.0;
    qgval("H(" + phase_name + ")", value, rova3, rez);
    if (error_pending()) return;
    // Values are overwritten, not added, so an outlet holds the result of one pass.
    storr(block + rsw::kEnthalpy, r, value);
    rccal2.enthalpy -= value;
    for (i64 k = 1; k <= ncomp; ++k) {
      const std::string component = component_name(k, rova3, rez);
      if (error_pending()) return;
      qgval("N(" + phase_name + "," + component + ") ", value, rova3, rez);
      if (error_pending()) return;
      storr(block + rsw::kEnthalpy + k, r, value);
      rccal2.amounts[k] -= value;
    }
  }
}

void rcsim(i64 nloop, i64 unit, i64 mode, std::string_view flag, std::string_view list, Ws r,
           Ws rova3, Ws rez, Ws scratch) {
  const i64 ncomp = reactor_components(rova3);
  // The limit is checked before rcgin and rcput index the amounts by component number.
  if (ncomp > kMaxReactorComponents) {
    st2err(1116, "RCSIM", "TOO MANY COMPONENTS");
    return;
  }
  rccal1.components = ncomp;
  // Mode 3 starts at pass 2, so the initial states are not read and heat controlled boxes go
  // straight to their enthalpy. With nloop at 1 it computes nothing.
  const i64 first = mode == 3 ? 2 : 1;
  const i64 surroundings = r[rch::kFirstStageBox];
  if (surroundings == 0) return;
  for (i64 pass = first; pass <= nloop; ++pass) {
    rccal1.pass = pass;
    i64 stage = 0;
    for (const i64 box : chain<LinkedThrough<rcw::kNext>>(r, r[surroundings + rcw::kNext])) {
      // This counts positions in the chain, which need not agree with the record numbers.
      ++stage;
      rccal1.box = box;
      run_say(unit, concat({" >>> DATA AT ITERATION ", fmt_i(pass, 4), " FROM STAGE ", fmt_i(stage, 4)}));
      // The order matters: inflow is summed, set as conditions, solved, reported and handed to the
      // outlets, each step using what the one before left in rccal2 or in the selected
      // equilibrium. The first error skips the remaining steps, ends the run and stays pending for
      // the caller.
      rcgin(mode, r, rova3, rez);
      if (!error_pending()) rcp3c(r, rova3, rez);
      if (!error_pending()) rcpeq(flag, r, rova3, rez, scratch);
      if (!error_pending()) rclog(unit, list, r, rova3, rez, scratch);
      if (!error_pending()) rcput(r, rova3, rez);
      if (error_pending()) return;
    }
    run_say(unit, " " + std::string(32, '=') + " ");
  }
}

}  // namespace vn
