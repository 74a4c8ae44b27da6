// Phase data shared by the routines of one Newton iteration (private to the
// folder): the phase structure without the constituents that do not count,
// laid out once in fixed storage as the independent fractions in compressed
// order (constituents of the sublattices that hold more than one), the
// vector work records of a phase, potential sums of species, and whether T
// and P are unknowns.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "rez/data/phases.hpp"
#include "support/error_state.hpp"
#include "support/types.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/species_table.hpp"

namespace vn::iteration {

// Most independent fractions of a phase (an ideal phase may have 4,999
// constituents, plus one place for a charge value).
inline constexpr i64 kMaxFractions = 5000;
// Largest bordered phase matrix.
inline constexpr i64 kMaxMatrix = kMaxConstituents + 1;

// The phase structure of the phase record last loaded, and its independent
// fractions: for each, numbered from 1, its sublattice (1-based among all
// sublattices), its group (1-based among the sublattices of more than one
// constituent), species, site fraction, charge and the sites of its
// sublattice. ngroups the number of such sublattices.
// The part of it that is not per fraction comes first.
struct PhaseDataHead {
  PhaseStructure s;
  i64 loc = 0;
  i64 phase = 0;
  i64 set = 0;
  bool charged = false;  // the phase needs a charge constraint
  i64 n = 0;
  i64 ngroups = 0;
  bool charged_structure = false;
  // s is the record's whole structure as load_phase_structure gives it
  // without charges: every constituent counts and no charges were read.
  bool whole_structure = false;
  double zbar = 0.0;
  double z2bar = 0.0;
};
// The lists hold entries 1..n (sized to the record's constituents when it
// is read, so that each held load keeps only what it needs).
struct PhaseData : PhaseDataHead {
  std::vector<i64> sublattice;
  std::vector<i64> group;
  std::vector<i64> species;
  std::vector<double> y;
  std::vector<double> z;
  std::vector<double> sites;
};
namespace detail {
extern const PhaseData* loaded_phase_data;
}
// The phase data of the last load (valid until the next load_phase).
inline const PhaseData& phase_data() { return *detail::loaded_phase_data; }

// Loads the structure of the phase record (qgetkp), its independent
// fractions and whether it needs a charge constraint as phase_data(); false with the error set.
// More independent fractions than fit are refused with 1622 "TOO MANY CONSTITUENTS". While
// HeldPhaseLoads is open, a record loaded before is given again as it was loaded (its data kept
// where it was read, not copied).
bool load_phase(i64 loc, Ws w, Ws g);

// Open (one at a time) over the part of a Newton iteration that changes no
// constitution, no phase status and no suspension of a constituent (the
// phase matrices, the equation system, the stability test and the
// constitution step): each record's load is then read once from the Gibbs
// energy system, and later loads of it are copied from what was read. The
// loads are forgotten when it closes and at forget_phase_loads (a
// constitution changed, even for a while).
class HeldPhaseLoads {
 public:
  HeldPhaseLoads();
  ~HeldPhaseLoads();
  HeldPhaseLoads(const HeldPhaseLoads&) = delete;
  HeldPhaseLoads& operator=(const HeldPhaseLoads&) = delete;
};
void forget_phase_loads();

// Open over an iteration of one record in which only the record's fractions
// change (no record comes or goes, no constituent is added, removed or
// suspended, no condition changes): a load of the record that read its
// whole structure (every constituent counts, no charges) is then followed
// by loads that read only the fractions, sums and site numbers again into
// the lists it made, the rest being what a whole read would give again.
class KeptRecordStructure {
 public:
  KeptRecordStructure();
  ~KeptRecordStructure();
  KeptRecordStructure(const KeptRecordStructure&) = delete;
  KeptRecordStructure& operator=(const KeptRecordStructure&) = delete;

 private:
  bool before_;
};

// The molar entropy and volume of a phase record's set taken (smc, vmc) while
// a HeldPhaseLoads is open, right after its phase matrix calculated the Gibbs
// energy: the results of that calculation were at hand, and until the loads
// close (or are forgotten) nothing changes the state they were calculated at,
// so a later smc or vmc of the record would calculate the same values again.
struct HeldPhaseValues {
  bool has_entropy = false;
  bool has_volume = false;
  double entropy = 0.0;
  double volume = 0.0;
};
// The structure of record loc as its held load read it (what qgetkp gives
// for the record), nullptr when no load of it is held.
const PhaseStructure* held_structure(i64 loc);
// The whole structure of record loc (without charges) as its held load
// read it, nullptr when no load of it is held or its load is not the whole
// structure.
const PhaseStructure* held_whole_structure(i64 loc);

// Whether values are held at all: a HeldPhaseLoads is open.
bool phase_values_held();
// Keeps the values of record loc (a HeldPhaseLoads must be open).
void hold_phase_values(i64 loc, const HeldPhaseValues& values);
// The values held for record loc, nullptr when none are.
const HeldPhaseValues* held_phase_values(i64 loc);

// The vector work record of a kind in the phase record's chain, 0 when
// there is none; its value k (from 1) is word 2 + k.
i64 vector_record(i64 loc, i64 kind, Ws w);
double vector_value(i64 record, i64 k, Ws w);
void store_vector(i64 record, i64 count, const double* values, Ws w);

// First word of the site-number derivatives that an ionic liquid keeps in
// its matrix record behind the packed inverse of dimension m (the
// fractions, plus the charge row when bordered): one value per sublattice
// for each fraction in compressed order.
i64 site_number_data(i64 loc, i64 m, Ws w);

// The elements (index 0 the vacancy) and stoichiometric factors of a
// species, read in place from the species table (inline: it is asked for
// per matrix cell).
using SpeciesFormula = SpeciesEntries;
inline SpeciesFormula formula_of(i64 species) { return species_entries(species); }

// Sum over the elements (index above 0) of a species of the stoichiometric
// factor times the element's chemical potential record word (4 the value
// over RT, 5 its change).
double potential_sum(i64 species, i64 word, Ws w);
// Open (one at a time) over an iteration that makes and removes no record
// of the equilibrium and changes no chemical potential (the one-record
// iteration, at fixed potentials): potential_sum then finds each element's
// chemical potential record once and takes it again from what it found, and
// forms each species' sum of a word once and gives it again, in the same
// workspace and current equilibrium.
class KeptPotentialRecords {
 public:
  KeptPotentialRecords();
  ~KeptPotentialRecords();
  KeptPotentialRecords(const KeptPotentialRecords&) = delete;
  KeptPotentialRecords& operator=(const KeptPotentialRecords&) = delete;
};
// The species is the vacancy (its first element has index 0).
inline bool is_vacancy(i64 species) {
  const SpeciesFormula f = formula_of(species);
  return f.n >= 1 && f.elements[0] == 0;
}

// The record of T (kind 1) or P (kind 2) of the current equilibrium, as
// qpfind finds it (0 with error 1606 when there is none). While a
// KeptPotentialRecords is open a record found is taken again from what was
// found.
i64 tp_record(i64 kind, Ws w);

// The REZ phase status bit that phase_in_ideal_form reads (the other model
// bits the iteration reads are those of phase_bit).
inline constexpr i64 kIdealFormBit = 15;

// Open over Newton iterations, in which no phase's model changes: the
// model queries below then read each answer once per phase and give it
// again (nested ones keep what they read apart from the outer one's).
class KeptPhaseModels {
 public:
  KeptPhaseModels();
  ~KeptPhaseModels();
  KeptPhaseModels(const KeptPhaseModels&) = delete;
  KeptPhaseModels& operator=(const KeptPhaseModels&) = delete;

 private:
  bool before_;
};

namespace detail {
// What the model queries read while a KeptPhaseModels is open, per phase
// of the REZ workspace ws: the slots known and their answers (slots 0..4
// the bits 1, 10, 12, 13 and 15, slot 5 the ideal form).
inline constexpr i64 kIdealFormSlot = 5;
inline constexpr i64 kMostKeptPhases = 1 << 16;
struct KeptModel {
  unsigned known = 0;
  unsigned answer = 0;
};
struct ModelMemory {
  bool open = false;
  const i64* ws = nullptr;
  std::vector<KeptModel> phases;
};
extern ModelMemory kept_models;
// The queries themselves, their answers kept when they may be.
bool read_phase_bit(i64 bit, i64 phase, Ws g);
bool read_ideal_form(i64 phase, Ws g);
constexpr i64 model_slot(i64 bit) {
  switch (bit) {
    case phase_bit::kIdeal:
      return 0;
    case phase_bit::kIonicLiquid:
      return 1;
    case phase_bit::kMayBeCharged:
      return 2;
    case phase_bit::kAqueous:
      return 3;
    case kIdealFormBit:
      return 4;
    default:
      return -1;
  }
}
// The kept answer of the phase's slot into `answer`; false when none is
// kept (or none may be given: an error is pending).
inline bool kept_model(i64 phase, i64 slot, Ws g, bool& answer) {
  const ModelMemory& m = kept_models;
  if (!m.open || slot < 0 || m.ws != g.data() || phase < 0 ||
      static_cast<std::size_t>(phase) >= m.phases.size() || error_pending()) {
    return false;
  }
  const KeptModel& k = m.phases[static_cast<std::size_t>(phase)];
  const unsigned mask = 1U << slot;
  if ((k.known & mask) == 0) return false;
  answer = (k.answer & mask) != 0;
  return true;
}
}  // namespace detail

// A model bit of a phase in the Gibbs energy system (gstsph), and whether
// the phase is iterated in the ideal form (ideal_form). While a
// KeptPhaseModels is open each is read once per phase and bit and given
// again after (inline: the iteration asks for them at every step). A read
// made while an error is pending, or one that sets an error, is not kept.
inline bool phase_bit(i64 bit, i64 phase, Ws g) {
  bool answer = false;
  if (detail::kept_model(phase, detail::model_slot(bit), g, answer)) return answer;
  return detail::read_phase_bit(bit, phase, g);
}
inline bool phase_in_ideal_form(i64 phase, Ws g) {
  bool answer = false;
  if (detail::kept_model(phase, detail::kIdealFormSlot, g, answer)) return answer;
  return detail::read_ideal_form(phase, g);
}

// An internal inconsistency (broken work records): the fatal stop, and,
// where that returns (no console host), error 1645 with the text under the
// routine's name so that the calculation is abandoned.
void internal_stop(std::string_view routine, std::string_view text);

// T and P are free (qkod.temperature_status and qkod.pressure_status are 0).
bool t_free();
bool p_free();

}  // namespace vn::iteration
