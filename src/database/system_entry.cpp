/*
 * Carries the selection made in the database tables over to the REZ workspace. Elements, species
 * and phases each have their own step; the phase step looks species up in REZ, so it belongs after
 * the species step. It takes each phase through name, sublattices, constituents, major
 * constituents and type-definition actions, then hands the file markers it gathered to the
 * parameter step and runs the delayed commands last. Conditions in actions are judged through the
 * shared logevl block, which has to be set before the expression is read. Many errors are cleared
 * on the spot so that one refused item does not stop the rest.
 */
#include "database/system_entry.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "database/outside_services.hpp"
#include "database/database_tables.hpp"
#include "database/default_commands.hpp"
#include "database/definition_stores.hpp"
#include "database/parameter_records.hpp"
#include "database/selection.hpp"
#include "database/sublattice_constituents.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/gibbs/models.hpp"
#include "support/command_matching.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/run_modes.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Upper bound for walking the action chain, so that a chain linked into a loop still ends.
constexpr i64 kMaxChainSteps = kTdbWorkSize;
constexpr std::size_t kConstituentText = 9977;
constexpr std::size_t kActionText = 800;
// THEN has to lie wholly within this many characters from where the condition starts, or tdbtlb
// reports an error.
constexpr std::size_t kConditionText = 128;
constexpr std::size_t kMaxMajors = 40;
constexpr std::size_t kMaxDelayed = 20;

// Asked for anew at each use, since run_actions switches the output unit while a TDB command runs.
i64 out() { return output_unit(); }
void line_out(std::string_view text) { unit_write_line(out(), text); }

const i64* species_marks() { return tdbpk2.species_marks.data(); }
i64 phase_record(i64 k) { return tdbpk1.phase(k); }

std::string species_name(i64 j) { return std::string(trim_blanks(tdbnm2[j])); }

std::string type_codes(i64 rec) {
  Ws t = tdbwrk.ws();
  return loadc(8, t.at(rec + tdbphase::kTypeCodes));
}

// Only the first clars.count characters of the code string are in use; a match behind them does
// not count.
bool is_defined_code(char c) {
  return clars.code.substr(0, static_cast<std::size_t>(clars.count)).find(c) != std::string::npos;
}

// Enters one element unless the data model has it; VA and /- always.
void enter_element(std::string_view name, Ws rez) {
  // An element already in REZ leaves at once without an error. VA and /- skip that lookup and have
  // their error cleared, so entering them again does no harm. For other names an error of gselnw
  // stays pending, and tdbeel stops on it.
  const std::string n(trim_blanks(name));
  if (n != "VA" && n != "/-") {
    i64 index = 0;
    gsela(n, index, rez);
    if (!error_pending()) return;
    reserr();
  }
  i64 element = 0;
  i64 species = 0;
  gselnw(n, element, species, rez);
  if (n == "VA" || n == "/-") {
    reserr();
    return;
  }
  if (fel1.code == 1203) line_out("Too many elements");
}

// State of one phase step.
struct PhaseStep {
  // Borrowed from the caller of tdbeph, which sets it before the first phase; the step does not
  // own it.
  const RetrievalWorkspaces* ws = nullptr;
  // Commands of AFTER definitions, with the phase name already put in, kept until the parameters
  // are in.
  std::vector<std::string> delayed;
  bool ended = false;  // an error ended the retrieval
  // Phases left out for elements that were not selected, and those
  // elements in the order met: one line sums them up.
  std::vector<std::string> left_out;
  std::vector<i64> lacking_elements;
};

// Splits a condition into items: names, AND, OR, "(" and ")".
std::vector<std::string> condition_items(std::string_view text) {
  // A blank or comma ends a name; a bracket ends it too and is an item of its own. "(CR,NI)AND FE"
  // gives "(", "CR", "NI", ")", "AND", "FE".
  std::vector<std::string> items;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) items.push_back(to_upper(word));
    word.clear();
  };
  for (const char c : text) {
    if (c == ' ' || c == ',') {
      flush();
    } else if (c == '(' || c == ')') {
      flush();
      items.emplace_back(1, c);
    } else {
      word += c;
    }
  }
  flush();
  return items;
}

// Evaluates items from i to the end of the group; false in `bad` when the
// expression is malformed.
bool evaluate(const std::vector<std::string>& items, std::size_t& i, bool value, int level,
              bool& bad) {
  // Works from left to right: names side by side must all be selected, OR binds tighter than AND,
  // and a false value at AND settles the group. For CR OR NI AND FE with NI and FE selected, CR
  // makes the value false, OR sets it back to true for a new try, NI keeps it, AND lets it pass
  // and FE keeps it: true. Without FE the last name makes it false.
  auto skip_group = [&] {
    // Stops on the closing bracket of the group, not behind it; at level 0 it runs to the end of
    // the items.
    for (; i < items.size(); ++i) {
      if (items[i] == ")" && level > 0) return;
    }
  };
  while (i < items.size()) {
    const std::string& item = items[i++];
    if (item == ")") {
      if (level == 0) bad = true;
      return value;
    }
    if (item == "(") {
      // Brackets may not be nested: a second "(" inside a group is malformed.
      if (level >= 1) {
        bad = true;
        return false;
      }
      value = evaluate(items, i, value, level + 1, bad);
      if (bad) return false;
      // A group returns with i just behind its closing bracket, so the item before i tells whether
      // the group was closed.
      if (i == 0 || items[i - 1] != ")") {
        bad = true;
        return false;
      }
      continue;
    }
    if (item == "OR") {
      // With a true value the other alternatives cannot change the result and are skipped up to
      // the next AND.
      if (value) {
        while (i < items.size() && items[i] != "AND" && !(items[i] == ")" && level > 0)) ++i;
      } else {
        value = true;
      }
      continue;
    }
    if (item == "AND") {
      if (!value) {
        skip_group();
        // Steps over the closing bracket that skip_group stopped on, which the caller's check of
        // the item before i relies on.
        if (i < items.size()) ++i;
        return false;
      }
      continue;
    }
    // A name can only lower the value. What the name is compared with, constituents, elements,
    // species or phases, depends on logevl.kind.
    if (!slcted(item)) value = false;
  }
  if (level > 0) bad = true;
  return value;
}

// Runs one REZ command line from a database text.
void rez_line(const std::string& text, const RetrievalWorkspaces& ws) {
  std::string line = text;
  i64 pos = 0;
  // Without the hook error 1000 stays pending: run_actions and enter_phase clear it, while the
  // AFTER loop of tdbeph turns it into its own error.
  if (!rez_data_hooks.gscmnd_database_line) {
    st2err(1000, "GSCMND", "ILLEGAL COMMAND IN DATABASE TEXT");
    return;
  }
  rez_data_hooks.gscmnd_database_line(line, pos, ws.rez, ws.diffusion, static_cast<i64>(line.size()));
}

// Replaces the first "@" by the phase name.
std::string with_phase(std::string text, std::string_view phase) {
  // "AMEND-PH @ MAG" with phase BCC becomes "AMEND-PH BCC MAG". An empty phase name, as in the
  // actions not tied to a phase, just removes the "@".
  const std::size_t at = text.find('@');
  if (at != std::string::npos) text.replace(at, 1, std::string(trim_blanks(phase)));
  return text;
}

// Runs the action definitions whose code occurs in `codes`.
void run_actions(std::string_view codes, i64 kind, i64 phase_rec, std::string_view phase,
                 PhaseStep& step) {
  // The first word of the text picks the command. IF is the one word that goes round the inner
  // loop again: when its condition holds, the word behind THEN is read as the next command, so
  // conditions can follow one another. After the other commands the inner loop ends and the next
  // definition is taken.
  Ws t = tdbwrk.ws();
  for (const i64 rec : chain_at_most(t, t[tdbh::kActionHead], kMaxChainSteps)) {
    if (step.ended) break;
    const std::string code = loadc(1, t.at(rec + tdbaction::kCode));
    if (codes.find(code[0]) == std::string_view::npos) continue;
    // The stored length is held between 0 and 800, so a longer text is cut and a negative length
    // reads nothing.
    const i64 length =
        std::clamp<i64>(t[rec + tdbaction::kLength], 0, static_cast<i64>(kActionText));
    const std::string text = loadc(length, t.at(rec + tdbaction::kText));
    std::size_t p = 0;
    for (int conditions = 0; conditions < 100; ++conditions) {
      while (p < text.size() && text[p] == ' ') ++p;
      // An opening bracket ends the word as well, so "IF(CR" is read as IF. The bracket stays in
      // the text for the condition.
      std::size_t end = p;
      while (end < text.size() && text[end] != ' ' && text[end] != '(') ++end;
      const std::string word = to_upper(text.substr(p, end - p));
      const std::string rest = text.substr(std::min(end, text.size()));
      bool exact = false;
      auto is = [&](std::string_view name) { return !word.empty() && labbr(word, name, exact); };
      if (is("MAGNETIC")) {
        line_out(concat({text, "use TYPE-DEF % REZ AMEND-PH @ MAG..."}));
      } else if (is("REZ") || word == "GES") {
        // A refused or failing amendment is not carried to the next action.
        rez_line(with_phase(rest, phase), *step.ws);
        reserr();
      } else if (is("TDB")) {
        const std::string command = with_phase(rest, phase);
        // The unit is saved before it may be switched to 0 and put back before the errors are
        // looked at, so a failing command does not leave the output switched.
        const i64 saved = output_unit();
        if (is_console()) set_output_unit(0);
        i64 pos = 0;
        tdbdcm(command, pos, false, tdbwrk.ws());
        set_output_unit(saved);
        if (error_pending()) {
          i64 c = 0;
          sg1err(c);
          reserr();
        }
      } else if (is("IF")) {
        std::size_t q = end;
        while (q < text.size() && text[q] == ' ') ++q;
        if (q < text.size() && text[q] == '(') ++q;
        // slcted reads these two fields while tdbtlb evaluates the names, so they have to be set
        // first. The phase record is only given for kind 1, where names are looked up among the
        // constituents of that phase.
        logevl.kind = kind;
        if (kind == 1) logevl.phase_record = phase_rec;
        i64 pos = static_cast<i64>(q);
        // A false or malformed condition drops this definition only; the outer loop goes on with
        // the next one.
        if (!tdbtlb(text, pos, step.ws->rez)) break;
        p = static_cast<std::size_t>(pos);
        continue;
      } else if (is("ROVA3")) {
        if (database_hooks.qequic_database_line) {
          database_hooks.qequic_database_line(rest, step.ws->rova3, step.ws->scratch, step.ws->rez);
        } else {
          st2err(1000, "QEQUIC", "ILLEGAL COMMAND IN DATABASE TEXT");
        }
        reserr();
      } else if (is("AFTER")) {
        // The 21st delayed command ends the retrieval, and its error stays pending for the caller.
        if (step.delayed.size() >= kMaxDelayed) {
          st1err(1777, "TDBEPH", "TOO MANY TYPE-DEF AFTER");
          step.ended = true;
          return;
        }
        // The phase name goes in now, because the commands are run after all phases and the list
        // does not keep which phase each one came from.
        step.delayed.push_back(with_phase(rest, phase));
      } else {
        st1err(1000, "TDBEPH", concat({text.substr(0, p), "NO SUCH TYPE DEFINITION"}));
        reserr();
      }
      break;
    }
  }
}

// The major-constituent command of a phase.
void majors(std::string_view phase, const std::vector<std::pair<i64, i64>>& list,
            const RetrievalWorkspaces& ws) {
  // Builds one command with a ":" for each step to the next sublattice. FE in sublattice 1 and C
  // in 3 give "FE : : C :::::::::;" behind MAJOR 1. The list has to be in rising order of
  // sublattice, which enter_phase ensures by walking the sublattices upwards. Entries with a
  // negative sublattice are passed over.
  std::string command = concat({"AMEND_PHASE_DESCRIPTION ", trim_blanks(phase), " MAJOR 1 "});
  i64 current = 1;
  bool any = false;
  for (const auto& [species, sublattice] : list) {
    if (sublattice <= 0) continue;
    for (; current < sublattice; ++current) command += ": ";
    command += species_name(species) + " ";
    any = true;
  }
  // With nothing but negative entries no command is sent.
  if (!any) return;
  command += ":::::::::;";
  rez_line(command, ws);
}

// True when a constituent of the sublattice list is a species all of whose
// elements are selected and one of which is not the vacancy.
bool holds_selected_element(i64 list, Ws t) {
  for (i64 j = 1; list > 0 && j <= t[list]; ++j) {
    i64 entry = t[list + j];
    if (entry <= 0) continue;
    const i64 species = kspabs(entry);
    if (species < 1 || species > tdbiii.species) continue;
    const i64 srec = tdbpk1.species(species);
    // Word 0 of the species record points to its element list, and word 0 of that list is the
    // number of elements. A species without such a list does not qualify.
    const i64 elements = srec > 0 ? t[srec] : 0;
    bool all_selected = elements > 0, real = false;
    for (i64 k = 1; elements > 0 && k <= t[elements]; ++k) {
      const i64 e = t[elements + k];
      if (e < 1 || e > tdbiii.elements || tdbpk2.element(e) <= 0) {
        all_selected = false;
        break;
      }
      if (trim_blanks(tdbnm1[e]) != "VA") real = true;
    }
    if (all_selected && real) return true;
  }
  return false;
}

// A phase that some sublattice leaves without a selected constituent is
// left out of the system. When it has selected constituents elsewhere and
// what it misses is an element that was not selected (typically VA, in a
// file that does not define it as a system element), it is noted for the
// summary line of the phases step.
void note_phase_left_out(const std::string& name, i64 rec, PhaseStep& step) {
  Ws t = tdbwrk.ws();
  const i64 n = t[rec + tdbphase::kSublattices];
  bool some_selected = false;
  std::vector<i64> lacking;
  for (i64 s = 1; s <= n; ++s) {
    const i64 list = std::abs(t[rec + tdbphase::list_word(s)]);
    i64 count = 0;
    if (tdbsbf(list, species_marks(), count, nullptr, 1, t)) {
      // Only a selected constituent with a real element counts: a phase
      // whose selected part is the vacancy alone (no element of it
      // selected) is not one the user asked for.
      if (!some_selected) some_selected = holds_selected_element(list, t);
      continue;
    }
    // This sublattice has no selected constituent: gather the elements in it that are not
    // selected, in the order met and each one once.
    reserr();
    for (i64 j = 1; list > 0 && j <= t[list]; ++j) {
      i64 entry = t[list + j];
      if (entry <= 0) continue;
      const i64 species = kspabs(entry);
      if (species < 1 || species > tdbiii.species) continue;
      const i64 srec = tdbpk1.species(species);
      const i64 elements = srec > 0 ? t[srec] : 0;
      for (i64 k = 1; elements > 0 && k <= t[elements]; ++k) {
        const i64 e = t[elements + k];
        if (e < 1 || e > tdbiii.elements || tdbpk2.element(e) > 0) continue;
        if (std::find(lacking.begin(), lacking.end(), e) == lacking.end()) lacking.push_back(e);
      }
    }
  }
  // Both halves are needed: a phase with nothing real selected, or one that lacks no unselected
  // element, is dropped without a word.
  if (!some_selected || lacking.empty()) return;
  step.left_out.push_back(name);
  for (const i64 e : lacking) {
    if (std::find(step.lacking_elements.begin(), step.lacking_elements.end(), e) ==
        step.lacking_elements.end()) {
      step.lacking_elements.push_back(e);
    }
  }
}

// One line for the phases left out: the phase by name when it is one,
// otherwise their number (a large database can leave out a hundred).
void report_phases_left_out(const PhaseStep& step) {
  // A phase SIGMA that lacks only VA gives " Phase SIGMA left out: element VA not selected"; three
  // phases that lack C and VA between them give " 3 phases left out: elements C VA not selected".
  if (step.left_out.empty()) return;
  std::string names;
  for (const i64 e : step.lacking_elements) {
    names += concat({names.empty() ? "" : " ", trim_blanks(tdbnm1[e])});
  }
  const std::string which = step.left_out.size() == 1
                                ? concat({" Phase ", step.left_out.front()})
                                : concat({" ", std::to_string(step.left_out.size()), " phases"});
  line_out(concat({which, " left out: ", step.lacking_elements.size() == 1 ? "element " : "elements ",
                   names, " not selected"}));
}

// Enters one phase (table index k); false when it is skipped.
void enter_phase(i64 k, std::vector<i64>& markers, PhaseStep& step) {
  Ws t = tdbwrk.ws();
  const RetrievalWorkspaces& ws = *step.ws;
  const i64 rec = phase_record(k);
  if (rec <= 0) return;
  const std::string full(trim_blanks(tdbnm3[k]));
  const std::size_t colon = full.find(':');
  // The table name may carry a type letter behind a colon: "LIQUID:L" is entered as LIQUID with
  // type L. Without a colon, or with nothing behind it, the type is a blank.
  std::string name = full.substr(0, std::min(colon, full.size()));
  if (name.find('&') != std::string::npos || name.find('@') != std::string::npos) return;
  std::string type = colon == std::string::npos || colon + 1 >= full.size() ? std::string(" ")
                                                                            : full.substr(colon + 1, 1);
  // While this is true the phase record in the tables is changed by tdblytmod. Each return after
  // that point has to call tdblytrev first, or later readers of the tables would find one
  // sublattice.
  bool collapsed = false;
  if (!tdbphf(rec, species_marks(), t)) {
    if (to_upper(type) == "Y" && tdblytchk(rec, ws.rez)) {
      tdblytmod(rec);
      collapsed = true;
      type.assign(1, 'L');
    } else {
      note_phase_left_out(name, rec, step);
      return;
    }
  }
  // Read after the possible collapse, so it is 1 for a collapsed phase.
  const i64 n = t[rec + tdbphase::kSublattices];
  std::vector<double> sites(static_cast<std::size_t>(std::max<i64>(n, 1)), 1.0);
  // tdblytmod moves the constituent lists but not the sites, so a collapsed phase keeps the 1.0
  // set above.
  if (!collapsed) {
    for (i64 s = 1; s <= n; ++s) sites[static_cast<std::size_t>(s - 1)] = loadr(rec + tdbphase::sites_word(s), t);
  }
  bool constituents = true;
  // The two flags part two kinds of failure: without `run` the phase is given up, while without
  // `constituents` only the constituents and majors are left out and the actions still run.
  bool run = true;
  gsphnw(name, type, n, sites.data(), ws.rez);
  // Code 1222 is not final: the phase is looked up by name in REZ and, if its number of
  // sublattices agrees, the constituents are entered into it. Otherwise the mismatch is raised,
  // cleared again, and the phase given up, so the next phases still get their turn.
  if (fel1.code == 1222) {
    reserr();
    i64 index = 0;
    gzpha(name, index, ws.rez);
    i64 prec = 0;
    if (!error_pending()) ixind(index, rezh::kPhaseTable, prec, ws.rez);
    if (error_pending() || ws.rez[ws.rez[prec + phw::kSublattices]] != n) {
      reserr();
      st1err(1001, "TDBEPH", concat({"INCOMPATIBLE PHASE DESCRIPTION IN PHASE ", name}));
      reserr();
      run = false;
    }
  } else if (error_pending()) {
    reserr();
    constituents = false;
  }
  std::vector<std::pair<i64, i64>> major_list;
  if (run && constituents) {
    // One list per sublattice, each closed by "; ". FE and CR in the first and VA in the second
    // give " FE CR; VA; N N ".
    std::string text = " ";
    for (i64 s = 1; s <= n && !step.ended; ++s) {
      i64 count = 0;
      // Room for as many entries as tdbsbf returns at most. Mode 3 is used because the bits of the
      // whole entry are tested below.
      std::vector<i64> entries(1000, 0);
      tdbsbf(std::abs(t[rec + tdbphase::list_word(s)]), species_marks(), count, entries.data(), 3, t);
      if (error_pending()) {
        step.ended = true;
        break;
      }
      for (i64 c = 0; c < count; ++c) {
        i64 entry = entries[static_cast<std::size_t>(c)];
        i64 raw = entry;
        const i64 species = kspabs(raw);
        if (testb(2, &raw) || testb(3, &raw)) {
          if (major_list.size() >= kMaxMajors) {
            st2err(2121, "TDBEPH", "MIMASP TO SMALL, NEED TO RECOMPILE");
            step.ended = true;
            break;
          }
          // The sign keeps the two bits apart: bit 2 gives a positive sublattice, bit 3 alone a
          // negative one. Both use up places in the list of 40, but majors names only the positive
          // ones.
          major_list.emplace_back(species, testb(2, &raw) ? s : -s);
        }
        const std::string sname = species_name(species);
        if (collapsed) {
          i64 index = 0;
          gsspa(sname, index, ws.rez);
          // The same status test as in tdblytchk, which has already found one constituent that
          // passes it, so the collapsed sublattice is not emptied here.
          const bool skip = !error_pending() && (gstssp(5, index, ws.rez) || gstssp(8, index, ws.rez));
          reserr();
          if (skip) continue;
        }
        if (text.size() + sname.size() + 1 < kConstituentText) {
          text += sname + " ";
        } else {
          unit_write_line(error_unit(),
                          concat({" *** OVERFLOW when entering constituents to ", name}));
          unit_write_line(error_unit(), concat({" Species ", sname, " ignored"}));
        }
      }
      // Drops the blank behind the last name so that the semicolon follows it directly.
      if (!text.empty() && text.back() == ' ') text.pop_back();
      text += "; ";
    }
    if (!step.ended) {
      text += "N N ";
      i64 pos = 0;
      gsphcl(text, pos, name, 0, ws.rez);
      if (error_pending()) {
        i64 c = 0;
        sg1err(c);
        reserr();
      }
    }
  }
  if (step.ended) {
    if (collapsed) tdblytrev(rec);
    return;
  }
  if (run && !major_list.empty()) majors(name, major_list, ws);
  // A refused major-constituent command is dropped here; otherwise its error would still be
  // pending when the actions start.
  reserr();
  if (!run) {
    if (collapsed) tdblytrev(rec);
    return;
  }
  const std::string codes = type_codes(rec);
  // Names are stored from index 1. When the table is full the count becomes -1 and stays so for
  // the later phases, which tells an overflow from a short list.
  if (tdbbph.count >= 0 && tdbbph.count < TdbbphBlock::kMaxPhases) {
    tdbbph.name[tdbbph.count + 1] = fixed_width(name, kTdbNameWidth);
    tdbbph.count += 1;
  } else {
    tdbbph.count = -1;
  }
  i64 frec = t[tdbh::kFileTypeHead];
  // Marker f belongs to the f-th record of the file-type chain and is set once some entered phase
  // uses its code; tdbppa gets the markers afterwards. The size of the vector also bounds the
  // walk.
  for (std::size_t f = 0; frec > 0 && f < markers.size(); ++f, frec = t[frec]) {
    const std::string code = loadc(1, t.at(frec + tdbfile::kCode));
    if (codes.find(code[0]) != std::string::npos) markers[f] = 1;
  }
  // Runs before the record is put back, so conditions on a collapsed phase see its single
  // sublattice.
  run_actions(codes, 1, rec, name, step);
  reserr();
  const std::string used(trim_blanks(codes));
  for (const char c : codes.substr(0, static_cast<std::size_t>(lens(codes)))) {
    if (c == ' ' || is_defined_code(c)) continue;
    const std::string quoted = std::string("\"") + c + "\"";
    line_out(concat({"WARNING: IN TDBEPH, ILLEGAL TYPE-DEFINITION ", quoted, " ", " AT PHASE ", name}));
    // A "%" that the scan gave the database file as its file (a database
    // without "TYPE_DEFINITION % SEQ *") is read as defined.
    if (c == '%' && tdb_has_file_definition(c, t)) continue;
    // In this mode an undefined code ends the retrieval; otherwise the warning above is all that
    // happens.
    if (is_vndll()) {
      st2err(1234, "TDBEPH", concat({"ILLEGAL TYPE-DEFINITION ", quoted, " ", " AT PHASE ", name}));
      step.ended = true;
      break;
    }
  }
  if (collapsed) tdblytrev(rec);
}

// Element and species numbers of VA and /- for the diffusion side.
void vacancy_numbers(const RetrievalWorkspaces& ws) {
  i64 va = 0;
  i64 va_species = 0;
  i64 electron = 0;
  gsela("VA", va, ws.rez);
  // A name that is not found is passed on as kMissingInt. The error is cleared before the next
  // lookup, whose own test would otherwise see the old one.
  if (error_pending()) va = kMissingInt;
  reserr();
  gsspa("VA", va_species, ws.rez);
  if (error_pending()) va_species = kMissingInt;
  reserr();
  gsela("/-", electron, ws.rez);
  if (error_pending()) electron = kMissingInt;
  reserr();
  // Word k of the diffusion-data record at L is workspace word L + k.
  const i64 record = lgwvok(ws.rez);
  for (Ws target : {ws.diffusion, record > 0 ? Ws(ws.rez.at(record + 1)) : Ws()}) {
    if (!target) continue;
    target[21] = va;
    target[22] = va_species;
    target[29] = electron;
  }
}

}  // namespace

void tdbeel(Ws rez) {
  for (i64 e = 1; e <= tdbiii.elements; ++e) {
    if (tdbpk2.element(e) <= 0) continue;
    enter_element(tdbnm1[e], rez);
    // Stops at the first element that fails and leaves the error for the caller.
    if (error_pending()) return;
  }
}

void tdbesp(Ws rez) {
  Ws t = tdbwrk.ws();
  for (i64 j = 1; j <= tdbiii.species; ++j) {
    if (tdbpk2.species(j) <= 0) continue;
    const i64 rec = tdbpk1.species(j);
    if (rec <= 0) continue;
    const std::string formula =
        loadc(t[rec + tdbspecies::kFormulaLength], t.at(rec + tdbspecies::kFormula)) + "  ";
    i64 pos = 1;
    i64 n = 0;
    std::vector<std::string> names;
    std::vector<double> factors;
    std::string text;
    std::string phase;
    gsspcf(formula, pos, n, names, factors, text, phase);
    // A species whose formula cannot be read is passed over; the others are still entered.
    if (error_pending()) {
      reserr();
      continue;
    }
    std::vector<i64> elements;
    for (i64 k = 0; k < n; ++k) {
      const std::string el = fixed_width(to_upper(trim_blanks(names[static_cast<std::size_t>(k)])), 2);
      i64 index = 0;
      i64 record = 0;
      ixnamx(el, rezh::kElementTable, index, record, rez);
      // An element of the formula that is not in REZ yet is entered here. The lookup is then
      // repeated because gselnw gives numbers, while gsspnw is handed records. If this fails too,
      // the whole step ends with the error pending.
      if (error_pending()) {
        reserr();
        i64 species = 0;
        gselnw(el, index, species, rez);
        if (error_pending()) {
          if (fel1.code == 1203) line_out("Too many elements");
          return;
        }
        ixnamx(el, rezh::kElementTable, index, record, rez);
        if (error_pending()) return;
      }
      // The species entry takes the elements' records.
      elements.push_back(record);
    }
    i64 species = 0;
    gsspnw(species_name(j), n, elements.data(), factors.data(), species, rez);
    reserr();
  }
}

bool slcted(std::string_view name) {
  const std::string n = fixed_width(to_upper(trim_blanks(name)), 24);
  // Kind 1 asks for a selected constituent of the phase in logevl.phase_record, kind 2 for an
  // element, 3 for a species, 4 for a phase that can form. An unknown name counts as not selected,
  // as does an unknown kind.
  switch (logevl.kind) {
    case 1: {
      Ws t = tdbwrk.ws();
      const i64 rec = logevl.phase_record;
      if (rec <= 0) return false;
      const i64 j = ncompf(n, tdbnm2.data(), tdbiii.species, kTdbNameWidth);
      if (j <= 0) return false;
      for (i64 s = 1; s <= t[rec + tdbphase::kSublattices]; ++s) {
        i64 count = 0;
        std::vector<i64> list(1000, 0);
        tdbsbf(std::abs(t[rec + tdbphase::list_word(s)]), species_marks(), count, list.data(), 2, t);
        reserr();
        // Only the first `count` places hold species; the rest of the vector is zeros.
        if (std::find(list.begin(), list.begin() + count, j) != list.begin() + count) return true;
      }
      return false;
    }
    case 2: {
      const i64 e = ncompf(n, tdbnm1.data(), tdbiii.elements, kTdbElementWidth);
      return e > 0 && tdbpk2.element(e) > 0;
    }
    case 3: {
      const i64 j = ncompf(n, tdbnm2.data(), tdbiii.species, kTdbNameWidth);
      return j > 0 && tdbpk2.species(j) > 0;
    }
    case 4: {
      const i64 k = ncompf(n, tdbnm3.data(), tdbiii.phases, kTdbNameWidth);
      if (k <= 0 || phase_record(k) <= 0) return false;
      if (!tdbphf(phase_record(k), species_marks(), tdbwrk.ws())) return false;
      // A side effect of a hit: the record of the phase found stays in logevl.
      logevl.phase_record = phase_record(k);
      return true;
    }
    default:
      return false;
  }
}

std::string rez_name_of_database_phase(i64 k) {
  if (k < 1 || k > tdbiii.phases) return {};
  const std::string full(trim_blanks(tdbnm3[k]));
  // Cuts at the colon just as enter_phase does, so the result matches the name under which the
  // phase was entered.
  return full.substr(0, std::min(full.find(':'), full.size()));
}

// Gives 0 both for a number outside the table and for a phase that REZ does not have under exactly
// this name.
i64 entered_phase_index(i64 k, Ws rez) {
  const std::string name = rez_name_of_database_phase(k);
  if (name.empty()) return 0;
  i64 index = 0;
  i64 rec = 0;
  return has_exact_name(fixed_width(name, kTdbNameWidth), rezh::kPhaseTable, index, rec, rez) ? index : 0;
}

bool tdbtlb(std::string_view text, i64& pos, Ws /*rez*/) {
  // For "IF (CR AND NI) THEN GES" run_actions passes position 4, behind the bracket. THEN is found
  // at 11 in the part, the last ")" before it at 9, so "CR AND NI" is evaluated and the position
  // becomes 4 + 11 + 4 = 19, just behind THEN.
  const std::size_t from = static_cast<std::size_t>(std::clamp<i64>(pos, 0, static_cast<i64>(text.size())));
  const std::string part(text.substr(from, kConditionText));
  const std::string upper = to_upper(part);
  const std::size_t then = upper.find("THEN");
  if (then == std::string::npos) {
    line_out("ERROR IN LOGICAL EXPRESSION");
    return false;
  }
  pos = static_cast<i64>(from + then + 4);
  const std::size_t close = upper.rfind(')', then);
  // Without a closing bracket before THEN nothing is evaluated and the answer is true.
  if (close == std::string::npos) return true;
  const std::vector<std::string> items = condition_items(upper.substr(0, close));
  std::size_t i = 0;
  bool bad = false;
  // The start value is true, so an empty condition holds.
  const bool value = evaluate(items, i, true, 0, bad);
  if (bad) {
    line_out("ERROR IN LOGICAL EXPRESSION");
    return false;
  }
  return value;
}

bool wtdbsbf(i64 phase_record, i64 k) {
  Ws t = tdbwrk.ws();
  i64 count = 0;
  // Here k counts from 0, while list_word counts sublattices from 1.
  return tdbsbf(std::abs(t[phase_record + tdbphase::list_word(k + 1)]), species_marks(), count,
                nullptr, 1, t);
}

bool tdblytchk(i64 phase_record, Ws rez) {
  Ws t = tdbwrk.ws();
  if (t[phase_record + tdbphase::kSublattices] != 2) return false;
  // Fits only a phase of two sublattices where the first has no selected constituent and the
  // second has one. Beyond that, one selected species of the second must be found in REZ with
  // neither status 5 nor 8.
  if (wtdbsbf(phase_record, 0) || !wtdbsbf(phase_record, 1)) return false;
  const i64 list = std::abs(t[phase_record + tdbphase::list_word(2)]);
  if (list == 0) return false;
  for (i64 k = 1; k <= t[list]; ++k) {
    i64 entry = t[list + k];
    if (entry <= 0) continue;
    const i64 j = kspabs(entry);
    if (j < 1 || j > tdbiii.species || tdbpk2.species(j) <= 0) continue;
    i64 index = 0;
    gsspa(species_name(j), index, rez);
    if (error_pending()) {
      reserr();
      continue;
    }
    if (!gstssp(5, index, rez) && !gstssp(8, index, rez)) return true;
  }
  return false;
}

void tdblytmod(i64 phase_record) {
  Ws t = tdbwrk.ws();
  // Brings the second list to the place of sublattice 1 and hides the empty one behind the count
  // of 1. The swap loses nothing, so tdblytrev can undo it.
  std::swap(t[phase_record + tdbphase::list_word(1)], t[phase_record + tdbphase::list_word(2)]);
  t[phase_record + tdbphase::kSublattices] = 1;
}

void tdblytrev(i64 phase_record) {
  Ws t = tdbwrk.ws();
  // The same swap again restores the order, so this must run exactly once for each tdblytmod. The
  // count can be set to a plain 2 because tdblytchk accepts no other number.
  std::swap(t[phase_record + tdbphase::list_word(1)], t[phase_record + tdbphase::list_word(2)]);
  t[phase_record + tdbphase::kSublattices] = 2;
}

void tdbeph(i64 count, const RetrievalWorkspaces& ws) {
  PhaseStep step;
  step.ws = &ws;
  // A negative count leaves out phases and parameters and goes straight to the actions that belong
  // to no phase.
  if (count >= 0) {
    tdbbph.count = 0;
    std::vector<i64> markers(static_cast<std::size_t>(std::max<i64>(tdbwrk[tdbh::kFileTypeCount], 0) + 2), 0);
    for (i64 k = 1; k <= count && !step.ended; ++k) enter_phase(k, markers, step);
    // The error that ended the step is left pending, and neither parameters nor delayed commands
    // are run.
    if (step.ended) return;
    report_phases_left_out(step);
    vacancy_numbers(ws);
    gzscph(ws.rez);
    reserr();
    write_list(out(), {"PARAMETERS ..."});
    unit_flush(out());
    tdbppa(markers, ws.rez, ws.diffusion, ws.rova3);
  }
  for (i64 kind = 1; kind <= 3 && !step.ended; ++kind) {
    const std::string code(1, static_cast<char>(kind));
    // These definitions carry the character values 1, 2 and 3 as codes. The kind is one higher, so
    // their conditions ask for elements, species and phases in turn.
    run_actions(code, kind + 1, 0, "", step);
    reserr();
  }
  if (step.ended || step.delayed.empty()) return;
  write_list(out(), {"AFTER ..."});
  for (const std::string& command : step.delayed) {
    rez_line(command, ws);
    if (error_pending()) {
      // A failing delayed command ends the retrieval with its error.
      const std::string message(trim_blanks(fel2.message));
      reserr();
      st2err(1000, "TDBEPH", concat({"TYPE-DEF AFTER FAILED: ", message}));
      return;
    }
  }
}

}  // namespace vn
