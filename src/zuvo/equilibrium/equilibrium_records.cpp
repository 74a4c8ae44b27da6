#include "zuvo/equilibrium/equilibrium_records.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/phase_features.hpp"
#include "zuvo/equilibrium/phase_neutrality.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/record_lists.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/work_records.hpp"

namespace vn {

namespace {

constexpr i64 kMaxElementsInEquilibrium = 80;
constexpr i64 kMaxSpeciesIndex = 5000;
constexpr double kStartTemperature = 1000.0;
constexpr double kStartPressure = 1.0e5;
constexpr i64 kBitsPerWord = 64;

// The species of an element: the one named like it.
i64 element_species(i64 element, Ws g) {
  std::string name(2, ' ');
  gselb(name, element, g);
  if (error_pending()) return 0;
  i64 species = 0;
  gsspa(trim_blanks(name), species, g);
  return species;
}

// The species found for the elements, and for names, while an
// ElementSpeciesMemory is open, for one REZ workspace at one stamp:
// entering a species, a status change or a new system moves the stamp,
// and the memory then starts again.
struct FoundElementSpecies {
  i64 open = 0;
  const i64* rez = nullptr;
  i64 stamp = 0;
  std::vector<std::pair<i64, i64>> found;  // element, species
  // The name as given to gsspa with the case mode it was read in, and the
  // species it found.
  struct Named {
    std::string name;
    i64 case_mode = 0;
    i64 species = 0;
  };
  std::vector<Named> named;
  // Phase names as given to dgspha, and the phase each names.
  std::vector<std::pair<std::string, i64>> phases;
  // Element names as gselb gives them, without blanks.
  std::vector<std::pair<i64, std::string>> element_names;
  void clear() {
    found.clear();
    named.clear();
    phases.clear();
    element_names.clear();
    rez = nullptr;
  }
};

FoundElementSpecies& found_element_species() {
  static FoundElementSpecies f;
  return f;
}

// The open memory, emptied first when it was filled for another REZ
// workspace or stamp.
FoundElementSpecies& memory_for(Ws g) {
  FoundElementSpecies& f = found_element_species();
  if (f.rez != g.at(1) || f.stamp != g[rezh::kStamp]) {
    f.clear();
    f.rez = g.at(1);
    f.stamp = g[rezh::kStamp];
  }
  return f;
}

// element_species, answered from the memory where it holds the element.
i64 remembered_element_species(i64 element, Ws g) {
  if (found_element_species().open == 0) return element_species(element, g);
  FoundElementSpecies& f = memory_for(g);
  for (const auto& [e, species] : f.found) {
    if (e == element) return species;
  }
  const i64 species = element_species(element, g);
  if (!error_pending()) f.found.emplace_back(element, species);
  return species;
}

// Appends the component records of every element (step 3 of qneweq).
bool add_components(i64 eq, i64 mode, Ws w, Ws g) {
  // One component record for each element that is not suspended, the
  // electron and the vacancy included when a database restored them (the
  // element count holds neither).
  i64 n = 0;
  i64 element = 0;
  for (ffel(element, g); element != kMissingInt; fnel(element, g)) ++n;
  if (n > kMaxElementsInEquilibrium) {
    st2err(1620, "QNEWEQ", "TOO MANY ELEMENTS");
    return false;
  }
  w[eq + eqw::kEnteredComponents] = n;
  i64 last = eq + eqw::kComponents;
  for (ffel(element, g); element != kMissingInt; fnel(element, g)) {
    const i64 rec = append_record_after(last, cmw::kSize, w);
    if (rec == 0) return false;
    w[rec + cmw::kElement] = element;
    if (element == 0) {
      w[rec + cmw::kStatus] = 1;
      setb(1, w.at(eq + eqw::kBits));
    } else {
      w[rec + cmw::kStatus] = mode > 0 ? 1 : 0;
    }
  }
  return true;
}

// Appends the species records and the species bit set (steps 4 and 5).
bool add_species(i64 eq, i64 mode, Ws w, Ws g) {
  w[eq + eqw::kEnteredSpecies] = nsp(g);
  i64 highest = 0;
  i64 species = 0;
  i64 last = eq + eqw::kSpecies;
  for (ffsp(species, g); species != kMissingInt && species > 0; fnsp(species, g)) {
    const i64 rec = append_record_after(last, spw::kSize, w);
    if (rec == 0) return false;
    w[rec + spw::kSpecies] = species;
    w[rec + spw::kStatus] = mode > 0 ? 1 : 0;
    highest = std::max(highest, species);
    if (highest > kMaxSpeciesIndex) {
      st2err(1620, "QNEWEQ", "TOO MANY SPECIES");
      return false;
    }
  }
  const i64 size = (highest + kBitsPerWord - 1) / kBitsPerWord + 1;
  i64 bits = 0;
  wtake(bits, std::max<i64>(size, 2), w);
  if (error_pending()) return false;
  w[bits] = std::max<i64>(size, 2);
  w[eq + eqw::kSpeciesBits] = bits;
  for (const i64 r : chain(w, w[eq + eqw::kSpecies])) {
    const i64 s = w[r + spw::kSpecies];
    if (s <= 0) continue;
    if (mode > 0) {
      setb(s, w.at(bits + sbw::kBits));
    } else {
      clrb(s, w.at(bits + sbw::kBits));
    }
  }
  return true;
}

// Appends one phase record per phase and composition set (step 6).
bool add_phases(i64 eq, i64 mode, Ws w, Ws g) {
  i64 count = 0;
  i64 phase = 0;
  i64 last = eq + eqw::kPhases;
  for (ffph(phase, g); phase != kMissingInt && phase > 0; fnph(phase, g)) {
    i64 ndim = 0;
    i64 nsub = 0;
    i64 mdim = 0;
    // The structure is read once for the size and the record of set 1.
    bool first_set_read = qphdim_into_scratch(phase, ndim, nsub, mdim, g);
    if (!first_set_read && !error_pending()) qphdim(phase, ndim, nsub, mdim, g);
    if (error_pending()) {
      if (fel1.code == kTooManySublattices) st2err(1620, "QNEWEQ", "TOO MANY SUBLATTICES");
      return false;
    }
    i64 set = 0;
    for (ffcs(set, phase, g); set != kMissingInt && set > 0; fncs(set, phase, g)) {
      const i64 rec = append_record_after(last, ndim + zpw::kFixedWords, w);
      if (rec == 0) return false;
      ++count;
      w[rec + zpw::kSize] = ndim + zpw::kFixedWords;
      w[rec + zpw::kPhase] = phase;
      w[rec + zpw::kSet] = set;
      w[rec + zpw::kStatus] = mode <= 0 ? kStatusSuspended - kSystemSuspension
                              : mode == 1 ? kStatusSuspended
                                          : 0;
      w[rec + zpw::kSublattices] = nsub;
      w[rec + zpw::kFractions] = ndim;
      w[rec + zpw::kMatrixDimension] = mdim;
      w[rec + zpw::kFeatures] = 0;
      if (first_set_read && set == 1) {
        qtrany_from_scratch(rec, w);
      } else {
        qtrany(rec, w, g);
      }
      first_set_read = false;
      if (error_pending()) return false;
      const bool neutral = phase_is_neutral_zuvo(rec, w, g);
      if (error_pending()) return false;
      zuvo_phase_bits::set_have_charge_constraint(!neutral, rec, w);
      if (error_pending()) return false;
    }
    w[eq + eqw::kPhaseCount] = count;
  }
  w[eq + eqw::kPhaseCount] = count;
  return true;
}

// Appends the potential records: T, P and one per component (step 7).
bool add_potentials(i64 eq, i64 mode, Ws w) {
  const double start[2] = {kStartTemperature, kStartPressure};
  i64 last = eq + eqw::kPotentials;
  for (i64 kind = 1; kind <= 2; ++kind) {
    const i64 rec = append_record_after(last, ptw::kSize, w);
    if (rec == 0) return false;
    w[rec + ptw::kKind] = kind;
    storr(rec + ptw::kValue, w, start[kind - 1]);
  }
  for (const i64 c : chain(w, w[eq + eqw::kComponents])) {
    const i64 rec = append_record_after(last, ptw::kSize, w);
    if (rec == 0) return false;
    const i64 element = w[c + cmw::kElement];
    w[rec + ptw::kKind] = 7;
    w[rec + ptw::kComponent] = element;
    w[rec + ptw::kStatus] = element == 0 ? 1 : (mode <= 0 ? -1 : 0);
  }
  return true;
}

// The record of a list of the current equilibrium (list head at its word
// `list`) with word[offset1] = key1 and, when offset2 is not 0,
// word[offset2] = key2; 0 when none (and when there is no current
// equilibrium, with its error set).
void find_in_current(i64& loc, i64 list, i64 offset1, i64 key1, i64 offset2, i64 key2, Ws w) {
  loc = 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  loc = eq + list;
  if (offset2 == 0) {
    qfirec(loc, offset1, key1, w);
  } else {
    qf2rec(loc, offset1, key1, offset2, key2, w);
  }
}

void not_found(i64& loc, i64 code, const char* routine, const char* message) {
  loc = 0;
  st2err(code, routine, message);
}

}  // namespace

ElementSpeciesMemory::ElementSpeciesMemory() {
  FoundElementSpecies& f = found_element_species();
  if (f.open++ == 0) f.clear();
}

ElementSpeciesMemory::~ElementSpeciesMemory() { --found_element_species().open; }

void forget_element_species() { found_element_species().clear(); }

void remembered_gsspa(std::string_view name, i64& species, Ws g) {
  if (found_element_species().open == 0 || error_pending()) {
    gsspa(name, species, g);
    return;
  }
  FoundElementSpecies& f = memory_for(g);
  for (const FoundElementSpecies::Named& n : f.named) {
    if (n.case_mode == gs5elb.mode && n.name == name) {
      species = n.species;
      return;
    }
  }
  i64 found = 0;
  gsspa(name, found, g);
  if (error_pending()) return;
  species = found;
  f.named.push_back({std::string(name), gs5elb.mode, found});
}

void remembered_dgspha(std::string_view name, i64& phase, Ws g) {
  if (found_element_species().open == 0 || error_pending()) {
    dgspha(name, phase, g);
    return;
  }
  FoundElementSpecies& f = memory_for(g);
  for (const auto& [text, known] : f.phases) {
    if (text == name) {
      phase = known;
      return;
    }
  }
  i64 found = phase;
  dgspha(name, found, g);
  phase = found;
  if (!error_pending()) f.phases.emplace_back(std::string(name), found);
}

std::string remembered_element_name(i64 element, Ws g) {
  const bool open = found_element_species().open != 0 && !error_pending();
  if (open) {
    for (const auto& [e, name] : memory_for(g).element_names) {
      if (e == element) return name;
    }
  }
  // Element names are two characters.
  std::string field(2, ' ');
  gselb(field, element, g);
  if (error_pending()) return {};
  std::string name(trim_blanks(field));
  if (open) memory_for(g).element_names.emplace_back(element, name);
  return name;
}

void qcinit(Ws w, Ws g) {
  // The elements with an index of their own: the element count, which
  // holds neither the electron nor the vacancy.
  w[r3h::kComponentCount] = nel(g);
  i64 element = 0;
  i64 last = r3h::kComponentDefinitions;
  for (ffel(element, g); element != kMissingInt; fnel(element, g)) {
    const i64 rec = append_record_after(last, cdw::kSize, w);
    if (rec == 0) return;
    w[rec + cdw::kElement] = element;
    if (element < 0) {
      w[rec + cdw::kSpecies] = element;
    } else {
      const i64 species = remembered_element_species(element, g);
      if (error_pending()) return;
      w[rec + cdw::kSpecies] = species;
    }
  }
}

i64 equilibrium_label_word(i64 equilibrium, Ws w) {
  const i64 first = w[equilibrium + eqw::kPhases];
  return first > 0 ? first + zpw::kLabel : 0;
}

std::string equilibrium_label(i64 equilibrium, Ws w) {
  constexpr i64 kLabelCharacters = 4;
  const i64 word = equilibrium_label_word(equilibrium, w);
  return word == 0 || w[word] == 0 ? std::string("A0  ") : loadc(kLabelCharacters, w.at(word));
}

void qneweq(i64 mode, i64 number, Ws w, Ws g) {
  i64 found = r3h::kEquilibria;
  qfirec(found, eqw::kNumber, number, w);
  if (found != 0) {
    st2err(1600, "QNEWEQ", "EQUILIBRIUM ALREADY DEFINED");
    return;
  }
  const i64 eq = append_record(r3h::kEquilibria, eqw::kSize, w);
  if (eq == 0) return;
  w[r3h::kCurrent] = eq;
  ++w[r3h::kEquilibriaCreated];
  w[eq + eqw::kNumber] = number;
  storr(eq + eqw::kWeight, w, 1.0);
  if (mode > 0) setb(eqw::kAllComponentsEnteredBit, w.at(eq + eqw::kBits));
  if (!add_components(eq, mode, w, g)) return;
  if (!add_species(eq, mode, w, g)) return;
  if (!add_phases(eq, mode, w, g)) return;
  if (!add_potentials(eq, mode, w)) return;
  qdwrek1(w);
  qcwrec1(w, g);
}

void qseleq(i64 number, Ws w) {
  i64 found = r3h::kEquilibria;
  qfirec(found, eqw::kNumber, number, w);
  if (found == 0) {
    st2err(1601, "QSELEQ", "NO SUCH EQUILIBRIUM");
    return;
  }
  w[r3h::kCurrent] = found;
}

void no_current_equilibrium() { st2err(1601, "IQPREQ", "NO SUCH EQUILIBRIUM"); }

// The exported copy of the inline look-up.
[[gnu::used]] i64 (*const kExportedIqpreq)(Ws) = &iqpreq;

void mark_calculation_failed(bool failed, Ws w) {
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0) return;
  if (failed) {
    setb(eqw::kFailedBit, w.at(eq + eqw::kBits));
  } else {
    clrb(eqw::kFailedBit, w.at(eq + eqw::kBits));
  }
}

bool calculated_results(std::string_view routine, Ws w) {
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0 || !testb(eqw::kFailedBit, w.at(eq + eqw::kBits))) return true;
  st2err(1692, routine, "No equilibrium calculated");
  return false;
}

bool system_defined(std::string_view routine, Ws w) {
  if (w[r3h::kComponentCount] > 0) return true;
  st2err(1001, routine, "NO ELEMENTS DEFINED IN REZ");
  return false;
}

void qffindeq(i64& loc, i64 phase, i64 set, i64 equilibrium, Ws w) {
  loc = equilibrium + eqw::kPhases;
  qf2rec(loc, zpw::kPhase, phase, zpw::kSet, set, w);
  if (loc == 0) not_found(loc, 1604, "QFFIND", "NO SUCH PHASE");
}

void qffind(i64& loc, i64 phase, i64 set, Ws w) {
  loc = 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  qffindeq(loc, phase, set, eq, w);
}

void qefind(i64& loc, i64 element, Ws w) {
  find_in_current(loc, eqw::kComponents, cmw::kElement, element, 0, 0, w);
  if (loc == 0 && !error_pending()) not_found(loc, 1602, "QEFIND", "NO SUCH ELEMENT");
}

void qsfind(i64& loc, i64 species, Ws w) {
  find_in_current(loc, eqw::kSpecies, spw::kSpecies, species, 0, 0, w);
  if (loc == 0 && !error_pending()) not_found(loc, 1603, "QSFIND", "NO SUCH SPECIES");
}

void qpfind(i64& loc, i64 kind, i64 component, Ws w) {
  find_in_current(loc, eqw::kPotentials, ptw::kKind, kind, ptw::kComponent, component, w);
  if (loc == 0 && !error_pending()) {
    not_found(loc, 1606, "QPFIND", "NO SUCH INTENSIVE VARIABLE");
  }
}

bool qspent(i64 species, i64 equilibrium, Ws w) {
  if (species == 0) return true;
  const i64 bits = w[equilibrium + eqw::kSpeciesBits];
  // A species beyond the set (entered after the equilibrium was made) is
  // not entered in it.
  if (bits <= 0 || species < 0 || species > (w[bits] - 1) * kBitsPerWord) return false;
  return testb(species, w.at(bits + sbw::kBits));
}

bool newqspent(i64 species, i64 equilibrium, i64 constituent, i64 loc, Ws w) {
  return qspent(species, equilibrium, w) &&
         suspend_constituents::is_constituent_entered(loc, constituent, w);
}

void qtpini(i64 equilibrium, Ws w, Ws g) {
  double tp[2] = {0.0, 0.0};
  gettp(tp, g);
  for (const i64 r : chain(w, w[equilibrium + eqw::kPotentials])) {
    const i64 kind = w[r + ptw::kKind];
    if (kind == 1 || kind == 2) tp[kind - 1] = loadr(r + ptw::kValue, w);
  }
  // A new value of T or P (a condition changed, or another equilibrium)
  // must reach the calculation even when it is too small for puttp to
  // count, or the Gibbs energies of the previous T would stay in use. The
  // same values as last time go through puttp as before.
  static double handed[2] = {kMissingReal, kMissingReal};
  if (tp[0] != handed[0] || tp[1] != handed[1]) {
    puttp_every_change(tp, g);
  } else {
    puttp(tp, g);
  }
  if (!error_pending()) {
    handed[0] = tp[0];
    handed[1] = tp[1];
  }
}

void qptini(Ws w, Ws g) {
  const i64 current = w[r3h::kCurrent];
  for (const i64 eq : chain(w, w[r3h::kEquilibria])) {
    w[r3h::kCurrent] = eq;
    if (loadr(eq + eqw::kWeight, w) <= 0.0) continue;
    for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
      const i64 code = std::abs(w[c + cnw::kCode]);
      if ((code != 1 && code != 2) || w[c + cnw::kStatus] == 0) continue;
      const i64 term = w[c + cnw::kTerms];
      if (term <= 0 || w[c + cnw::kValueWord] <= 0) continue;
      i64 pot = 0;
      qpfind(pot, code, w[term + cnw::kTermIndices], w);
      if (pot == 0) {
        if (current != 0) w[r3h::kCurrent] = current;
        return;
      }
      const double value = loadr(w[c + cnw::kValueWord], w);
      storr(pot + ptw::kValue, w, value / loadr(term + cnw::kTermFactor, w));
      qtpini(eq, w, g);
    }
  }
  if (current != 0) {
    w[r3h::kCurrent] = current;
  } else {
    reserr();
    w[r3h::kCurrent] = w[r3h::kEquilibria];
  }
}

void qbrps(Ws w) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    i64& status = w[r + zpw::kStatus];
    if (status >= 3) {
      status = 1;
    } else if (status == -17) {
      // excluded from a global minimisation: left for its owner
    } else if (status < -10 || status == -2 || status == -5 || status == -7 || status == -8) {
      status = 0;
    }
  }
}

void qdelpr(Ws w) {
  const i64 eq = iqpreq(w);
  if (eq == 0) {
    reserr();
    return;
  }
  i64 link = eq + eqw::kPhases;
  while (w[link] > 0) {
    const i64 r = w[link];
    if (w[r + zpw::kStatus] <= kStatusSuspended) {
      w[link] = w[r];
      wrels(r, w[r + zpw::kSize], w);
      if (error_pending()) return;
    } else {
      link = r;
    }
  }
}

}  // namespace vn
