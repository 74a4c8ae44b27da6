#include "zuvo/equilibrium/saved_workspace_checks.hpp"

#include <initializer_list>

#include "support/record_chain.hpp"
#include "zuvo/equilibrium/iteration_blocks.hpp"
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
    return absent_or_inside(w_[rec + zpw::kMatrixRecord], 1) &&
           absent_or_inside(w_[rec + zpw::kFeatures], 1) &&
           list(rec + zpw::kVectorRecords, 1);
  }

  bool condition(i64 rec) const {
    return absent_or_inside(w_[rec + cnw::kTerms], cnw::kTermSize) &&
           absent_or_inside(w_[rec + cnw::kValueWord], 1);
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
                [&](i64 rec) { return condition(rec); });
  }

  bool all() const {
    if (used_ <= kHeaderEnd) return false;
    bool current_found = w_[r3h::kCurrent] == 0;
    const bool equilibria = list(r3h::kEquilibria, kEquilibriumWords, [&](i64 eq) {
      if (eq == w_[r3h::kCurrent]) current_found = true;
      return equilibrium(eq);
    });
    return equilibria && current_found && comment(w_[r3h::kWorkspaceComment]) &&
           list(r3h::kSettings, 1) &&
           list(r3h::kWeightSets, 1) && list(r3h::kSymbols, 1) && list(r3h::kFunctions, 1) &&
           list(r3h::kComponentDefinitions, kComponentDefinitionWords) &&
           list(r3h::kSpeciesStoichiometry, kStoichiometryWords,
                [&](i64 rec) { return stoichiometry(rec); });
  }

 private:
  Ws w_;
  i64 used_;
};

}  // namespace

bool rova3_records_fit(Ws w, i64 used) { return Checker(w, used).all(); }

}  // namespace vn
