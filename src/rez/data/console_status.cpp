#include "rez/data/console_status.hpp"

#include <string>

#include "rez/data/elements.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_internal.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/species.hpp"
#include "rez/data/suspension_update.hpp"
#include "support/error_state.hpp"
#include "support/java_side_hooks.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

using rez_detail::bit;

namespace {

void note(i64 unit, const char* kind, const std::string& name, bool restored) {
  if (unit > 0) {
    unit_write_line(unit, std::string(" ") + kind + " " + fixed_width(name, 24) +
                              (restored ? " RESTORED" : " SUSPENDED"));
  }
}

void mark_changed(Ws w) {
  w[rezh::kChangeFlag] = 4;
  w[rezh::kStamp] += 1;
}

void toggle_element(i64 rec, i64 unit, Ws w) {
  const std::string name = loadc(2, w.at(rec));
  i64& word = w[rec + elementw::kStatus];
  // The electron and the vacancy (indexes -1 and 0) are never counted.
  const i64 counted = w[rec + elementw::kIndex] > 0 ? 1 : 0;
  if (testb(2, &word)) {
    clrb(2, &word);
    clrb(3, &word);
    w[rezh::kElementCount] += counted;
    note(unit, "ELEMENT  ", name, true);
    java_side_hooks.java_set_element_selection_status(name, kTrue);
  } else {
    setb(2, &word);
    setb(3, &word);
    w[rezh::kElementCount] -= counted;
    note(unit, "ELEMENT  ", name, false);
    java_side_hooks.java_set_element_selection_status(name, kFalse);
  }
  clrb(4, &w[rec + elementw::kStatus]);
  gzsure(1, unit, w);
  mark_changed(w);
}

void toggle_species(i64 rec, i64 unit, Ws w) {
  const std::string name = loadc(24, w.at(rec));
  const i64 word = rec + speciesw::kStatus;
  if (bit(w, word, 2)) {
    clrb(2, w.at(word));
    clrb(3, w.at(word));
    const i64 n = w[rec + speciesw::kElementCount];
    if (bit(w, word, 1)) {
      // The species stands for an element: a suspended element comes back
      // with it.
      const i64 el = n > 0 ? w[rec + speciesw::element(0)] : 0;
      if (el > 0 && bit(w, el + elementw::kStatus, 2)) {
        clrb(2, w.at(el + elementw::kStatus));
        clrb(3, w.at(el + elementw::kStatus));
        clrb(4, w.at(el + elementw::kStatus));
        if (w[el + elementw::kIndex] > 0) w[rezh::kElementCount] += 1;
        const std::string element = loadc(2, w.at(el));
        note(unit, "ELEMENT  ", element, true);
        java_side_hooks.java_set_element_selection_status(element, kTrue);
      }
    } else {
      for (i64 k = 0; k < n; ++k) {
        if (bit(w, w[rec + speciesw::element(k)] + elementw::kStatus, 2)) {
          setb(2, w.at(word));
          setb(4, w.at(word));
          st2err(1214, "GSXSTS", "SPECIE CONTAINS SUSPENDED ELEMENTS");
          return;
        }
      }
    }
    w[rezh::kSpeciesCount] += 1;
    note(unit, "SPECIES  ", name, true);
    java_side_hooks.java_set_species_selection_status(name, kTrue);
  } else {
    setb(2, w.at(word));
    setb(3, w.at(word));
    w[rezh::kSpeciesCount] -= 1;
    note(unit, "SPECIES  ", name, false);
    java_side_hooks.java_set_species_selection_status(name, kFalse);
  }
  clrb(4, w.at(word));
  gzsure(2, unit, w);
  mark_changed(w);
}

void toggle_phase(i64 rec, i64 unit, Ws w) {
  const std::string name = loadc(24, w.at(rec));
  const i64 word = rec + phw::kBits;
  if (bit(w, word, 3)) {
    // A phase also suspended because of its constituents stays suspended.
    if (!bit(w, word, 4)) note(unit, "PHASE  ", name, true);
    glphrx(rec, w);
    if (bit(w, word, 2)) {
      mark_changed(w);
      return;
    }
    java_side_hooks.java_set_phase_selection_status(name, kTrue);
  } else {
    if (!bit(w, word, 2)) note(unit, "PHASE  ", name, false);
    glphsx(rec, w);
    java_side_hooks.java_set_phase_selection_status(name, kFalse);
  }
  mark_changed(w);
}

}  // namespace

void gsxsts(i64 index, i64 kind, i64 unit, Ws w) {
  i64 table = 0;
  switch (kind) {
    case 1: table = rezh::kElementTable; break;
    case 2: table = rezh::kSpeciesTable; break;
    case 3: table = rezh::kPhaseTable; break;
    default: return;
  }
  i64 rec = 0;
  ixind(index, table, rec, w);
  if (error_pending()) return;
  if (kind == 1) {
    toggle_element(rec, unit, w);
  } else if (kind == 2) {
    toggle_species(rec, unit, w);
  } else {
    toggle_phase(rec, unit, w);
  }
}

}  // namespace vn
