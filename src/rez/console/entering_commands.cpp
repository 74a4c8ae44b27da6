// ENTER_ELEMENT, ENTER_SPECIES, ENTER_PHASE and AMEND_ELEMENT_DATA: the
// dialogues that build a system by hand. The records are made by the data
// model's entry routines; each change is mirrored to the Java side.
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "support/java_side_hooks.hpp"
#include "rez/console/rez_commands.hpp"
#include "rez/data/data.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr std::string_view kRoutine = "GSMON";
constexpr i64 kNameWidth = 24;

// The character just before the 1-based position: the list ends when an
// item ended with ";".
bool item_ended_with_semicolon(std::string_view line, i64 pos) {
  // The test looks at place pos - 1 of the line: after "FE;" with pos 4 that is index 2, the ";".
  // A pos below 2 or one past the text gives false instead of reading outside the line.
  return pos >= 2 && pos - 2 < static_cast<i64>(line.size()) &&
         line[static_cast<std::size_t>(pos - 2)] == ';';
}

// Looks from the place after pos and works on a copy, so the caller's position is not moved by the
// test.
bool rest_is_blank(std::string_view line, i64 pos) {
  i64 p = pos + 1;
  return eolch(line, p);
}

void reference_symbol_help(std::string_view, std::string&) { grshlp(); }

}  // namespace

void enter_element_command(std::string& line, i64& pos, Ws rez) {
  {
    // Makes the database module ready (its directory file read). Elements
    // entered by hand need no database: a failure here is passed over.
    KeepPendingError kept;
    std::string none(kNameWidth, ' ');
    i64 p = 0;
    i64 mode = -2;
    // The hook may be unset, so it is tested before the call. It gets a blank name and its own
    // position, which leaves the command line unread for the element question below.
    if (rez_data_hooks.sgtbeg) rez_data_hooks.sgtbeg(none, p, rez, mode, false);
    reserr();
  }
  for (;;) {
    std::string answer(kNameWidth, ' ');
    gparcd("ELEMENT NAME: ", line, pos, 1, answer, ";", filhlp);
    if (error_pending()) return;
    if (trim_blanks(answer) == ";") return;
    // Two characters are kept. From "FE;" the ";" is cut off here and found again by
    // item_ended_with_semicolon; from "C;" it lands in the second place, so it is blanked and
    // remembered in last.
    std::string name = answer.substr(0, 2);
    bool last = false;
    if (name[1] == ';') {
      name[1] = ' ';
      last = true;
    }
    gsellc(name);
    if (error_pending()) return;
    i64 element = 0;
    i64 species = 0;
    gselnw(name, element, species, rez);
    // The loop goes on only while the line holds more text, so names typed one after another are
    // all entered, while a single answer ends the command without a further question.
    if (error_pending() || last || item_ended_with_semicolon(line, pos) || rest_is_blank(line, pos)) {
      return;
    }
  }
}

void enter_species_command(std::string& line, i64& pos, Ws rez) {
  for (;;) {
    std::string name(kNameWidth, ' ');
    gparcd("SPECIES NAME: ", line, pos, 1, name, ";", filhlp);
    if (error_pending()) return;
    std::string bare(trim_blanks(name));
    if (bare == ";") return;
    if (bare.ends_with(';')) {
      // The ";" is read again as the formula's answer.
      bare.pop_back();
      // By the reckoning of item_ended_with_semicolon the ";" stands at place pos - 1. Going back
      // two puts pos just before it, so the STOICHIOMETRY question meets the ";" and the name
      // itself becomes the formula.
      pos -= 2;
    }
    bare = to_upper(bare);
    // The name is checked in upper case and without its ";", before the formula is asked for; a
    // refused name ends the command with nothing entered.
    if (!gscspn(bare)) return;
    std::string formula(kNameWidth, ' ');
    gparcd("STOICHIOMETRY ", line, pos, 1, formula, bare, filhlp);
    if (error_pending()) return;
    std::string text(trim_blanks(formula));
    // A lone ";" means the same as taking the default: the species name is its own formula, as for
    // "H2O".
    if (text == ";") {
      text = bare;
      --pos;
    } else if (text.ends_with(';')) {
      text.pop_back();
    }
    text += "  ";
    i64 fpos = 1;
    i64 n = 0;
    std::vector<std::string> names;
    std::vector<double> factors;
    std::string read(80, ' ');
    std::string phase(kNameWidth, ' ');
    gsspcf(text, fpos, n, names, factors, read, phase);
    if (error_pending()) return;
    // At least one entry is made, so that data() points at real storage even when the formula gave
    // no elements.
    std::vector<i64> elements(static_cast<std::size_t>(std::max<i64>(n, 1)), 0);
    for (i64 k = 0; k < n; ++k) {
      i64 index = 0;
      // All element names are looked up before gsspnw is called. A name that fails here ends the
      // command while there is still no species record to undo.
      ixnamx(fixed_width(names[static_cast<std::size_t>(k)], 2), rezh::kElementTable, index,
             elements[static_cast<std::size_t>(k)], rez);
      if (error_pending()) return;
    }
    i64 species = 0;
    gsspnw(bare, n, elements.data(), factors.data(), species, rez);
    if (error_pending() || item_ended_with_semicolon(line, pos) || rest_is_blank(line, pos)) return;
  }
}

void enter_phase_command(std::string& line, i64& pos, Ws rez) {
  // Species are counted here, not elements; gselnw hands back a species index along with the
  // element, so a count below 1 means that no element was entered.
  if (rez[rezh::kSpeciesCount] < 1) {
    st2err(1000, kRoutine, "NO ELEMENTS ENTERED");
    return;
  }
  std::string name(kNameWidth, ' ');
  gparcd("NAME OF PHASE: ", line, pos, 1, name, kMissingText, filhlp);
  if (error_pending()) return;
  name = fixed_width(to_upper(trim_blanks(name)), kNameWidth);
  if (!gscid(trim_blanks(name))) return;
  std::string type(200, ' ');
  gparcd("TYPE CODE: ", line, pos, 1, type, " ", filhlp);
  if (error_pending()) return;
  i64 n = 2;
  double sites[kMaxSublattices] = {1.0, 1.0};
  // Type Y asks neither for the number of sublattices nor for the sites: it keeps the two
  // sublattices with one site each set above.
  if (trim_blanks(type).starts_with('Y') || trim_blanks(type).starts_with('y')) {
    n = 2;
  } else {
    gparid("NUMBER OF SUBLATTICES ", line, pos, n, 1, filhlp);
    if (error_pending()) return;
    // Must come before the site questions, because sites has room for kMaxSublattices values and
    // the loop below stores one for each sublattice.
    if (n > kMaxSublattices) {
      st2err(1233, kRoutine, "WRONG NUMBER OF SUBLATTICES");
      return;
    }
    // Zero and negative answers are taken as one sublattice, which gets one site without a
    // question.
    if (n <= 1) {
      n = 1;
      sites[0] = 1.0;
    } else {
      for (i64 k = 1; k <= n; ++k) {
        double value = 1.0;
        gparrd(concat({"NUMBER OF SITES IN SUBLATTICE ", fmt_i(k, 2), " "}), line, pos, value, 1.0,
              filhlp);
        if (error_pending()) return;
        sites[k - 1] = value;
      }
    }
  }
  // The phase is made first and its constituents are read into it by gsphcl. An error up to here
  // returns at once; an error in gsphcl does not, since the phase already exists by then.
  gsphnw(name, trim_blanks(type), n, sites, rez);
  if (error_pending()) return;
  gsphcl(line, pos, name, 1, rez);
  // The Java side gets the phase whether or not its constituents were all
  // read.
  KeepPendingError kept;
  java_side_hooks.java_set_phase(name, rez);
}

void amend_element_data_command(std::string& line, i64& pos, Ws rez) {
  std::string answer(kNameWidth, ' ');
  gparcd("ELEMENT NAME: ", line, pos, 1, answer, " ", filhlp);
  if (error_pending()) return;
  std::string name = answer.substr(0, 2);
  gsellc(name);
  if (error_pending()) return;
  i64 index = 0;
  gsela(name, index, rez);
  if (error_pending()) return;
  i64 rec = 0;
  // Turns the table index into the record's place in the workspace; the reads and writes below are
  // offsets from rec.
  ixind(index, rezh::kElementTable, rec, rez);
  if (error_pending()) return;

  std::string reference(kNameWidth, ' ');
  // The stored reference is offered as the default, so an empty answer keeps it. The same holds
  // for the three numbers and the symbol index below.
  gparcd("NEW STABLE ELEMENT REFERENCE ", line, pos, 1, reference,
         loadc(kNameWidth, rez.at(rec + elementw::kReferencePhase)), filhlp);
  if (error_pending()) return;
  reference = fixed_width(to_upper(reference), kNameWidth);
  storc(kNameWidth, rez.at(rec + elementw::kReferencePhase), reference);

  // The order of the prompts must match the workspace: question k reads and writes word kMass + k
  // of the record. Each value is stored before the next question, so a question that fails leaves
  // the earlier answers in place.
  const char* prompts[] = {"NEW ATOMIC MASS ", "NEW H(298.15)-H(0) ", "NEW S(298.15) "};
  double values[3] = {};
  for (i64 k = 0; k < 3; ++k) {
    const double old = loadr(rec + elementw::kMass + k, rez);
    double value = old;
    gparrd(prompts[k], line, pos, value, old, filhlp);
    if (error_pending()) return;
    storr(rec + elementw::kMass + k, rez, value);
    values[k] = value;
  }
  i64 symbol = 1;
  gselrz(index, symbol, rez);
  if (error_pending()) return;
  i64 chosen = symbol;
  gparid("Default element reference state symbol index", line, pos, chosen, symbol,
        reference_symbol_help);
  if (error_pending()) return;
  gselsr(rec, chosen, rez);
  // Called last, when the reference, the three numbers and the symbol choice have all been stored.
  java_side_hooks.java_set_stable_element_reference(name, trim_blanks(reference), values[0], values[1], values[2]);
}

}  // namespace vn
