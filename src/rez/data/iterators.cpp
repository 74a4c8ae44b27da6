/*
 * Steps an index through the element, species and phase tables or a phase's composition sets, and
 * converts a phase's constituent data for its caller. The "first" calls set a start one below the
 * first index and then take the same step as the "next" calls, so the caller's index is the only
 * loop state. Constituent lists are flat, one sublattice after another.
 */
#include "rez/data/iterators.hpp"

#include "rez/data/elements.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_internal.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/species.hpp"
#include "support/error_state.hpp"

namespace vn {

Gs45ifBlock gs45if;

namespace {

using rez_detail::bit;
using rez_detail::table_record;

// The walk shared by the element, species and phase iterators: the next
// index after `index` whose record is not suspended, or the end marker at
// the end of the table (or at an empty slot).
void walk(i64& index, i64 hw, i64 status_word, Ws w) {
  for (;;) {
    ++index;
    const i64 rec = table_record(w, hw, index);
    // An empty slot ends the walk, while a suspended record is only stepped over.
    if (rec == 0) {
      index = kMissingInt;
      return;
    }
    if (!bit(w, rec + status_word, 2)) return;
  }
}

void walk_sets(i64& set, i64 phase, Ws w) {
  ++set;
  // The tests below run left to right, so the phase's words are read only when rec is not 0.
  const i64 rec = table_record(w, rezh::kPhaseTable, phase);
  // A suspended phase has no sets to visit.
  if (rec == 0 || bit(w, rec + phw::kBits, 2) || set > w[rec + phw::kSets]) set = kMissingInt;
}

}  // namespace

void ffel(i64& index, Ws w) {
  // Walk adds 1 before it looks, so -2 makes the electron at -1 the first candidate.
  index = -2;
  walk(index, rezh::kElementTable, elementw::kStatus, w);
}
void fnel(i64& index, Ws w) { walk(index, rezh::kElementTable, elementw::kStatus, w); }
void ffsp(i64& index, Ws w) {
  index = 0;
  walk(index, rezh::kSpeciesTable, speciesw::kStatus, w);
}
void fnsp(i64& index, Ws w) { walk(index, rezh::kSpeciesTable, speciesw::kStatus, w); }
void ffph(i64& index, Ws w) {
  index = 0;
  walk(index, rezh::kPhaseTable, phw::kBits, w);
}
void fnph(i64& index, Ws w) { walk(index, rezh::kPhaseTable, phw::kBits, w); }
void ffcs(i64& set, i64 phase, Ws w) {
  set = 0;
  walk_sets(set, phase, w);
}
void fncs(i64& set, i64 phase, Ws w) { walk_sets(set, phase, w); }

void gsrstb(Ws w) {
  const i64 n = w[rezh::kPhaseCount];
  for (i64 j = 1; j <= n; ++j) {
    i64 rec = 0;
    ixind(j, rezh::kPhaseTable, rec, w);
    if (rec < 1) return;
  }
}

void getkip(i64 phase, i64& set, i64& nsub, i64* counts, i64* species, double* fractions,
            double* sites, double& atoms, Ws w) {
  double sums[3] = {0.0, 0.0, 0.0};
  i64 n = 0;
  gsphs(phase, set, n, counts, species, fractions, sites, sums, w);
  // On failure nsub and atoms keep their old values, but set and the arrays were passed to gsphs
  // directly.
  if (error_pending()) return;
  nsub = n;
  atoms = sums[0];
  const i64 k = gs45if.species;
  i64 listed = 0;
  for (i64 l = 0; l < n; ++l) listed += counts[l];
  // With k = 3 the list 2, 3, 5 becomes 2, 0, 4.
  for (i64 i = 0; i < listed; ++i) {
    if (species[i] == k) {
      species[i] = 0;
    } else if (species[i] > k) {
      species[i] -= 1;
    }
  }
}

void convyx(i64 sublattices, const i64* constituents, const i64* indices, const double* sites,
            const double* fractions, double norm, double* x) {
  // i is not reset between sublattices: with counts 2 and 1, the second sublattice reads entry 2.
  i64 i = 0;
  for (i64 j = 0; j < sublattices; ++j) {
    for (i64 c = 0; c < constituents[j]; ++c, ++i) {
      const i64 v = indices[i];
      // Adds to x, so the caller sets its starting values; norm must not be 0. Sites 2, fraction
      // 0.25 and norm 4 add 0.125.
      if (v != 0) x[v - 1] += sites[j] * fractions[i] / norm;
    }
  }
}

}  // namespace vn
