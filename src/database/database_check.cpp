/*
 * Cross-checks the loaded database tables and prints three lists: elements no species formula
 * uses, elements only one uses, and species no phase names. The marks in tdbpk2 serve as counters
 * here, so the selection they held is overwritten before the closing REJECT SYSTEM runs. An error
 * raised while a formula is parsed is held back and raised again at the end, so one bad formula
 * doesn't stop the check.
 */
#include "database/database_check.hpp"

#include <cstdlib>
#include <vector>

#include "database/database_monitor.hpp"
#include "database/database_tables.hpp"
#include "database/record_items.hpp"
#include "database/selection_commands.hpp"
#include "database/sublattice_constituents.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/gibbs/models.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

// Copy of the three error blocks, taken so that the error can be cleared with reserr and put back
// later.
struct HeldError {
  bool held = false;
  Fel1Block e1;
  Fel2Block e2;
  Fel3Block e3;
};

// Element marks become the number of species formulae naming the element.
void count_element_uses(Ws w, HeldError& refused) {
  for (i64 e = 1; e <= tdbiii.elements; ++e) tdbpk2.element(e) = 0;
  for (i64 j = 1; j <= tdbiii.species; ++j) {
    const i64 rec = tdbpk1.species(j);
    if (rec <= 0) continue;
    const std::string formula =
        tdbitem::load_text(rec, tdbspecies::kFormulaLength, tdbspecies::kFormula, w) + "  ";
    i64 pos = 1;
    i64 n = 0;
    std::vector<std::string> names;
    std::vector<double> factors;
    std::string text(80, ' ');
    std::string phase(24, ' ');
    gsspcf(formula, pos, n, names, factors, text, phase);
    if (error_pending()) {
      // The first refused formula is reported after the command; the
      // other species are still counted.
      if (!refused.held) refused = HeldError{true, fel1, fel2, fel3};
      // Without this the error would still be pending after the next species, whose good formula
      // would then be skipped as refused.
      reserr();
      continue;
    }
    for (i64 k = 0; k < n && k < static_cast<i64>(names.size()); ++k) {
      // Both sides are padded to two characters, so a one-letter element compares equal to its
      // blank-filled table entry.
      const std::string element = fixed_width(trim_blanks(names[static_cast<std::size_t>(k)]), 2);
      for (i64 e = 1; e <= tdbiii.elements; ++e) {
        if (fixed_width(tdbnm1[e], 2) == element) {
          ++tdbpk2.element(e);
          break;
        }
      }
    }
  }
}

// Species marks become 1 for every species that some phase names.
void mark_species_in_phases(Ws w) {
  for (i64 j = 1; j <= tdbiii.species; ++j) tdbpk2.species(j) = 0;
  for (i64 k = 1; k <= tdbiii.phases; ++k) {
    // The sign is dropped so that phases stored with a negative record number count as well.
    const i64 rec = std::abs(tdbpk1.phase(k));
    if (rec == 0) continue;
    for (i64 s = 1; s <= w[rec + tdbphase::kSublattices]; ++s) {
      const i64 list = std::abs(w[rec + tdbphase::list_word(s)]);
      if (list == 0) continue;
      for (i64 j = 1; j <= w[list]; ++j) {
        i64 entry = w[list + j];
        const i64 sp = kspabs(entry);
        // The range test keeps a stray constituent number from marking outside the species table.
        if (sp >= 1 && sp <= tdbiii.species) tdbpk2.species(sp) = 1;
      }
    }
  }
}

}  // namespace

void tdb_check_out_database(const std::string& line, bool& get_data_pending, Ws rez) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos || to_upper(line.substr(first, 5)) != "CHECK") return;
  Ws w = tdbwrk.ws();
  HeldError refused;
  count_element_uses(w, refused);
  for (i64 e = 1; e <= tdbiii.elements; ++e) {
    if (tdbpk2.element(e) == 0)
      output_line(
          concat({" THIS ELEMENT IS NOT REFERENCED BY ANY SPECIE: ", fixed_width(tdbnm1[e], 2)}));
  }
  output_line("");
  for (i64 e = 1; e <= tdbiii.elements; ++e) {
    if (tdbpk2.element(e) == 1)
      output_line(
          concat({" THIS ELEMENT IS REFERENCED BY ONE SPECIE: ", fixed_width(tdbnm1[e], 2)}));
  }
  output_line("");
  mark_species_in_phases(w);
  for (i64 j = 1; j <= tdbiii.species; ++j) {
    if (tdbpk2.species(j) == 0) {
      output_line(
          concat({" THIS SPECIE IS NOT REFERENCED BY ANY PHASE: ", fixed_width(tdbnm2[j], 24)}));
    }
  }
  output_line("-- DONE --");
  unit_flush(output_unit());
  std::string command = fixed_width("REJECT SYSTEM", 256);
  // pos counts the characters already used: REJECT has six, so reading goes on at SYSTEM.
  i64 pos = 6;
  tdb_selection_command(tdbcmd_no::kReject, command, pos, get_data_pending, rez);
  // A formula the parser refused is reported after the command.
  if (refused.held && !error_pending()) {
    fel1 = refused.e1;
    fel2 = refused.e2;
    fel3 = refused.e3;
  }
}

}  // namespace vn
