/*
 * Carries suspension downwards, from elements to species and from species to phases. The species
 * pass runs in mode 1 and comes first, so that the phase pass judges each constituent by the
 * species bits just set; mode 2 takes those bits as they stand. The phase pass also corrects the
 * stored site fractions while it counts usable constituents. What changes is kept in the workspace
 * status words and passed on to the Java-side hooks.
 */
#include "rez/data/suspension_update.hpp"

#include <string>

#include "rez/data/elements.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_internal.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/species.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/java_side_hooks.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

using rez_detail::bit;
using rez_detail::table_record;

// A mode other than 1 or 2 returns with error 1220 pending and nothing changed.
void gzsure(i64 mode, i64 unit, Ws w) {
  const i64 trace = rez_detail::trace_unit();
  if (trace > 0) unit_write_line(trace, " GZSURE" + fmt_i(mode, 10));
  if (mode != 1 && mode != 2) {
    st2err(1220, "GZSURE", "ILLEGAL PARAMETER VALUE");
    return;
  }
  if (mode == 1) {
    for (i64 i = 1;; ++i) {
      const i64 sp = table_record(w, rezh::kSpeciesTable, i);
      if (sp == 0) break;
      if (bit(w, sp + speciesw::kStatus, species_bit::kSuspendedByConsole))
        continue;  // suspended by the console: left alone
      // The vacancy is a pseudo-element (bit 1) that stays suspended so that
      // it is no component; its species must stay available to phases.
      bool element_suspended = false;
      const i64 n = w[sp + speciesw::kElementCount];
      for (i64 k = 0; k < n; ++k) {
        const i64 el = w[sp + speciesw::element(k)];
        if (bit(w, el + elementw::kStatus, 2) && !bit(w, el + elementw::kStatus, 1))
          element_suspended = true;
      }
      const std::string name = loadc(24, w.at(sp));
      const bool suspended = bit(w, sp + speciesw::kStatus, species_bit::kSuspended);
      // Acts on a difference between the wanted and the stored state, so the species count moves
      // once per change and a repeated call leaves it alone.
      if (element_suspended && !suspended) {
        setb(species_bit::kSuspended, w.at(sp + speciesw::kStatus));
        setb(species_bit::kSuspendedWithElement, w.at(sp + speciesw::kStatus));
        w[rezh::kSpeciesCount] -= 1;
        if (unit > 0) unit_write_line(unit, " SPECIES " + name + " SUSPENDED");
        java_side_hooks.java_set_species_selection_status(name, kFalse);
      } else if (!element_suspended && suspended) {
        clrb(species_bit::kSuspended, w.at(sp + speciesw::kStatus));
        clrb(species_bit::kSuspendedWithElement, w.at(sp + speciesw::kStatus));
        w[rezh::kSpeciesCount] += 1;
        if (unit > 0) unit_write_line(unit, " SPECIES " + name + " RESTORED");
        java_side_hooks.java_set_species_selection_status(name, kTrue);
      }
    }
  }

  // Phases: the fractions of suspended constituents become 0 and a lone
  // usable constituent gets 1; a sublattice without usable constituents
  // suspends the phase.
  for (i64 j = 1;; ++j) {
    const i64 ph = table_record(w, rezh::kPhaseTable, j);
    if (ph == 0) break;
    const i64 sub = w[ph + phw::kSublattices];
    // A phase without a sublattice record gets n = 0, skips the loop below and counts as usable.
    const i64 n = sub > 0 ? w[sub] : 0;
    const i64 sets = w[ph + phw::kSets];
    bool usable = true;
    for (i64 s = 1; s <= n; ++s) {
      i64 active = 0;
      i64 last_active = 0;
      for (const i64 c : chain(w, w[sub + sublw::first_constituent(s)])) {
        if (bit(w, w[c + conw::kSpecies] + speciesw::kStatus, 2)) {
          for (i64 k = 1; k <= sets; ++k) storr(c + conw::fraction(k), w, 0.0);
        } else {
          ++active;
          last_active = c;
        }
      }
      // With two or more usable constituents the stored fractions of those stay as they are.
      if (active == 1) {
        for (i64 k = 1; k <= sets; ++k) storr(last_active + conw::fraction(k), w, 1.0);
      }
      if (active == 0) usable = false;
    }
    const std::string name = loadc(24, w.at(ph));
    const i64 word = ph + phw::kBits;
    if (usable) {
      // The message is decided from the bits as they were before glphri runs. The hook tests bit 2
      // again afterwards, so a phase that still has it is not reported as selected.
      if (unit > 0 && bit(w, word, 2) && !bit(w, word, 3)) {
        unit_write_line(unit, " PHASE   " + name + " RESTORED");
      }
      glphri(ph, w);
      if (!bit(w, word, 2)) java_side_hooks.java_set_phase_selection_status(name, kTrue);
    } else {
      if (unit > 0 && !bit(w, word, 2)) unit_write_line(unit, " PHASE   " + name + " SUSPENDED");
      glphsi(ph, w);
      java_side_hooks.java_set_phase_selection_status(name, kFalse);
    }
  }
  // Errors met during the two passes end here and do not reach the caller.
  reserr();
}

}  // namespace vn
