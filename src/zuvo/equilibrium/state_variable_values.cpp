/*
 * Turns a state variable, given by name or by numeric code, into its value for the current
 * equilibrium. A name is parsed to a code and indices, and qvacal then splits the code into a
 * family (which quantity) and a digit (system or phase, and which normalisation). System values
 * are sums over the phases of amount times the phase value from qvapha, and qvnorm supplies the
 * divisor. Reference values travel through the shared qrval block, which qrecms must fill before
 * qrepha reads it. Phase structures may be remembered in a shared memory while one is open, and
 * must be forgotten when a constitution changes. Errors are signalled through a pending state that
 * is tested after the calls that can raise it.
 */
#include "zuvo/equilibrium/kinetic_variables.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "rez/gibbs/getter_entries.hpp"
#include "rez/data/setter_entries.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "support/record_chain.hpp"
#include "zuvo/equilibrium/outside_services.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/component_names.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/iteration_phase_data.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/species_table.hpp"
#include "zuvo/equilibrium/state_variable_derivatives.hpp"
#include "zuvo/equilibrium/state_variables.hpp"
#include "zuvo/equilibrium/statuses.hpp"

namespace vn {

// Reference value of each component for one family at a time, indexed from 1 by component number.
// The nested evaluations in qvatot, qvnorm and qvapha ask for no reference, so they do not refill
// it while a referenced value is being formed.
QrvalBlock qrval;

namespace {

// Result given for a reciprocal or quotient whose divisor is zero, such as the resistivity of a
// phase with zero conductivity.
constexpr double kHuge = 1.0e20;
// Its reciprocal, 1e36, is the ceiling put on activities that would otherwise grow without bound.
constexpr double kTiny = 1.0e-36;

// Families of the parsed codes.
constexpr i64 kMolesFamily = 10;
constexpr i64 kMassFamily = 11;
constexpr i64 kVolumeFamily = 2;
// These three families concern one named phase even when the digit asks for a system
// normalisation, so qvatot picks out that phase instead of summing over all of them.
constexpr i64 kPhaseMolesFamily = 14;
constexpr i64 kPhaseMassFamily = 15;
constexpr i64 kPhaseVolumeFamily = 16;
// Family 16 with digit 4: the volume of one phase divided by the volume of the system. qvatot uses
// it as weight for transport properties.
constexpr i64 kVolumeFractionCode = 164;
// Family 15 with digit 8: the mass of a phase divided by its volume, both per formula unit.
constexpr i64 kDensityCode = 158;
constexpr i64 kDrivingForceCode = 76;

// D1G/D2G qualification: REZ phase status bits and record words.
constexpr i64 kTurboBit = 18;
constexpr i64 kTurboBlockBit1 = 19;
constexpr i64 kTurboBlockBit2 = 20;
constexpr i64 kTurboAllowBit = 23;

double current_t(Ws g) {
  double tp[2] = {0.0, 0.0};
  gettp(tp, g);
  return tp[0];
}
double current_p(Ws g) {
  double tp[2] = {0.0, 0.0};
  gettp(tp, g);
  return tp[1];
}

i64 phase_record(const i64* indices, Ws w) {
  // A result of 0 means that the phase set has no record. Callers test for it and then add
  // nothing, rather than raise an error.
  i64 loc = 0;
  qffind(loc, indices[0], indices[1], w);
  return loc;
}

// Sum over sublattices and constituents of a * y * (sum over the
// constituent's components of nu * weight(component)).
template <typename Weight>
double structure_sum(const PhaseStructure& s, Weight weight) {
  double total = 0.0;
  // k runs on through all sublattices, because species and fractions are flat lists. With 1 and 3
  // sites, and component A at fractions 0.2 and 0.4, a weight of 1 for A gives 1 * 0.2 + 3 * 0.4 =
  // 1.4.
  std::size_t k = 0;
  for (i64 l = 0; l < s.nsub; ++l) {
    const double a = s.sites[static_cast<std::size_t>(l)];
    for (i64 c = 0; c < s.counts[static_cast<std::size_t>(l)]; ++c, ++k) {
      const SpeciesEntries f = species_entries(s.species[k]);
      double inner = 0.0;
      for (i64 e = 0; e < f.n; ++e) inner += f.factors[e] * weight(f.elements[e]);
      total += a * s.fractions[k] * inner;
    }
  }
  return total;
}

// The structure of the set's record loc (looked up when negative).
bool load_kept_structure(i64 phase, i64 set, i64 loc, PhaseStructure& s, Ws w, Ws g) {
  // A negative loc means not looked up yet, 0 means that there is no record. The latter returns
  // false without setting an error, so callers that must know the difference test the pending
  // error.
  if (loc < 0) qffind(loc, phase, set, w);
  if (loc == 0) return false;
  qgetkp(loc, s, w, g);
  return !error_pending();
}

// The structures read while a PhaseStructureMemory is open: the first
// `used` entries are valid. Entries past them keep their storage for reuse.
// The amounts qpmass summed from an entry's structure are kept with it: the
// sum reads only that structure and the components' masses, neither of
// which changes while the memory is open.
struct KeptAmount {
  i64 mode = 0;
  // Component number, or -1 for the total over all components. Together with mode (0 moles, 1
  // mass) it forms the key of the amount.
  i64 component = 0;
  double value = 0.0;
};
// A structure a held load read is pointed to, not copied: held loads are
// neither replaced nor forgotten while the memory is open (the one place
// that forgets them forgets the kept structures with them).
struct KeptStructure {
  i64 phase = 0;
  i64 set = 0;
  const PhaseStructure* held = nullptr;
  PhaseStructure s;
  std::vector<KeptAmount> amounts;
  const PhaseStructure& structure() const { return held != nullptr ? *held : s; }
};
struct StructureMemory {
  // Counts the open memories, so that they can be nested; structures are remembered only while it
  // is above zero.
  int open = 0;
  std::size_t used = 0;
  std::vector<KeptStructure> kept;
};
StructureMemory structure_memory;

// Resetting the count is enough: the entries keep their vectors for reuse but are no longer
// searched.
void forget_structures() { structure_memory.used = 0; }

// The structure of the phase set as qgetkp gives it for the phase record,
// from memory when one is open (then *amounts, when asked for, points to the
// amounts kept with it); nullptr when the set has no record or the
// structure cannot be read (then the error is set).
const PhaseStructure* kept_structure(i64 phase, i64 set, Ws w, Ws g,
                                     std::vector<KeptAmount>** amounts = nullptr) {
  // The pointer returned is meant for immediate use. Growing the list can move its entries, and
  // with no memory open the next load overwrites the one static structure.
  StructureMemory& m = structure_memory;
  for (std::size_t k = 0; m.open != 0 && k < m.used; ++k) {
    if (m.kept[k].phase == phase && m.kept[k].set == set) {
      if (amounts != nullptr) *amounts = &m.kept[k].amounts;
      return &m.kept[k].structure();
    }
  }
  // A held load of the record read this structure, and nothing has changed
  // it since.
  i64 loc = -1;
  const PhaseStructure* held = nullptr;
  if (iteration::phase_values_held()) {
    qffind(loc, phase, set, w);
    if (loc == 0) return nullptr;
    held = iteration::held_structure(loc);
  }
  // With no memory open *amounts is left as the caller set it, which is how qpmass learns that
  // there is nowhere to keep its sum.
  if (m.open == 0) {
    if (held != nullptr) return held;
    static PhaseStructure single;  // storage kept between calls
    return load_kept_structure(phase, set, loc, single, w, g) ? &single : nullptr;
  }
  if (m.used == m.kept.size()) m.kept.emplace_back();
  KeptStructure& entry = m.kept[m.used];
  // Set on every use, since a reused entry could still point to the held load of an earlier phase.
  entry.held = held;
  if (held == nullptr && !load_kept_structure(phase, set, loc, entry.s, w, g)) {
    return nullptr;
  }
  entry.phase = phase;
  entry.set = set;
  // The entry may have served another phase before; its old sums would otherwise be returned for
  // this one.
  entry.amounts.clear();
  // Counted only now, so an entry whose load failed is never found by the search and is used again
  // by the next call.
  ++m.used;
  if (amounts != nullptr) *amounts = &entry.amounts;
  return &entry.structure();
}

void property(i64 phase, i64 set, std::string_view name, double& value, Ws g) {
  value = 0.0;
  get_property_value(phase, set, name, value, g);
}

// Saved constitution of a phase, restored on every path.
struct SavedConstitution {
  i64 phase;
  i64 set;
  std::vector<double> y;
  Ws g;
  ~SavedConstitution() {
    // The phase has been evaluated at other fractions in the meantime, so remembered structures
    // and loads are dropped before the old fractions go back.
    forget_structures();
    iteration::forget_phase_loads();
    const i64 code = fel1.code;
    i64 s = set;
    if (!y.empty()) {
      if (code != 0) {
        // Keep the first error; the restore must happen regardless.
        const Fel1Block kept = fel1;
        // gspyf is called with the error state cleared, and the kept error is put back afterwards.
        // An error raised by the restore itself is overwritten by the first one.
        reserr();
        gspyf(phase, s, y.data(), g);
        fel1 = kept;
      } else {
        // Nothing was pending here, so an error from the restore stays set for the caller.
        gspyf(phase, s, y.data(), g);
      }
    }
  }
};

// The end members of a structure, last sublattice fastest: calls f with the
// constituent position chosen in each sublattice (global indices).
template <typename F>
void for_each_end_member(const PhaseStructure& s, F f) {
  // Position of the first constituent of each sublattice in the flat list. Counts of 2 and 3 give
  // first = {0, 2}, and the picks run (0,2), (0,3), (0,4), (1,2), (1,3), (1,4).
  std::vector<i64> first(static_cast<std::size_t>(s.nsub), 0);
  i64 k = 0;
  for (i64 l = 0; l < s.nsub; ++l) {
    first[static_cast<std::size_t>(l)] = k;
    k += s.counts[static_cast<std::size_t>(l)];
  }
  for (i64 l = 0; l < s.nsub; ++l) {
    // A sublattice without constituents allows no end member. Going on would pick a constituent
    // that belongs to the next sublattice or lies past the end.
    if (s.counts[static_cast<std::size_t>(l)] == 0) return;
  }
  std::vector<i64> pick(first);
  while (true) {
    // A false result stops the walk early; the callers use it when an evaluation has failed.
    if (!f(pick)) return;
    i64 l = s.nsub - 1;
    while (l >= 0) {
      auto& p = pick[static_cast<std::size_t>(l)];
      ++p;
      // Works like an odometer: a sublattice that still has constituents left ends the step, an
      // exhausted one goes back to its first and carries to the sublattice before it.
      if (p < first[static_cast<std::size_t>(l)] + s.counts[static_cast<std::size_t>(l)]) break;
      p = first[static_cast<std::size_t>(l)];
      --l;
    }
    if (l < 0) return;
  }
}

// G of the end member picked (fractions 1 on the picks, 0 elsewhere).
bool end_member_g(const PhaseStructure& s, i64 phase, i64 set, const std::vector<i64>& pick,
                  double& gval, Ws g) {
  // This overwrites the constitution of the phase, so a caller must have a SavedConstitution in
  // place before the first call.
  std::vector<double> y(s.fractions.size(), 0.0);
  for (const i64 p : pick) y[static_cast<std::size_t>(p)] = 1.0;
  i64 st = set;
  gspyf(phase, st, y.data(), g);
  if (error_pending()) return false;
  gmc(phase, set, gval, g);
  return !error_pending();
}

i64 sublattice_of(const PhaseStructure& s, i64 position) {
  // Positions and results count from 1. With counts 2 and 3, position 2 gives sublattice 1,
  // position 3 gives 2, and position 6 lies past the end and gives 0.
  i64 cum = 0;
  for (i64 l = 0; l < s.nsub; ++l) {
    cum += s.counts[static_cast<std::size_t>(l)];
    if (position <= cum) return l + 1;
  }
  return 0;
}

bool qualifies_for_derivatives(i64 phase, Ws g) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, g);
  if (error_pending() || rec == 0) return false;
  const i64* bits = g.at(rec + phw::kBits);
  // The order of the tests matters: this bit accepts the phase whatever the other bits and the
  // excess model say, and the blocking bits are looked at only without it.
  if (testb(kTurboBit, bits)) return true;
  if (testb(kTurboBlockBit1, bits) || testb(kTurboBlockBit2, bits)) return false;
  if (!testb(kTurboAllowBit, bits) && g[rec + phw::kIndependent] == 0) return false;
  const i64 model = g[rec + phw::kExcessModel];
  return model == 1 || model == 3 || model == 4 || model == 9;
}

// D1G (230) and D2G (231) of the phase in indices 1-2 with the constituents
// at the positions in indices 3 and 4.
void fraction_derivative(i64 code, const i64* indices, double& value, Ws g) {
  const i64 phase = indices[0];
  const i64 set = indices[1];
  if (!qualifies_for_derivatives(phase, g)) {
    // An error already raised by the record look-up is kept; the message is only for phases that
    // were read but do not qualify.
    if (!error_pending()) st2err(1333, "QVACAL", "NO TURBO FOR THIS PHASE");
    return;
  }
  PhaseStructure s;
  if (!load_phase_structure(phase, set, false, s, g)) return;
  // Writes the sublattice and species number of a position as two neighbouring entries. With
  // counts 2 and 3, position 4 gives sublattice 2 and species[3]. A position outside the list
  // gives species 0.
  auto pair = [&](i64 position, i64* out) {
    out[0] = sublattice_of(s, position);
    out[1] = position >= 1 && position <= static_cast<i64>(s.species.size())
                 ? s.species[static_cast<std::size_t>(position - 1)]
                 : 0;
  };
  i64 icon[4] = {};
  pair(indices[2], icon);
  if (code == 230) {
    dgmc(phase, set, icon, value, g);
    return;
  }
  // The second pair goes behind the first, in entries 2 and 3, and is needed only for the
  // derivative by two fractions.
  pair(indices[3], icon + 2);
  d2gmc(phase, set, icon, value, g);
}

}  // namespace

void qgval(std::string_view name, double& value, Ws w, Ws g) {
  i64 pos = 1;
  i64 code = 0;
  i64 no_index = 0;
  i64 indices[4] = {};
  // The parser ends a name at a delimiter: a bare name gets one.
  const std::string text = std::string(name) + " ";
  qvfind(text, pos, code, no_index, indices, w, g);
  if (error_pending()) return;
  qvacal(0, code, indices, value, w, g);
}

void qvacal(i64 mode, i64 code, const i64* indices, double& value, Ws w, Ws g) {
  // Tested before the code is split, since these large negative codes have no family and digit.
  if (code < -9999) {
    // Mobilities, diffusivities and the like come from the diffusion data.
    kinetic_variable_value(code, indices, value, w, g);
    return;
  }
  // These codes have their own formulas. The three system properties are reciprocals or quotients
  // of system sums, so they cannot be formed as one sum over phases with one divisor.
  switch (code) {
    case 171: qsccal(indices, value, w, g); return;
    case 172: qscg0(indices, value, w, g); return;
    case 173: qcd2g0(indices, value, w, g); return;
    case 241:
    case 251:
    case 271: calculate_derived_electric_and_thermal_system_properties(code, value, w, g); return;
    case 230:
    case 231: fraction_derivative(code, indices, value, g); return;
    default: break;
  }
  const bool reference = code < 0 || mode == -1;
  const i64 c = std::abs(code);
  // Here and at the missing records below, value is left as it was. A caller that needs a defined
  // result sets it first, as qcncal does with 0.
  if (iqpreq(w) == 0) return;
  if (c == 1 || c == 2) {
    i64 loc = 0;
    qpfind(loc, c, 0, w);
    if (loc != 0) value = loadr(loc + ptw::kValue, w);
    return;
  }
  // Codes 7 to 9 concern a component, codes 3 to 5 a species in a phase. Both groups first form l,
  // a chemical potential divided by RT, and then return l itself, its exponential or l * RT.
  if (c >= 3 && c <= 9) {
    const double rt = gzrt(g);
    double l = 0.0;
    if (c >= 7) {
      i64 loc = 0;
      qpfind(loc, 7, indices[0], w);
      if (loc == 0) return;
      l = loadr(loc + ptw::kValue, w);
      if (reference) {
        double ref = 0.0;
        qrecm(3, 0, indices[0], ref, w, g);
        if (error_pending()) return;
        l -= ref / rt;
      }
      if (c == 7) value = l;
      // The limits keep exp from overflowing: l = 90 gives 1e36 and l = -2000 gives 0.
      if (c == 8) value = l > 80.0 ? 1.0 / kTiny : l < -1000.0 ? 0.0 : std::exp(l);
      if (c == 9) value = l * rt;
      return;
    }
    const SpeciesEntries f = species_entries(indices[0]);
    for (i64 e = 0; e < f.n; ++e) {
      if (f.elements[e] <= 0) continue;
      i64 loc = 0;
      qpfind(loc, 7, f.elements[e], w);
      if (loc == 0) return;
      // The potential of a species is put together from its components: for A2B it is 2 * mu(A) +
      // mu(B), still divided by RT.
      l += f.factors[e] * loadr(loc + ptw::kValue, w);
    }
    double gsp = 0.0;
    qresp(0, indices, gsp, w, g);
    if (error_pending()) return;
    // Subtracting the Gibbs energy of the species in the phase, qresp at order 0, makes the
    // activity relative to that phase.
    l -= gsp / rt;
    if (c == 3) value = l;
    // ln(1e36) is about 82.9; above that the ceiling is returned instead of the exponential.
    if (c == 4) value = l > std::log(1.0 / kTiny) ? 1.0 / kTiny : std::exp(l);
    if (c == 5) value = l * rt;
    return;
  }
  // Code 36 splits into family 3 and digit 6. Code 10 is set apart as family 0, because 10 / 10
  // would give family 1, which belongs to the entropies.
  const i64 family = c == 10 ? 0 : c / 10;
  const i64 digit = c == 10 ? 5 : c % 10;
  if (reference) {
    // Must come before qvatot or qvapha, whose reference part is summed from the values stored
    // here.
    qrecms(family, 0, w, g);
    if (error_pending()) return;
  }
  double factor = 1.0;
  if (!unnormalised_digit(digit)) qvnorm(digit, indices, factor, w, g);
  if (error_pending()) return;
  // The absolute value leaves the sign of the driving force unchanged by the division.
  if (c == kDrivingForceCode) factor = std::fabs(factor);
  double raw = 0.0;
  // Digits up to 4 concern the system, higher ones a single phase. Code 32 is G of the system per
  // mole of components, code 36 the same quantity for one phase.
  if (digit <= 4) {
    qvatot(reference, family, indices, raw, w, g);
  } else {
    qvapha(reference, family, indices, raw, w, g);
  }
  if (error_pending()) return;
  // Phase values are per formula unit, so the total for a phase is the product with its amount,
  // where the other digits divide.
  if (digit == 9) {
    value = raw * factor;
  } else {
    // A zero divisor is replaced by 1, which returns the raw value instead of an infinity or a
    // NaN.
    value = raw / (factor == 0.0 ? 1.0 : factor);
  }
}

void qcncal(double& value, i64 condition, Ws w, Ws g) {
  value = 0.0;
  for (const i64 t : chain(w, w[condition + cnw::kTerms])) {
    const i64 indices[4] = {w[t + cnw::kTermIndices], w[t + cnw::kTermIndices + 1],
                            w[t + cnw::kTermIndices + 2], w[t + cnw::kTermIndices + 3]};
    // Reset for each term, since qvacal can return without writing a value.
    double v = 0.0;
    qvacal(0, w[condition + cnw::kCode], indices, v, w, g);
    if (error_pending()) return;
    value += loadr(t + cnw::kTermFactor, w) * v;
  }
  // Reached only when all terms succeeded. After an error the record keeps its earlier value,
  // while the argument holds a partial sum.
  storr(condition + cnw::kCurrentValue, w, value);
}

void qvatot(bool reference, i64 family, const i64* indices, double& value, Ws w, Ws g) {
  value = 0.0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const bool one_phase = family == kPhaseMolesFamily || family == kPhaseMassFamily ||
                         family == kPhaseVolumeFamily;
  // Conductivities, resistivity and thermal diffusivity are averaged over the phases by volume
  // fraction instead of by amount.
  const bool by_volume = (family >= 24 && family <= 27) || family == 29;
  for (const i64 rec : chain(w, w[eq + eqw::kPhases])) {
    const i64 phase = w[rec + zpw::kPhase];
    const i64 set = w[rec + zpw::kSet];
    if (one_phase) {
      // The status is not tested for a named phase, so its amount is found whatever its status is.
      if (phase != indices[0] || set != indices[1]) continue;
    } else if (w[rec + zpw::kStatus] <= 0) {
      continue;
    }
    double weight = loadr(rec + zpw::kAmount, w);
    if (by_volume) {
      // This replaces the amount read above. It calls back into qvatot, but with family 16, which
      // is not weighted by volume, so the recursion ends there.
      const i64 pi[4] = {phase, set, 0, 0};
      qvacal(0, kVolumeFractionCode, pi, weight, w, g);
      if (error_pending()) return;
    }
    // Evaluating can change the workspace here: a negative weight sets the stored amount to zero,
    // clears a status above 3, and leaves the phase out of the sum.
    if (weight < 0.0) {
      storr(rec + zpw::kAmount, w, 0.0);
      if (w[rec + zpw::kStatus] > 3) w[rec + zpw::kStatus] = 0;
      continue;
    }
    if (weight == 0.0) continue;
    // For the system, indices[0] is the component and moves to the third place, where qvapha
    // expects it. A named phase already used up the first two, and its families take no component.
    const i64 pi[4] = {phase, set, one_phase ? 0 : indices[0], 0};
    double v = 0.0;
    qvapha(reference, family, pi, v, w, g);
    if (error_pending()) return;
    value += weight * v;
  }
}

void qvapha(bool reference, i64 family, const i64* indices, double& value, Ws w, Ws g) {
  const i64 phase = indices[0];
  const i64 set = indices[1];
  value = 0.0;
  double ref = 0.0;
  // Site fractions, family 0, have no reference state.
  if (reference && family != 0) {
    qrepha(family, indices, ref, w, g);
    if (error_pending()) return;
  }
  if ((family >= 19 && family <= 21) || (family >= 24 && family <= 42)) {
    double gval = 0.0;
    // The G value itself is not used. The call comes before the properties are read, and its error
    // ends the evaluation.
    gmc(phase, set, gval, g);
    if (error_pending()) return;
  }
  // Adds the extra contribution stored for the phase set to G, H, A and U. A set without a record
  // or without an addition leaves v unchanged.
  auto addition = [&](double& v) {
    const i64 loc = phase_record(indices, w);
    if (loc == 0 || w[loc + zpw::kAdditionKind] == 0) return;
    double a = 0.0;
    qcphad(loc, a, w, g);
    v += a;
  };
  double v = 0.0;
  switch (family) {
    case 0:
      gspy1f(phase, set, indices[2], indices[3], 0, v, g);
      break;
    case 1: smc(phase, set, v, g); break;
    case 2:
    case 16: vmc(phase, set, v, g); break;
    case 3:
    case 4:
    case 5:
    case 6: {
      double gval = 0.0;
      if (family == 4) {
        hmc(phase, set, v, g);
      } else {
        gmc(phase, set, gval, g);
        v = gval;
        // Families 5 and 6 start from G: A = G - PV, and U = G - PV + TS takes the entropy term on
        // top.
        if (family >= 5) {
          double vol = 0.0;
          vmc(phase, set, vol, g);
          v -= current_p(g) * vol;
        }
        if (family == 6) {
          double s = 0.0;
          smc(phase, set, s, g);
          v += current_t(g) * s;
        }
      }
      if (error_pending()) return;
      addition(v);
      break;
    }
    case 7:
    case 8: {
      const i64 loc = phase_record(indices, w);
      if (loc == 0) return;
      v = loadr(loc + (family == 7 ? zpw::kDrivingForce : zpw::kStability), w);
      break;
    }
    case 10: qpmass(0, indices[2], phase, set, v, w, g); break;
    case 11: qpmass(1, indices[2], phase, set, v, w, g); break;
    // Component -1 asks qpmass for the total over all components.
    case 12:
    case 14: qpmass(0, -1, phase, set, v, w, g); break;
    case 13:
    case 15: qpmass(1, -1, phase, set, v, w, g); break;
    case 19: gzaddp(phase, set, "TC", v, g); break;
    case 20: gzaddp(phase, set, "BM", v, g); break;
    case 21: gzaddp(phase, set, "NT", v, g); break;
    case 24: {
      double thcd = 0.0;
      property(phase, set, "THCD", thcd, g);
      // A zero conductivity becomes 1e20 instead of a division by zero; the diffusivity and the
      // electric conductivity below follow the same rule.
      v = thcd == 0.0 ? kHuge : 1.0 / thcd;
      break;
    }
    case 25: {
      double thcd = 0.0;
      double vol = 0.0;
      double cp = 0.0;
      property(phase, set, "THCD", thcd, g);
      vmc(phase, set, vol, g);
      cpc(phase, set, cp, g);
      v = cp == 0.0 ? kHuge : vol * thcd / cp;
      break;
    }
    case 26: property(phase, set, "THCD", v, g); break;
    case 27: calculate_electric_resistivity_for_phase(v, phase, set, g); break;
    case 28: property(phase, set, "VISC", v, g); break;
    case 29: {
      double elrs = 0.0;
      calculate_electric_resistivity_for_phase(elrs, phase, set, g);
      v = elrs == 0.0 ? kHuge : 1.0 / elrs;
      break;
    }
    case 30:
    case 31: {
      double visc = 0.0;
      property(phase, set, "VISC", visc, g);
      // A zero property leaves v at 0; without this exit the exponential would turn it into a
      // viscosity of 1.
      if (visc == 0.0) break;
      v = std::exp(visc / gzrt(g));
      if (family == 31) {
        double rho = 0.0;
        qvacal(0, kDensityCode, indices, rho, w, g);
        v = rho == 0.0 ? 0.0 : 1000.0 * v / rho;
      }
      break;
    }
    case 32: get_derived_property_value(phase, set, "SURF", v, g); break;
    default:
      if (family >= 33 && family <= 37) {
        // Family 33 reads LNTHETA1 and family 37 LNTHETA5; the next branch maps 38 to THETAF1 and
        // 42 to THETAF5 in the same way.
        property(phase, set, "LNTHETA" + std::to_string(family - 32), v, g);
      } else if (family >= 38 && family <= 42) {
        property(phase, set, "THETAF" + std::to_string(family - 37), v, g);
      }
      break;
  }
  if (error_pending()) return;
  // The reference is taken off once, after the whole quantity including any addition has been
  // formed.
  value = v - ref;
}

void qvnorm(i64 digit, const i64* indices, double& factor, Ws w, Ws g) {
  factor = 1.0;
  if (digit < 1 || digit > 9) {
    st2err(1647, "QVNORM", "Illegal normallizing factor");
    return;
  }
  if (unnormalised_digit(digit)) return;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  // From here the factor is built as a sum, so it starts at 0. A phase without a record keeps 0,
  // which qvacal then treats as 1.
  factor = 0.0;
  if (digit == 2 || digit == 3 || digit == 6 || digit == 7) {
    for (const i64 rec : chain(w, w[eq + eqw::kComponents])) {
      const i64 comp = w[rec + cmw::kElement];
      // Only components with status 1 count towards the total moles or mass.
      if (comp <= 0 || w[rec + cmw::kStatus] != 1) continue;
      double v = 0.0;
      // Digits 2 and 3 add up the component amounts of the whole system; 6 and 7 do so for one
      // formula unit of the phase. The even digit of each pair is moles, the odd one mass.
      if (digit <= 3) {
        const i64 ci[4] = {comp, 0, 0, 0};
        qvatot(false, digit == 2 ? kMolesFamily : kMassFamily, ci, v, w, g);
      } else {
        qpmass(digit == 6 ? 0 : 1, comp, indices[0], indices[1], v, w, g);
      }
      if (error_pending()) return;
      factor += v;
    }
    return;
  }
  if (digit == 4) {
    qvatot(false, kVolumeFamily, indices, factor, w, g);
  } else if (digit == 8) {
    vmc(indices[0], indices[1], factor, g);
  } else {
    // Digit 9, when it gets here, takes the stored amount of the phase, by which qvacal
    // multiplies.
    const i64 loc = phase_record(indices, w);
    if (loc != 0) factor = loadr(loc + zpw::kAmount, w);
  }
}

void qpmass(i64 mode, i64 component, i64 phase, i64 set, double& value, Ws w, Ws g) {
  value = 0.0;
  std::vector<KeptAmount>* amounts = nullptr;
  const PhaseStructure* s = kept_structure(phase, set, w, g, &amounts);
  // A phase set without a record leaves the amount at 0, with no error set.
  if (s == nullptr) return;
  if (amounts != nullptr) {
    for (const KeptAmount& a : *amounts) {
      // An amount already summed from the same remembered structure is returned without going
      // through the constituents again.
      if (a.mode == mode && a.component == component) {
        value = a.value;
        return;
      }
    }
  }
  // The mass of a single wanted component is looked up once here instead of for each constituent
  // that contains it.
  const double own = mode == 1 && component > 0 ? qwcma(component, w, g) : 1.0;
  value = structure_sum(*s, [&](i64 c) {
    if (component > 0) return c == component ? own : 0.0;
    // Entries that are not numbered components count neither in the total moles nor in the total
    // mass.
    if (c <= 0) return 0.0;
    return mode == 1 ? qwcma(c, w, g) : 1.0;
  });
  // A sum whose mass look-up failed is formed again, with its error.
  if (amounts != nullptr && !error_pending()) amounts->push_back({mode, component, value});
}

PhaseStructureMemory::PhaseStructureMemory() {
  // Every opening, a nested one too, starts empty, so structures read earlier are not used again.
  forget_structures();
  ++structure_memory.open;
}

PhaseStructureMemory::~PhaseStructureMemory() {
  --structure_memory.open;
  forget_structures();
}

void qrecm(i64 family, i64 order, i64 component, double& value, Ws w, Ws g) {
  value = 0.0;
  const i64 eq = iqpreq(w);
  // The order selects the value (0), its temperature derivative (1) or its pressure derivative
  // (2).
  if (eq == 0) return;
  const i64 rec = find_in_chain(w, w[eq + eqw::kComponents],
                                [&](i64 c) { return w[c + cmw::kElement] == component; });
  if (rec <= 0) {
    // An inconsistent workspace: reported, never a process end.
    st2err(1602, "QRECM", "FATAL ERROR IN QRECM, NO SUCH ELEMENT");
    return;
  }
  // A component without a reference record contributes 0.
  if (w[rec + cmw::kReferenceRecord] == 0) return;
  double saved[2] = {0.0, 0.0};
  gettp(saved, g);
  double tp[2] = {loadr(rec + cmw::kReferenceT, w), loadr(rec + cmw::kReferenceP, w)};
  // A missing reference temperature or pressure means the current one.
  if (tp[0] == kMissingReal) tp[0] = saved[0];
  if (tp[1] == kMissingReal) tp[1] = saved[1];
  puttp(tp, g);
  double v[6] = {};
  gzcref(w[rec + cmw::kReferencePhase], 0, w[rec + cmw::kReferenceRecord],
         loadr(rec + cmw::kReferenceReal, w), false, v, g);
  // The old temperature and pressure go back before the error test, so a failed evaluation does
  // not leave the reference conditions in force.
  puttp(saved, g);
  if (error_pending()) return;
  const double t = tp[0];
  const double p = tp[1];
  // v: G, dG/dT, dG/dP, d2G/dT2, d2G/dTdP, d2G/dP2.
  const double gg = v[0], gt = v[1], gp = v[2], gtt = v[3], gtp = v[4], gpp = v[5];
  const i64 o = std::clamp<i64>(order, 0, 2);
  // Each quantity follows from G and its derivatives at the reference conditions. For H = G - T *
  // G_T the temperature derivative is -T * G_TT, since the two G_T terms cancel.
  switch (family) {
    case 1: value = o == 0 ? -gt : o == 1 ? -gtt : -gtp; break;
    case 2:
    case 16: value = o == 0 ? gp : o == 1 ? gtp : gpp; break;
    case 3: value = o == 0 ? gg : o == 1 ? gt : gp; break;
    case 4: value = o == 0 ? gg - t * gt : o == 1 ? -t * gtt : gp - t * gtp; break;
    case 5: value = o == 0 ? gg - p * gp : o == 1 ? gt - p * gtp : -p * gpp; break;
    case 6:
      value = o == 0 ? gg - p * gp - t * gt : o == 1 ? -p * gtp - t * gtt : -p * gpp - t * gtp;
      break;
    // Families such as amounts and masses have no reference value.
    default: value = 0.0; break;
  }
}

void qrecms(i64 family, i64 order, Ws w, Ws g) {
  // Cleared first, so components skipped below read as 0 and nothing remains from the family
  // handled before.
  for (i64 k = 1; k <= QrvalBlock::size(); ++k) qrval[k] = 0.0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 rec : chain(w, w[eq + eqw::kComponents])) {
    const i64 comp = w[rec + cmw::kElement];
    if (comp <= 0 || w[rec + cmw::kStatus] <= 0 || w[rec + cmw::kReferencePhase] <= 0) continue;
    if (comp > QrvalBlock::size()) continue;
    double v = 0.0;
    qrecm(family, order, comp, v, w, g);
    if (error_pending()) return;
    qrval[comp] = v;
  }
}

void qrepha(i64 /*family*/, const i64* indices, double& value, Ws w, Ws g) {
  value = 0.0;
  // The family is not needed: qrval already holds the values of the family last given to qrecms,
  // which must therefore be the one being evaluated.
  const PhaseStructure* s = kept_structure(indices[0], indices[1], w, g);
  if (s == nullptr) return;
  value = structure_sum(*s, [](i64 c) {
    // The bounds must match those used when qrval was filled; other component numbers add nothing.
    return c > 0 && c <= QrvalBlock::size() ? qrval[c] : 0.0;
  });
}

void qresp(i64 order, const i64* indices, double& value, Ws /*w*/, Ws g) {
  double v[6] = {};
  // The indices hold the species first and the phase second, while the call takes the phase first.
  g7pc(indices[1], indices[0], v, g);
  if (error_pending()) return;
  // Of the six values only G and its temperature and pressure derivatives can be asked for; other
  // orders are clamped to these.
  value = v[std::clamp<i64>(order, 0, 2)];
}

void qsccal(const i64* indices, double& value, Ws w, Ws g) {
  value = 0.0;
  PhaseStructure s;
  if (!load_phase_structure(indices[0], indices[1], false, s, g)) return;
  const double ymin = loadr(r3h::kSmallestFraction, w);
  double sum = 0.0;
  std::size_t k = 0;
  for (i64 l = 0; l < s.nsub; ++l) {
    double inner = 0.0;
    for (i64 c = 0; c < s.counts[static_cast<std::size_t>(l)]; ++c, ++k) {
      // The floor keeps the logarithm finite for a fraction of 0.
      const double y = std::max(s.fractions[k], ymin);
      inner += y * std::log(y);
    }
    sum += s.sites[static_cast<std::size_t>(l)] * inner;
  }
  // RT divided by T gives the gas constant R. One sublattice with one site and fractions 0.5 and
  // 0.5 gives R * ln 0.5, about -0.693 R.
  value = gzrt(g) * sum / current_t(g);
}

void qscg0(const i64* indices, double& value, Ws /*w*/, Ws g) {
  value = 0.0;
  const i64 phase = indices[0];
  const i64 set = indices[1];
  PhaseStructure s;
  if (!load_phase_structure(phase, set, false, s, g)) return;
  // Must be created before the first end member is evaluated; its destructor puts the original
  // fractions back on success and on error.
  SavedConstitution saved{phase, set, s.fractions, g};
  double total = 0.0;
  for_each_end_member(s, [&](const std::vector<i64>& pick) {
    double weight = 1.0;
    // The weight is the product of the original fractions of the picks. Picks at 0.3 and 0.5 count
    // with 0.15, and the weights add up to 1 when the fractions of each sublattice do.
    for (const i64 p : pick) weight *= s.fractions[static_cast<std::size_t>(p)];
    double gval = 0.0;
    if (!end_member_g(s, phase, set, pick, gval, g)) return false;
    total += weight * gval;
    return true;
  });
  if (!error_pending()) value = total;
}

void qcd2g0(const i64* indices, double& value, Ws /*w*/, Ws g) {
  value = 0.0;
  const i64 phase = indices[0];
  const i64 set = indices[1];
  PhaseStructure s;
  if (!load_phase_structure(phase, set, false, s, g)) return;
  const i64 n = static_cast<i64>(s.fractions.size());
  // Positions arrive counted from 1 and are turned into indices of the flat list, the same
  // numbering that the picks use.
  const i64 a = indices[2] - 1;
  const i64 b = indices[3] - 1;
  if (a < 0 || b < 0 || a >= n || b >= n) return;
  const i64 la = sublattice_of(s, a + 1);
  const i64 lb = sublattice_of(s, b + 1);
  // An end member takes one constituent from each sublattice, so no term holds both fractions and
  // the derivative stays 0.
  if (la == lb) return;
  SavedConstitution saved{phase, set, s.fractions, g};
  double total = 0.0;
  for_each_end_member(s, [&](const std::vector<i64>& pick) {
    // Only end members containing both constituents depend on both fractions; the others are
    // passed over without being evaluated.
    if (pick[static_cast<std::size_t>(la - 1)] != a || pick[static_cast<std::size_t>(lb - 1)] != b) {
      return true;
    }
    double weight = 1.0;
    for (i64 l = 0; l < s.nsub; ++l) {
      // Differentiating by the two fractions removes them from the product. With three sublattices
      // the weight is the fraction picked in the third alone.
      if (l + 1 == la || l + 1 == lb) continue;
      weight *= s.fractions[static_cast<std::size_t>(pick[static_cast<std::size_t>(l)])];
    }
    double gval = 0.0;
    if (!end_member_g(s, phase, set, pick, gval, g)) return false;
    total += weight * gval;
    return true;
  });
  if (!error_pending()) value = total;
}

void calculate_electric_resistivity_for_phase(double& value, i64 phase, i64 set, Ws g) {
  double tc = 0.0;
  double espd = 0.0;
  property(phase, set, "TC", tc, g);
  property(phase, set, "ESPD", espd, g);
  double magnetic = 0.0;
  // Both values must be nonzero; this also keeps the division by TC defined.
  if (tc != 0.0 && espd != 0.0) {
    const double r = current_t(g) / tc;
    // At T equal to TC the factor is 1 - exp(-1.5), about 0.78 of ESPD. A negative result, as a
    // negative TC with a positive ESPD gives, is cut to 0.
    magnetic = std::max(0.0, (1.0 - std::exp(-1.5 * r * r * r)) * espd);
  }
  double elrs = 0.0;
  property(phase, set, "ELRS", elrs, g);
  value = elrs + magnetic;
  if (gstsph(phase_bit::kIonicLiquid, phase, g)) {
    const double rt = gzrt(g);
    // For an ionic liquid the sum found so far is used as an energy in an exponential, and the
    // result replaces it.
    value = rt * std::exp(value / rt);
  }
}

void calculate_derived_electric_and_thermal_system_properties(i64 code, double& value, Ws w,
                                                              Ws g) {
  const i64 none[4] = {0, 0, 0, 0};
  double total = 0.0;
  if (code == 241 || code == 271) {
    // The system resistivity is the reciprocal of the volume-weighted conductivity: family 26 for
    // the thermal one, family 29 for the electric one.
    qvatot(false, code == 241 ? 26 : 29, none, total, w, g);
    if (error_pending()) return;
    value = total == 0.0 ? kHuge : 1.0 / total;
    return;
  }
  double thcd = 0.0;
  double vol = 0.0;
  double cp = 0.0;
  qvatot(false, 26, none, thcd, w, g);
  if (error_pending()) return;
  qvatot(false, kVolumeFamily, none, vol, w, g);
  if (error_pending()) return;
  calculate_system_cp(cp, w, g);
  if (thcd == 0.0) {
    value = kHuge;
  } else if (cp == 0.0) {
    // A failed heat capacity also ends here, because calculate_system_cp then returns 0 with the
    // error cleared.
    value = kMissingReal;
  } else {
    value = vol * thcd / cp;
  }
}

void calculate_system_cp(double& value, Ws w, Ws g) {
  value = 0.0;
  double v = 0.0;
  // The heat capacity is evaluated as the temperature derivative of the state variable HM.
  get_value_of_derivative("HM.T", v, w, g);
  if (!error_pending()) {
    value = v;
    return;
  }
  logtofileandfireexception(output_unit(), " Failed to evaluate heat capacity");
  // The failure is only logged; clearing the error lets the caller go on with a heat capacity of
  // 0.
  reserr();
}

void native_get_property_value(std::string_view name, double& value, Ws g) {
  value = 0.0;
  i64 type = 0;
  double values[2] = {0.0, 0.0};
  gzidtp(name, type, values, g);
  // The type number must lie in the range of property slots before it is tested for support.
  if (!error_pending() && type >= 1 && type <= kPropertySlots &&
      is_parameter_supported_in_duz5(type)) {
    value = gsq0(type, 1);
    return;
  }
  // Clears an error left by the name look-up, so unknown and unsupported properties both end in
  // the same message.
  reserr();
  st1err(1789, "NATIVE_GET_PROPERTY_VALUE",
         "Property " + std::string(name) + " not supported in DUZ5");
}

void qexwad() {}
void qexwrt() {}

}  // namespace vn
