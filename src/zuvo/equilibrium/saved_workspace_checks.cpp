#include "zuvo/equilibrium/saved_workspace_checks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/iteration_blocks.hpp"
#include "zuvo/equilibrium/numerical_settings.hpp"
#include "zuvo/equilibrium/phase_features.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/symbols.hpp"

namespace vn {

namespace {

constexpr i64 kHeaderEnd = 28;
constexpr i64 kEquilibriumWords = eqw::kSize;
constexpr i64 kComponentDefinitionWords = cdw::kSize;
constexpr i64 kComponentWords = cmw::kSize;
constexpr i64 kSpeciesWords = spw::kSize;
constexpr i64 kPotentialWords = ptw::kSize;
constexpr i64 kConditionWords = cnw::kSize;
constexpr i64 kStoichiometryWords = ssw::kSize;
constexpr i64 kEvaluationWords = evw::kSize;
constexpr i64 kExperimentWords = exw::kSize;
constexpr i64 kSymbolWords = syw::kSize;
constexpr i64 kBitsPerWord = 64;
// The potential kind of a component's chemical potential.
constexpr i64 kComponentPotential = 7;
// State-variable codes of conditions are far below this; the engine takes
// their absolute value.
constexpr i64 kMostConditionCode = 1'000'000;

class Checker {
 public:
  Checker(Ws w, i64 used) : w_(w), used_(used) {}

  // A record of `words` words at `address` lies behind the header and
  // inside the words in use.
  bool inside(i64 address, i64 words) const {
    return address > kHeaderEnd && words >= 1 && words <= used_ &&
           address <= used_ - words + 1;
  }
  // No record (0 or below, as the engine's tests read it), or a record
  // inside.
  bool absent_or_inside(i64 address, i64 words) const {
    return address <= 0 || inside(address, words);
  }

  // Walks the list whose head word is `head` as the engine does (a link of
  // 0 or below ends it): every record inside and the walk shorter than the
  // words in use. `each` checks a record further.
  template <typename Each>
  bool list(i64 head, i64 words, Each each) const {
    i64 steps = 0;
    for (const i64 rec : chain(w_, w_[head])) {
      if (!inside(rec, words) || ++steps > used_ || !each(rec)) return false;
    }
    return true;
  }
  bool list(i64 head, i64 words) const {
    return list(head, words, [](i64) { return true; });
  }

  bool stoichiometry(i64 rec) const {
    const i64 n = w_[rec + ssw::kCount];
    if (n < 0 || n >= used_) return false;
    for (const i64 part : {w_[rec + ssw::kComponents], w_[rec + ssw::kAmounts]}) {
      if (!absent_or_inside(part, n + 1)) return false;
    }
    return true;
  }

  bool phase(i64 rec) const {
    const i64 size = w_[rec + zpw::kSize];
    if (size < zpw::kFixedWords || !inside(rec, size)) return false;
    const i64 fractions = w_[rec + zpw::kFractions];
    if (fractions < 0 || fractions > size - zpw::kFixedWords) {
      return false;
    }
    // The dimension of the phase's matrix counts its free fractions; the
    // addition to its Gibbs energy is none, a constant, or the value of a
    // symbol record.
    const i64 dimension = w_[rec + zpw::kMatrixDimension];
    if (dimension < 0 || dimension > size) return false;
    const i64 addition = w_[rec + zpw::kAdditionKind];
    if (addition > 0 && !inside(addition, kSymbolWords)) return false;
    return absent_or_inside(w_[rec + zpw::kMatrixRecord], 1) && features(w_[rec + zpw::kFeatures]) &&
           list(rec + zpw::kVectorRecords, 1);
  }

  // The feature block of a phase record holds its size in word 0; feature
  // 1 is the record of the suspended constituents, sized by its word 0.
  bool features(i64 block) const {
    if (block == 0) return true;
    if (!inside(block, 1) || w_[block] < 1 || !inside(block, w_[block])) return false;
    const i64 feature = suspend_constituents::get_suspend_constituents_feature();
    if (feature >= w_[block]) return true;
    const i64 rec = w_[block + feature];
    return rec == 0 || (inside(rec, 1) && w_[rec] >= 2 && inside(rec, w_[rec]));
  }

  // A symbol record of the header's list, whose name (one word of text
  // after its length) is read when a condition names it.
  bool symbol(i64 rec) const {
    return std::binary_search(symbols_.begin(), symbols_.end(), rec);
  }
  bool symbols() {
    const bool ok = list(r3h::kSymbols, kSymbolWords, [&](i64 rec) {
      symbols_.push_back(rec);
      const i64 name = w_[rec + syw::kName];
      return name <= 0 || inside(name, 2);
    });
    std::sort(symbols_.begin(), symbols_.end());
    return ok;
  }

  // The terms of a condition are a list of their own; its value and its
  // uncertainty (negative when relative) are its own words or the value of
  // a symbol, read whatever the condition's status.
  bool condition(i64 rec) const {
    const i64 code = w_[rec + cnw::kCode];
    const i64 value = w_[rec + cnw::kValueWord];
    const i64 uncertainty = w_[rec + cnw::kUncertaintyRef];
    if (uncertainty <= -used_ || uncertainty >= used_) return false;
    const i64 u = std::abs(uncertainty);
    return code > -kMostConditionCode && code < kMostConditionCode &&
           list(rec + cnw::kTerms, cnw::kTermSize) &&
           (value == rec + cnw::kValue || (value > syw::kValue && symbol(value - syw::kValue))) &&
           (u == 0 || u == rec + cnw::kUncertainty || symbol(u));
  }

  bool comment(i64 rec) const {
    if (rec <= 0) return true;
    if (!inside(rec, 1)) return false;
    const i64 characters = w_[rec];
    return characters >= 0 && characters / 8 < used_ && inside(rec, 1 + (characters + 7) / 8);
  }

  bool species_bits(i64 rec) const {
    return rec == 0 || (inside(rec, 1) && inside(rec, w_[rec]));
  }

  // A species record's species has its bit in the equilibrium's bit set.
  bool species(i64 rec, i64 bits) const {
    const i64 s = w_[rec + spw::kSpecies];
    return s <= 0 || bits == 0 || (w_[bits] >= 1 && s <= kBitsPerWord * (w_[bits] - 1));
  }

  // A component's element: the electron and the vacancy (below 1) or a
  // number the equation system has a column for.
  bool component(i64 rec) const { return w_[rec + cmw::kElement] <= kMaxComponentColumn; }

  // The chemical potential of a component names an element the equation
  // system has a column for, or the electron or the vacancy (below 1).
  bool potential(i64 rec) const {
    return w_[rec + ptw::kKind] != kComponentPotential ||
           w_[rec + ptw::kComponent] <= kMaxComponentColumn;
  }

  // A potential of the equilibrium: kind and component.
  bool has_potential(i64 eq, i64 kind, i64 component) const {
    for (const i64 rec : chain(w_, w_[eq + eqw::kPotentials])) {
      if (w_[rec + ptw::kKind] == kind && w_[rec + ptw::kComponent] == component) return true;
    }
    return false;
  }

  // The values that set T and P, and every condition's value, are finite
  // (T above 0): T and P choose the ranges of every function. A condition on T or P
  // names the potential it is passed on to.
  bool values(i64 eq) const {
    for (const i64 rec : chain(w_, w_[eq + eqw::kPotentials])) {
      const i64 kind = w_[rec + ptw::kKind];
      const double v = loadr(rec + ptw::kValue, w_);
      if ((kind == 1 || kind == 2) && !std::isfinite(v)) return false;
      if (kind == 1 && !(v > 0.0)) return false;
    }
    for (const i64 c : chain(w_, w_[eq + eqw::kConditions])) {
      if (w_[c + cnw::kStatus] == 0) continue;
      if (!std::isfinite(loadr(w_[c + cnw::kValueWord], w_))) return false;
      const i64 code = w_[c + cnw::kCode] < 0 ? -w_[c + cnw::kCode] : w_[c + cnw::kCode];
      const i64 term = w_[c + cnw::kTerms];
      // T and P are the value divided by the factor of their one term.
      const double value = loadr(w_[c + cnw::kValueWord], w_);
      for (const i64 t : chain(w_, term)) {
        const double factor = loadr(t + cnw::kTermFactor, w_);
        if (!std::isfinite(factor)) return false;
        if ((code == 1 || code == 2) && !std::isfinite(value / factor)) return false;
        if (code == 1 && !(value / factor > 0.0)) return false;
      }
      if ((code == 1 || code == 2) && term > 0 &&
          !has_potential(eq, code, w_[term + cnw::term_index(1)])) {
        return false;
      }
    }
    return true;
  }

  bool equilibrium(i64 eq) const {
    return comment(w_[eq + eqw::kComment]) && species_bits(w_[eq + eqw::kSpeciesBits]) &&
           list(eq + eqw::kEvaluations, kEvaluationWords) &&
           list(eq + eqw::kExperiments, kExperimentWords) && list(eq + eqw::kAxes, 1) &&
           list(eq + eqw::kComponents, kComponentWords, [&](i64 rec) { return component(rec); }) &&
           list(eq + eqw::kSpecies, kSpeciesWords,
                [&](i64 rec) { return species(rec, w_[eq + eqw::kSpeciesBits]); }) &&
           list(eq + eqw::kPhases, zpw::kFixedWords, [&](i64 rec) { return phase(rec); }) &&
           list(eq + eqw::kPotentials, kPotentialWords,
                [&](i64 rec) { return potential(rec); }) &&
           list(eq + eqw::kConditions, kConditionWords,
                [&](i64 rec) { return condition(rec); }) &&
           values(eq);
  }

  bool all() {
    if (used_ <= kHeaderEnd || !symbols()) return false;
    // The current equilibrium is one of the list (none only without one).
    bool current_found = w_[r3h::kCurrent] == 0 && w_[r3h::kEquilibria] <= 0;
    const bool equilibria = list(r3h::kEquilibria, kEquilibriumWords, [&](i64 eq) {
      if (eq == w_[r3h::kCurrent]) current_found = true;
      return equilibrium(eq);
    });
    return equilibria && current_found && comment(w_[r3h::kWorkspaceComment]) &&
           list(r3h::kSettings, stw::kValues,
                [&](i64 rec) { return inside(rec, data_record_words(rec, w_)); }) &&
           list(r3h::kWeightSets, 1) && list(r3h::kFunctions, 1) &&
           list(r3h::kComponentDefinitions, kComponentDefinitionWords) &&
           list(r3h::kSpeciesStoichiometry, kStoichiometryWords,
                [&](i64 rec) { return stoichiometry(rec); });
  }

 private:
  Ws w_;
  i64 used_;
  std::vector<i64> symbols_;
};

// The records of a ROVA-3 workspace that name REZ data, checked against
// the REZ workspace they will be used with: each names an element,
// species or phase that is there, and a phase record has the shape of its
// phase (sublattices, fractions, composition set) and work records of the
// size the iteration reads at that shape.
class RezMatch {
 public:
  RezMatch(Ws z, i64 used, Ws g) : z_(z), used_(used), g_(g) {}

  bool all() const {
    for (const i64 eq : chain(z_, z_[r3h::kEquilibria])) {
      if (!equilibrium(eq)) return false;
    }
    for (const i64 rec : chain(z_, z_[r3h::kComponentDefinitions])) {
      if (!named(rezh::kElementTable, z_[rec + cdw::kElement]) ||
          !named(rezh::kSpeciesTable, z_[rec + cdw::kSpecies])) {
        return false;
      }
    }
    for (const i64 rec : chain(z_, z_[r3h::kSpeciesStoichiometry])) {
      if (!named(rezh::kSpeciesTable, z_[rec + ssw::kSpecies])) return false;
    }
    return true;
  }

 private:
  bool inside(i64 address, i64 words) const {
    return address >= 1 && words >= 1 && words <= used_ && address <= used_ - words + 1;
  }

  // The REZ record of an index of the table of pointer word hw; 0 when
  // there is none.
  i64 record(i64 hw, i64 index) const {
    const i64 table = g_[hw];
    if (table <= 0) return 0;
    i64 slot = 0;
    if (__builtin_add_overflow(index, g_[table + reztable::kShift], &slot) ||
        slot < reztable::kFirstSlot || slot > g_[table] + 1) {
      return 0;
    }
    return std::max<i64>(g_[table + slot], 0);
  }
  // No index (0 or below) or one that the table has.
  bool named(i64 hw, i64 index) const { return index <= 0 || record(hw, index) > 0; }

  bool equilibrium(i64 eq) const {
    for (const i64 rec : chain(z_, z_[eq + eqw::kComponents])) {
      // The electron (-1) and the vacancy (0) are elements of the table too.
      const i64 element = z_[rec + cmw::kElement];
      if (element < -1 || record(rezh::kElementTable, element) <= 0) return false;
      if (!named(rezh::kPhaseTable, z_[rec + cmw::kReferencePhase])) return false;
    }
    for (const i64 rec : chain(z_, z_[eq + eqw::kSpecies])) {
      if (!named(rezh::kSpeciesTable, z_[rec + spw::kSpecies])) return false;
    }
    for (const i64 rec : chain(z_, z_[eq + eqw::kPhases])) {
      if (!phase(rec)) return false;
    }
    return true;
  }

  bool phase(i64 rec) const {
    const i64 p = record(rezh::kPhaseTable, z_[rec + zpw::kPhase]);
    if (p <= 0) return false;
    const i64 set = z_[rec + zpw::kSet];
    if (set < 1 || set > std::max<i64>(g_[p + phw::kSets], 1)) return false;
    const i64 sub = g_[p + phw::kSublattices];
    const i64 n = sub > 0 ? g_[sub] : 0;
    i64 constituents = 0;
    for (i64 s = 1; s <= n; ++s) constituents += sublattice_constituents(g_, sub, s);
    if (z_[rec + zpw::kSublattices] != n || z_[rec + zpw::kFractions] != constituents) {
      return false;
    }
    const i64 dimension = z_[rec + zpw::kMatrixDimension];
    if (dimension > constituents) return false;
    return work_records(rec, p, dimension, n);
  }

  // The matrix record and the vectors of a phase record, as the iteration
  // creates them for the dimension (one more with a charge constraint).
  bool work_records(i64 rec, i64 p, i64 dimension, i64 sublattices) const {
    const i64 bits = p + phw::kBits;
    const bool charged = testb(phase_bit::kMayBeCharged, g_.at(bits)) &&
                         !testb(phase_bit::kIonicLiquid, g_.at(bits)) &&
                         (testb(phase_bit::kAqueous, g_.at(bits)) ||
                          zuvo_phase_bits::has_charge_constraint(rec, z_));
    const i64 d = dimension + (charged ? 1 : 0);
    const bool ideal = testb(phase_bit::kIdeal, g_.at(bits));
    i64 matrix_words = ideal ? d + 1 : d + d * (d + 1) / 2 + 1;
    if (!ideal && testb(phase_bit::kIonicLiquid, g_.at(bits))) matrix_words += d * sublattices;
    const i64 matrix = z_[rec + zpw::kMatrixRecord];
    if (matrix > 0 && (z_[matrix] < matrix_words || !inside(matrix, z_[matrix]))) return false;
    for (const i64 v : chain(z_, z_[rec + zpw::kVectorRecords])) {
      const i64 words = z_[v + vrw::kSize];
      if (words < d + 3 || !inside(v, words)) return false;
    }
    return true;
  }

  Ws z_;
  i64 used_;
  Ws g_;
};

}  // namespace

bool rova3_records_fit(Ws w, i64 used) {
  try {
    return Checker(w, used).all();
  } catch (...) {
    // Out of memory for the check's list: the workspace is refused.
    return false;
  }
}

bool rova3_fits_rez(Ws rova3, i64 used, Ws rez) {
  return rova3_records_fit(rova3, used) && RezMatch(rova3, used, rez).all();
}

}  // namespace vn
