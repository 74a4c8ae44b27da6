/*
 * Keeps component status and condition status consistent in both directions. When a condition is
 * set, its code gives a kind, the kind gives a component or up to two species, each species gives
 * its components, and those with status 0 are entered. When a component is suspended, the same
 * resolution runs over the terms of the current equilibrium's conditions, and a match writes
 * status 0 into the condition record, which stays in its chain. Species and phase lookups may
 * leave an error pending, so the callers test for it between steps.
 */
#include "zuvo/equilibrium/condition_suspension.hpp"

#include <array>

#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/species_table.hpp"
#include "zuvo/equilibrium/state_variable_table.hpp"
#include "zuvo/equilibrium/statuses.hpp"

namespace vn {

namespace {

// Index kind of a state-variable code; -1 when the code is not in the
// name table.
i64 kind_of(i64 code) {
  // Slot 0 means not found. The -1 given for it matches no kind tested below, so an unknown code
  // names no component and is never cleared.
  const i64 slot = state_variable_slot(code);
  return slot == 0 ? -1 : qvari2.kind(slot);
}

// The components of a species' stoichiometry.
std::array<i64, kMaxSpeciesEntries> components_of(i64 species, i64& n) {
  // Only the first n entries count. The factors, atom count and charge come with the same call and
  // are dropped.
  std::array<i64, kMaxSpeciesEntries> components{};
  std::array<double, kMaxSpeciesEntries> factors{};
  double atoms = 0.0;
  double charge = 0.0;
  qgssps(species, n, components.data(), factors.data(), atoms, charge);
  return components;
}

// The species at a constituent position (counted over all sublattices) of
// a phase's composition set; 0 when the phase or the position is not one
// (a wildcard, or past the constituents).
i64 species_at(i64 phase, i64 set, i64 position, Ws g) {
  if (phase < 1 || set < 1 || position < 1) return 0;
  PhaseStructure s;
  if (!load_phase_structure(phase, set, false, s, g)) return 0;
  // Positions run from 1 and the vector from 0, so position 3 reads species[2].
  if (position > static_cast<i64>(s.species.size())) return 0;
  return s.species[static_cast<std::size_t>(position - 1)];
}

// The species that a term's index words name, by the kind of its code
// (none for kinds without a species or a constituent); at most two.
struct NamedSpecies {
  std::array<i64, 2> species{};
  i64 count = 0;
};
NamedSpecies species_named(i64 kind, const i64* indices, Ws g) {
  NamedSpecies named;
  const auto add = [&](i64 s) {
    // Drops the 0 that species_at gives for a wildcard. For kind 7 with a wildcard first and
    // species 12 second, count is 1 and species[0] is 12.
    if (s > 0) named.species[static_cast<std::size_t>(named.count++)] = s;
  };
  switch (kind) {
    case 4: add(indices[3]); break;
    case 5: add(indices[0]); break;
    case 6: add(species_at(indices[0], indices[1], indices[2], g)); break;
    // Two constituents of the same phase and set: their positions are in the third and fourth
    // index words.
    case 7:
      add(species_at(indices[0], indices[1], indices[2], g));
      add(species_at(indices[0], indices[1], indices[3], g));
      break;
    default: break;
  }
  return named;
}

void enter_component(i64 component, Ws zw, Ws w) {
  if (component < 1) return;
  i64 status = 1;
  qelstg(component, status, zw, w);
  if (error_pending()) return;
  // Only status 0 is changed; a component with any other status keeps it.
  if (status == 0) qelsts(component, 1, zw, w);
}

}  // namespace

void enter_suspended_constituents_of_species(i64 species, Ws zw, Ws w) {
  i64 n = 0;
  const auto components = components_of(species, n);
  for (i64 k = 0; k < n && !error_pending(); ++k) {
    enter_component(components[static_cast<std::size_t>(k)], zw, w);
  }
}

void unsuspend_component_in_condition(i64 code, const i64* indices, Ws zw, Ws w) {
  const i64 kind = kind_of(code);
  // Kind 2 holds the component in the first index word, kind 3 in the third, where the phase and
  // set come first.
  if (kind == 2) {
    enter_component(indices[0], zw, w);
    return;
  }
  if (kind == 3) {
    enter_component(indices[2], zw, w);
    return;
  }
  const NamedSpecies named = species_named(kind, indices, w);
  for (i64 k = 0; k < named.count && !error_pending(); ++k) {
    enter_suspended_constituents_of_species(named.species[static_cast<std::size_t>(k)], zw, w);
  }
}

void clear_condition_with_suspended_species(i64 species, i64 component, i64 condition, Ws zw) {
  i64 n = 0;
  const auto components = components_of(species, n);
  for (i64 k = 0; k < n; ++k) {
    if (components[static_cast<std::size_t>(k)] == component) {
      zw[condition + cnw::kStatus] = 0;
      return;
    }
  }
}

void clear_suspended_component_conditions(i64 component, Ws zw, Ws w) {
  const i64 eq = zw[r3h::kCurrent];
  if (eq == 0) return;
  for (const i64 c : chain(zw, zw[eq + eqw::kConditions])) {
    const i64 kind = kind_of(zw[c + cnw::kCode]);
    for (const i64 term : chain(zw, zw[c + cnw::kTerms])) {
      // Once a term has made the condition inactive, its other terms need no lookup. This also
      // skips conditions that were inactive from the start.
      if (zw[c + cnw::kStatus] == 0) break;
      const i64* indices = zw.at(term + cnw::kTermIndices);
      if ((kind == 2 && indices[0] == component) || (kind == 3 && indices[2] == component)) {
        zw[c + cnw::kStatus] = 0;
        break;
      }
      const NamedSpecies named = species_named(kind, indices, w);
      if (error_pending()) return;
      for (i64 k = 0; k < named.count; ++k) {
        clear_condition_with_suspended_species(named.species[static_cast<std::size_t>(k)],
                                               component, c, zw);
      }
    }
  }
}

void clear_all_component_conditions(Ws zw) {
  const i64 eq = zw[r3h::kCurrent];
  if (eq == 0) return;
  for (const i64 c : chain(zw, zw[eq + eqw::kConditions])) {
    const i64 kind = kind_of(zw[c + cnw::kCode]);
    // The lower bound also keeps out the -1 of unknown codes.
    if (zw[c + cnw::kStatus] != 0 && kind >= 2 && kind <= 7) zw[c + cnw::kStatus] = 0;
  }
}

void get_zuvo_codes_for_local_use(i64* kinds, i64* codes) {
  for (i64 slot = 1; slot <= kStateVariableSlots; ++slot) {
    kinds[slot - 1] = qvari2.kind(slot);
    codes[slot - 1] = qvari2.code(slot);
  }
}

i64 kbqph(i64 phase, i64 set, Ws zw) {
  i64 loc = 0;
  qffind(loc, phase, set, zw);
  return loc == 0 ? kMissingInt : zw[loc + zpw::kStatus];
}

}  // namespace vn
