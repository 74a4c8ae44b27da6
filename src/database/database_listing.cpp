/*
 * Prints the database tables for LIST_DATABASE and LIST_SYSTEM. Each command asks for the kind of
 * listing, reads a range of entries and passes both to tdblst, which walks the range and picks a
 * row writer. Element and species rows go straight to the output, while the detailed phase rows
 * are built as one long text that awrice wraps. Record numbers come from tdbpk1, and the marks in
 * tdbpk2 decide what belongs to the selected system. A phase writer that returns false has already
 * set the error, and tdblst then stops.
 */
#include "database/database_listing.hpp"

#include <array>
#include <cstdlib>

#include "database/database_monitor.hpp"
#include "database/database_tables.hpp"
#include "database/record_items.hpp"
#include "database/reference_list.hpp"
#include "database/selection.hpp"
#include "database/sublattice_constituents.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr char kBreak = '\'';
constexpr i64 kConstituentWarning = 199;
constexpr std::size_t kKindWidth = 14;

// The wrapping writer is handed the listing switch as its line width: the
// code of the switch's character ("N", 78).
i64 listing_width() { return static_cast<unsigned char>(trmspf.flag); }

std::string table_name(TdbNameTable& table, i64 k) { return table[k]; }

void list_element(i64 k, Ws w) {
  const i64 rec = tdbpk1.element(k);
  if (rec <= 0) return;
  const std::string reference =
      loadc(w[rec + tdbelement::kReferenceLength], w.at(rec + tdbelement::kReference));
  output_line(
      concat({"    ", fixed_width(table_name(tdbnm1, k), 2), "      ",
              fmt_f(loadr(rec + tdbelement::kMass, w), 8, 3), "     ", fixed_width(reference, 24),
              fmt_f(loadr(rec + tdbelement::kEnthalpy, w), 10, 3), "   ",
              fmt_f(loadr(rec + tdbelement::kEntropy, w), 10, 3)}));
}

void list_species(i64 k, Ws w) {
  const i64 rec = tdbpk1.species(k);
  if (rec <= 0) return;
  output_line(
      concat({" ", fixed_width(table_name(tdbnm2, k), 24), "  ",
              tdbitem::load_text(rec, tdbspecies::kFormulaLength, tdbspecies::kFormula, w)}));
}

// Sets the error and returns false, so that a phase writer can report and stop in one return
// statement.
bool no_sublattice_description(i64 k) {
  st2err(1000, "TDBLST", concat({"NO SUBLATTICE DESCRIPTION FOR ", trim_blanks(table_name(tdbnm3, k))}));
  return false;
}

// One phase of the database; false when the listing must stop.
bool list_database_phase(i64 k, i64 option, Ws w) {
  // The database listing also shows phases whose record number is negative; in_system accepts
  // positive ones only.
  const i64 rec = std::abs(tdbpk1.phase(k));
  if (rec == 0) return true;
  const i64 sublattices = w[rec + tdbphase::kSublattices];
  std::string text = fixed_width(table_name(tdbnm3, k), 24);
  // Site numbers are printed only for several sublattices: two with 1 and 3 sites add " 2  SUBL,
  // SITES  1.00:  3.00:".
  if (sublattices > 1) {
    text += fmt_i(sublattices, 2) + "  SUBL, SITES";
    for (i64 s = 1; s <= sublattices; ++s) {
      text += fmt_f(loadr(rec + tdbphase::sites_word(s), w), 6, 2) + ":";
    }
  }
  i64 constituents = 0;
  if (option == 1) {
    text += kBreak;
    text += "  :";
    for (i64 s = 1; s <= sublattices; ++s) {
      const i64 list = std::abs(w[rec + tdbphase::list_word(s)]);
      if (list == 0) return no_sublattice_description(k);
      for (i64 j = 1; j <= w[list]; ++j) {
        i64 entry = w[list + j];
        // A negative entry is a rejected constituent and is shown in parentheses. The sign is read
        // before kspabs gives the plain species number.
        const bool rejected = entry < 0;
        const i64 sp = kspabs(entry);
        const std::string name(
            trim_blanks(sp >= 1 && sp <= tdbiii.species ? table_name(tdbnm2, sp) : "?"));
        text += rejected ? "(" + name + ") " : name + " ";
        ++constituents;
        // Long phases are written in pieces before the text reaches the record length. The 100
        // characters of margin leave room for the next name and its separators.
        if (static_cast<i64>(text.size()) > kTdbRecordLength - 100) {
          awrice(output_unit(), 0, 2, listing_width(), kBreak, text);
          text.clear();
        }
      }
      // Drops the blank after the last name so that the colon closes the sublattice directly, as
      // in "FE CR: ". The text may be empty here because it was just written out, and back() is
      // undefined on an empty string.
      if (!text.empty() && text.back() == ' ') text.pop_back();
      text += ": ";
    }
  }
  awrice(output_unit(), 0, 2, listing_width(), kBreak, text);
  if (option == 1 && constituents > kConstituentWarning) {
    output_line(" *** Warning, more than 200 constituents ");
  }
  return true;
}

// One phase of the selected system with its selected constituents.
bool list_system_constituents(i64 k, Ws w) {
  // The sign isn't dropped here, so the caller must have checked with in_system that the record
  // number is positive.
  const i64 rec = tdbpk1.phase(k);
  const std::string full(trim_blanks(table_name(tdbnm3, k)));
  const std::string name = full.substr(0, full.find(' '));
  // Names under 12 characters are padded so that their colons line up in column 13; longer ones
  // get " :" straight after the name.
  std::string text = name.size() < 12 ? fixed_width(name, 12) + ":" : name + " :";
  const i64 sublattices = w[rec + tdbphase::kSublattices];
  for (i64 s = 1; s <= sublattices; ++s) {
    const i64 list = std::abs(w[rec + tdbphase::list_word(s)]);
    if (list == 0) return no_sublattice_description(k);
    i64 count = 0;
    // tdbsbf puts the selected species of this sublattice into the shared sublar table, which the
    // next sublattice overwrites, so the names are added to the text at once.
    tdbsbf(list, tdbpk2.species_marks.data(), count, sublar.species.w, 2, w);
    for (i64 j = 1; j <= count; ++j) {
      text += std::string(trim_blanks(table_name(tdbnm2, sublar.species[j]))) + " ";
    }
    text += ": ";
  }
  const i64 option_text = w[rec + tdbphase::kOptionText];
  if (option_text > 0) {
    text += kBreak;
    text +=
        tdbitem::load_text(option_text, tdbphase::kOptionTextLength, tdbphase::kOptionTextChars, w);
  }
  awrice(output_unit(), 0, 2, listing_width(), kBreak, text);
  return true;
}

bool in_system(i64 k, Ws w) {
  const i64 rec = tdbpk1.phase(k);
  // The record number is tested first, so tdbphf isn't called with zero or a negative one.
  return rec > 0 && tdbphf(rec, tdbpk2.species_marks.data(), w);
}

}  // namespace

void tdblst(i64 kind, i64 option, i64 first, i64 last) {
  Ws w = tdbwrk.ws();
  if (kind == tdblst_kind::kElements) {
    output_line(" Element    Mass  g/mol    Reference state,         H298-H0,       S298");
  } else if (kind == tdblst_kind::kSpecies) {
    output_line(" SPECIES" + std::string(18, ' ') + "STOICHIOMETRY");
  }
  bool listing = true;
  std::string packed;
  i64 packed_names = 0;
  for (i64 k = first; k <= last; ++k) {
    // Each 15 from ionoff switches the output off or on again. The loop keeps running while it is
    // off, so a second one resumes at the entry reached by then.
    if (ionoff("TDBLST") == 15) listing = !listing;
    if (!listing) continue;
    switch (kind) {
      case tdblst_kind::kElements:
        if (option != 1 || tdbpk2.element(k) > 0) list_element(k, w);
        break;
      case tdblst_kind::kSpecies:
        if (option != 1 || tdbpk2.species(k) > 0) list_species(k, w);
        break;
      case tdblst_kind::kDatabasePhases:
        if (!list_database_phase(k, option, w)) return;
        break;
      case tdblst_kind::kSystemPhases:
        // This break leaves only the switch, so the loop goes on with the next phase.
        if (!in_system(k, w)) break;
        if (option == 1) {
          if (!list_system_constituents(k, w)) return;
          break;
        }
        // Names are gathered three to a line in columns of 25: a blank and up to 24 characters.
        packed += fixed_width(concat({" ", trim_blanks(table_name(tdbnm3, k))}), 25);
        if (++packed_names == 3) {
          output_line(trim_blanks(packed));
          packed.clear();
          packed_names = 0;
        }
        break;
      default:
        return;
    }
  }
  // Writes the one or two names left over: seven phases give two full lines and this one.
  if (packed_names > 0) output_line(std::string(trim_blanks(packed)));
}

namespace {

// CDAT and CSYS: the listing kinds.
const std::array<std::string, 4>& listing_kinds() {
  static const std::array<std::string, 4> table = {
      fixed_width("ELEMENTS", kKindWidth), fixed_width("SPECIES", kKindWidth),
      fixed_width("PHASES", kKindWidth), fixed_width("CONSTITUENTS", kKindWidth)};
  return table;
}

// Asks the kind with the remembered default of the slot; 0 after an error
// or an unknown answer ("NO SUCH LISTING"). flag: the scope flag.
i64 ask_listing(std::string_view prompt, i64 slot, std::string& line, i64& pos, bool& flag) {
  // Slots are counted from 1. The reference lets an accepted answer become the default of the next
  // question.
  std::string& remembered = tdbmon_memory().deflt[static_cast<std::size_t>(slot - 1)];
  std::string answer(24, ' ');
  gparcd(prompt, line, pos, 1, answer, trim_blanks(remembered), filhlp);
  if (error_pending()) return 0;
  answer = to_upper(answer);
  tdbcsc(line, pos, flag);
  const auto& kinds = listing_kinds();
  const i64 kind = ncompf(answer, kinds.data(), static_cast<i64>(kinds.size()), static_cast<i64>(kKindWidth));
  if (kind <= 0) {
    st1err(1000, "TDBMON", "NO SUCH LISTING");
    return 0;
  }
  // The full keyword is stored, so an abbreviated answer comes back spelled out. CONSTITUENTS just
  // fits the 12 characters, and an unknown answer leaves the old default alone.
  remembered = fixed_width(trim_blanks(kinds[static_cast<std::size_t>(kind - 1)]), 12);
  return kind;
}

// Reads the scope over the table of the kind; false after an error.
bool read_scope(i64 kind, std::string& line, i64& pos, bool flag, i64& first, i64& last) {
  if (kind == 1) {
    tdbscp(line, pos, tdbnm1.data(), tdbiii.elements, first, last, flag, kTdbElementWidth);
  } else if (kind == 2) {
    tdbscp(line, pos, tdbnm2.data(), tdbiii.species, first, last, flag, kTdbNameWidth);
  } else {
    tdbscp(line, pos, tdbnm3.data(), tdbiii.phases, first, last, flag, kTdbNameWidth);
  }
  return !error_pending();
}

}  // namespace

void tdb_list_database(std::string& line, i64& pos) {
  bool flag = false;
  const i64 kind = ask_listing("ELEMENTS, SPECIES, PHASES OR CONSTITUENT: ", 3, line, pos, flag);
  if (kind == 0) return;
  i64 first = 1;
  i64 last = 0;
  if (!read_scope(kind, line, pos, flag, first, last)) return;
  // Kind 4 means CONSTITUENTS here but kSystemPhases in tdblst, so it can't be passed on as it is:
  // it becomes a phase listing with option 1.
  const i64 lister_kind = kind <= 2 ? kind : tdblst_kind::kDatabasePhases;
  tdblst(lister_kind, kind == 4 ? 1 : 0, first, last);
  if (kind <= 2 || error_pending()) return;
  i64 number = 0;
  i64 percent = 0;
  tdbspl(number, percent);
  // The line on reference use is left out when less than one percent is taken.
  if (percent < 1) return;
  output_line("");
  output_line("Used " + fmt_i(number, 4) + " references and " + fmt_i(percent, 3) +
              " percent of memory reserved for references");
  output_line("");
}

void tdb_list_system(std::string& line, i64& pos) {
  bool flag = false;
  const i64 kind = ask_listing("ELEMENTS, SPECIES, PHASES OR CONSTITUENTS: ", 4, line, pos, flag);
  if (kind == 0) return;
  tdbupl(kind);
  i64 first = 1;
  i64 last = 0;
  if (!read_scope(kind, line, pos, flag, first, last)) return;
  if (kind <= 2) {
    // Option 1 limits elements and species to those marked as selected.
    tdblst(kind, 1, first, last);
  } else {
    tdblst(tdblst_kind::kSystemPhases, kind == 4 ? 1 : 0, first, last);
  }
}

}  // namespace vn
