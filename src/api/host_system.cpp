/*
 * Carries a host's choice of chemical system to the open database by two routes. Selecting or
 * rejecting names goes through mark, which calls the database module's marker directly on the
 * shared name and record tables. Constituents, the reject-all call and the retrieval are instead
 * built as command lines and sent with host::to_database, together with the first eight characters
 * of the current database's name. That name has to be fetched without error before a command is
 * sent. Errors stay pending in shared state, and the failure paths return host::result().
 */
#include "api/host_system.hpp"

#include <cstdlib>
#include <string>

#include "api/host_conventions.hpp"
#include "api/host_start_up.hpp"
#include "database/database.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr std::size_t kLine = 80;
constexpr std::size_t kShortName = 8;
constexpr i64 kNoSuchPhase = 1243;
constexpr i64 kNotUnique = 1244;

enum class Table { elements, species, phases };

// The sign of the action tells selecting (positive) from rejecting (negative), and only the sign
// is tested here; the number itself goes on to tdbmrk. The pending error, if there is one, becomes
// the result.
i64 mark(std::string_view names, Table table, std::string_view status, i64 action) {
  std::string line = fixed_width(concat({" ", host::at_least_one(names)}), kLine);
  i64 pos = 0;
  bool flag = false;
  Ws t = tdbwrk.ws();
  switch (table) {
    case Table::elements:
      tdbmrk(tdbnm1.data(), tdbpk1.element_records.data(), tdbpk2.element_marks.data(),
             tdbiii.elements, line, pos, "ELEMENTS:", status, flag, action, t, kTdbElementWidth);
      break;
    case Table::species:
      // Only a rejection needs this call, and it has to come before the marker runs; selecting
      // goes straight to tdbmrk.
      if (action < 0) tdbupl(2);
      tdbmrk(tdbnm2.data(), tdbpk1.species_records.data(), tdbpk2.species_marks.data(),
             tdbiii.species, line, pos, "SPECIES:", status, flag, action, t, kTdbNameWidth);
      break;
    case Table::phases:
      if (action < 0) {
        tdbupl(2);
        tdbcsc(line, pos, flag);
      }
      tdbmrk(tdbnm3.data(), tdbpk1.phase_records.data(), tdbpk2.species_marks.data(), tdbiii.phases,
             line, pos, "PHASES:", status, flag, action, t, kTdbNameWidth);
      break;
  }
  return host::result();
}

// A name up to its first ":" (its suffix), else up to its last non-blank
// character.
std::string_view before_colon(std::string_view name) {
  const std::string_view g = host::given(name);
  // Without a ":" find gives npos and substr keeps the whole text, so "LIQUID:L" and "LIQUID" both
  // give "LIQUID".
  return g.substr(0, g.find(':'));
}

// The database phase that the text names: the first whose name it is
// whole, else the only one whose name it begins. 0 with the error
// reported otherwise.
i64 find_phase(std::string_view phase, std::string_view routine) {
  const std::string_view text = before_colon(phase);
  i64 partial = 0;
  i64 count = 0;
  for (i64 k = 1; k <= tdbiii.phases; ++k) {
    const std::string& name = tdbnm3[k];
    const std::string_view stem = before_colon(name);
    if (!stem.starts_with(text)) continue;
    // A whole match returns at once, even after shorter matches were counted. With phases FCC_A1
    // and FCC_L12, "FCC_A1" returns the first, "FCC_L" is a single partial match, and "FCC" counts
    // two and ends in 1244. A text that fills the name width counts as whole.
    if (text.size() == stem.size() || text.size() >= static_cast<std::size_t>(kTdbNameWidth)) {
      return k;
    }
    ++count;
    partial = k;
  }
  // The partial index is the last one seen, so it means something only when exactly one phase
  // matched.
  if (count == 1) return partial;
  if (count == 0) {
    st1err(kNoSuchPhase, routine, "NO SUCH PHASE");
  } else {
    st1err(kNotUnique, routine, "PHASE NAME NOT UNIQUE");
  }
  return 0;
}

i64 constituent_command(std::string_view phase, i64 sublattice, std::string_view constituent,
                        std::string_view command, std::string_view routine) {
  const std::string_view name = host::given(phase);
  const std::string_view item = host::given(constituent);
  // Blank texts are refused before host::one_item sees them, so they give 1243; when both are
  // blank the phase is the one reported.
  if (name.empty()) {
    st1err(kNoSuchPhase, routine, "NO SUCH PHASE");
    return kNoSuchPhase;
  }
  if (item.empty()) {
    st1err(kNoSuchPhase, routine, "NO SUCH CONSTITUENT");
    return kNoSuchPhase;
  }
  if (!host::one_item(name, routine) || !host::one_item(item, routine)) return host::result();
  const std::string current = host::current_database(kLine);
  if (error_pending()) return host::result();
  const i64 k = find_phase(name, routine);
  if (k == 0) return host::result();
  // The record number may be stored negative, so its size alone is used as the address. A zero has
  // no record to read and counts as no sublattices, which leaves the number out of the command.
  const i64 record = std::abs(tdbpk1.phase(k));
  const i64 sublattices = record > 0 ? tdbwrk[record + tdbphase::kSublattices] : 0;
  std::string line = concat({command, name, " "});
  // Sublattice 2 of a phase with two sublattices gives "REJECT_CONSTITUENT FCC_A1 2 C,,,,,, !;",
  // and with one sublattice the "2 " is dropped. The line carries the host's own phase text; the
  // phase found serves only to check it and to read the sublattice count.
  if (sublattice > 0 && sublattices > 1) line += concat({std::to_string(sublattice), " "});
  line += concat({item, ",,,,,, !;"});
  host::to_database(line, current.substr(0, kShortName), false, kLine);
  return host::result();
}

}  // namespace

i64 cfsele(std::string_view names) { return mark(names, Table::elements, " DEFINED", 1); }
i64 cfreje(std::string_view names) { return mark(names, Table::elements, " REJECTED", -1); }
i64 cfsels(std::string_view names) { return mark(names, Table::species, " DEFINED", 1); }
i64 cfrejs(std::string_view names) { return mark(names, Table::species, " REJECTED", -1); }
i64 cfselp(std::string_view names) { return mark(names, Table::phases, " DEFINED", 100); }
i64 cfrejp(std::string_view names) { return mark(names, Table::phases, " REJECTED", -100); }

// Names are compared whole and in the case given, with no abbreviations as in find_phase.
i64 cfiels(std::string_view element) {
  const std::string_view name = host::given(element);
  for (i64 k = 1; k <= tdbiii.elements; ++k) {
    if (host::given(tdbnm1[k]) == name) return tdbpk2.element(k) > 0 ? 0 : -1;
  }
  return 1;
}

i64 cfrjc(std::string_view phase, i64 sublattice, std::string_view constituent) {
  return constituent_command(phase, sublattice, constituent, "REJECT_CONSTITUENT ", "CFRJC");
}

i64 cfrsc(std::string_view phase, i64 sublattice, std::string_view constituent) {
  return constituent_command(phase, sublattice, constituent, "RESTORE_CONSTITUENT ", "CFRSC");
}

i64 cfrjsy() {
  const std::string current = host::current_database(kLine);
  if (error_pending()) return host::result();
  host::to_database("REJECT_SYSTEM,,,,,,, !;", current.substr(0, kShortName), false, kLine);
  return host::result();
}

i64 cfgdat() {
  set_output_unit(outun.unit);
  const std::string current = host::current_database(kLine);
  if (error_pending()) return host::result();
  // Set again after the database query, so that GET_DATA starts with this unit even if the query
  // changed it.
  set_output_unit(outun.unit);
  host::to_database("GET_DATA,,,,,,,, !;", current.substr(0, kShortName), true, kLine);
  if (error_pending()) return host::result();
  // Reached only when GET_DATA left no error, so a failed retrieval does not reinitiate ROVA-3.
  cfp3c("REINITIATE_MODULE");
  return 0;
}

}  // namespace vn
