#include "zuvo/equilibrium/iteration_phase_data.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "support/record_chain.hpp"
#include "zuvo/equilibrium/outside_services.hpp"
#include "support/fatal_stop.hpp"
#include "rez/data/data.hpp"
#include "zuvo/equilibrium/ideal_form.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/degrees_of_freedom.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/phase_features.hpp"
#include "zuvo/equilibrium/phase_neutrality.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn::iteration {

namespace {

// Loads read while no HeldPhaseLoads is open.
PhaseData unheld_load;

// Each record's load while HeldPhaseLoads is open, read in its own place;
// the first `used` places are valid, later ones keep their storage.
struct HeldLoads {
  bool open = false;
  std::size_t used = 0;
  std::vector<std::unique_ptr<PhaseData>> kept;
  // While a KeptPhaseModels is open (Newton iterations in which no data
  // are read, so that no phase's constituents change): the places past
  // `used` keep the loads of earlier HeldPhaseLoads (a place whose read
  // failed has loc 0), in workspaces ws and gs with current equilibrium eq,
  // and a record whose earlier load read its whole structure, and whose
  // constituents all still count without charges, has only its fractions,
  // sums and site numbers read again into the lists of that load.
  bool between = false;
  const i64* ws = nullptr;
  const i64* gs = nullptr;
  i64 eq = 0;
  // A load was read in another place than the earlier ones, or the keeping
  // began or ended: the loads in use are forgotten too when the next
  // HeldPhaseLoads opens.
  bool moved = false;
  // Some place may hold a valid load (a load was read since all were last
  // forgotten).
  bool any = false;
};
HeldLoads held;

// Past the places in use, no load of an earlier HeldPhaseLoads is valid.
void forget_earlier_loads() {
  if (!held.any) return;
  for (std::size_t i = held.used; i < held.kept.size(); ++i) held.kept[i]->loc = 0;
  held.any = held.used > 0;
}

// Loads kept between HeldPhaseLoads or not; none read so far is kept on
// (those in use are forgotten when the next HeldPhaseLoads opens).
void keep_loads_between(bool keep) {
  held.between = keep;
  held.ws = nullptr;
  held.moved = true;
  forget_earlier_loads();
}

// A load is read in workspaces w and g while loads are kept between
// HeldPhaseLoads: the place of the kept loads.
void note_load_place(Ws w, Ws g) {
  HeldLoads& h = held;
  const i64 eq = w[r3h::kCurrent];
  if (h.ws == w.data() && h.gs == g.data() && h.eq == eq) return;
  if (h.ws != nullptr) {
    forget_earlier_loads();
    h.moved = true;
  }
  h.ws = w.data();
  h.gs = g.data();
  h.eq = eq;
}

// The values held while the loads are: the first `used` entries are valid.
struct HeldValues {
  std::size_t used = 0;
  std::vector<std::pair<i64, HeldPhaseValues>> kept;
};
HeldValues held_values;

bool read_phase(i64 loc, PhaseData& d, Ws w, Ws g);
bool reread_fractions(i64 loc, PhaseData& d, Ws w, Ws g);

// While a KeptRecordStructure is open: the record whose whole structure
// the unheld load read last (0: none), in workspaces ws and gs with current
// equilibrium eq.
struct KeptStructure {
  bool open = false;
  i64 loc = 0;
  const i64* ws = nullptr;
  const i64* gs = nullptr;
  i64 eq = 0;
};
KeptStructure kept_structure;

// The unheld load holds the whole structure of record loc, read while the
// structure is kept, and the phase still takes no charges: a new load
// need only read its fractions again.
bool structure_kept(i64 loc, Ws w, Ws g) {
  const KeptStructure& k = kept_structure;
  return k.open && k.loc == loc && unheld_load.loc == loc && unheld_load.whole_structure &&
         k.ws == w.data() && k.gs == g.data() && k.eq == w[r3h::kCurrent] &&
         unheld_load.phase == w[loc + zpw::kPhase] && unheld_load.set == w[loc + zpw::kSet] &&
         !error_pending() && !phase_bit(phase_bit::kMayBeCharged, unheld_load.phase, g);
}

// The place past those in use of an earlier held load of record loc that
// read the record's whole structure, when a load of it now would read the
// whole structure again (the same phase and set, every constituent still
// counts, no charges); held.kept.size() when there is none.
std::size_t earlier_whole_load(i64 loc, Ws w, Ws g) {
  const HeldLoads& h = held;
  const std::size_t none = h.kept.size();
  if (!h.between || h.ws != w.data() || h.gs != g.data() || h.eq != w[r3h::kCurrent]) return none;
  std::size_t i = h.used;
  while (i < none && h.kept[i]->loc != loc) ++i;
  if (i == none) return none;
  const PhaseData& d = *h.kept[i];
  const i64 eq = iqpreq(w);
  if (!d.whole_structure || d.phase != w[loc + zpw::kPhase] || d.set != w[loc + zpw::kSet] ||
      eq == 0 || error_pending() || !every_constituent_counts(loc, eq, w)) {
    return none;
  }
  // The earlier load read the whole structure, so the phase took no
  // charges then, and the models' answers stay the same while loads are kept.
  return i;
}

// The held load of record loc, nullptr when none is held.
const PhaseData* held_load_of(i64 loc) {
  if (!held.open) return nullptr;
  for (std::size_t i = 0; i < held.used; ++i) {
    if (held.kept[i]->loc == loc) return held.kept[i].get();
  }
  return nullptr;
}

}  // namespace

const PhaseData* detail::loaded_phase_data = &unheld_load;

HeldPhaseLoads::HeldPhaseLoads() {
  held.open = true;
  held.used = 0;
  held_values.used = 0;
  if (!held.between || held.moved) forget_earlier_loads();
  held.moved = false;
}

HeldPhaseLoads::~HeldPhaseLoads() {
  held.open = false;
  held.used = 0;
  held_values.used = 0;
}

void forget_phase_loads() {
  held.used = 0;
  held_values.used = 0;
}

const PhaseStructure* held_structure(i64 loc) {
  const PhaseData* k = held_load_of(loc);
  return k != nullptr ? &k->s : nullptr;
}

const PhaseStructure* held_whole_structure(i64 loc) {
  const PhaseData* k = held_load_of(loc);
  return k != nullptr && k->whole_structure ? &k->s : nullptr;
}

bool phase_values_held() { return held.open; }

void hold_phase_values(i64 loc, const HeldPhaseValues& values) {
  if (!held.open) return;
  for (std::size_t i = 0; i < held_values.used; ++i) {
    if (held_values.kept[i].first != loc) continue;
    held_values.kept[i].second = values;
    return;
  }
  if (held_values.used == held_values.kept.size()) held_values.kept.emplace_back();
  held_values.kept[held_values.used++] = {loc, values};
}

const HeldPhaseValues* held_phase_values(i64 loc) {
  if (!held.open) return nullptr;
  for (std::size_t i = 0; i < held_values.used; ++i) {
    if (held_values.kept[i].first == loc) return &held_values.kept[i].second;
  }
  return nullptr;
}

bool load_phase(i64 loc, Ws w, Ws g) {
  if (!held.open) {
    detail::loaded_phase_data = &unheld_load;
    if (structure_kept(loc, w, g)) return reread_fractions(loc, unheld_load, w, g);
    const bool read = read_phase(loc, unheld_load, w, g);
    if (kept_structure.open) {
      KeptStructure& k = kept_structure;
      k.loc = read && unheld_load.whole_structure ? loc : 0;
      k.ws = w.data();
      k.gs = g.data();
      k.eq = w[r3h::kCurrent];
    }
    return read;
  }
  if (const PhaseData* k = held_load_of(loc)) {
    detail::loaded_phase_data = k;
    return true;
  }
  const std::size_t earlier = earlier_whole_load(loc, w, g);
  if (earlier < held.kept.size()) {
    std::swap(held.kept[earlier], held.kept[held.used]);
    PhaseData& d = *held.kept[held.used];
    detail::loaded_phase_data = &d;
    if (!reread_fractions(loc, d, w, g)) return false;
    ++held.used;
    return true;
  }
  if (held.used == held.kept.size()) held.kept.push_back(std::make_unique<PhaseData>());
  PhaseData& d = *held.kept[held.used];
  detail::loaded_phase_data = &d;
  if (held.between) note_load_place(w, g);
  held.any = true;
  if (!read_phase(loc, d, w, g)) return false;
  ++held.used;
  return true;
}

namespace {

bool lay_out(i64 loc, PhaseData& d, Ws w, Ws g);
bool refresh_laid_out(i64 loc, PhaseData& d);

// The load itself, from the Gibbs energy system.
bool read_phase(i64 loc, PhaseData& d, Ws w, Ws g) {
  d.loc = 0;
  d.n = 0;
  d.ngroups = 0;
  d.whole_structure = qgetkp(loc, d.s, w, g);
  if (error_pending()) return false;
  return lay_out(loc, d, w, g);
}

// The load of a record whose whole structure d holds (structure_kept): as
// read_phase, with the structure read again into the lists it has, as
// every constituent still counts and none takes a charge.
bool reread_fractions(i64 loc, PhaseData& d, Ws w, Ws g) {
  const i64 laid_n = d.n;
  d.loc = 0;
  d.whole_structure = reload_whole_structure(w[loc + zpw::kPhase], w[loc + zpw::kSet], d.s, g);
  if (error_pending()) {
    d.n = 0;
    d.ngroups = 0;
    return false;
  }
  d.n = laid_n;
  if (d.whole_structure && refresh_laid_out(loc, d)) return true;
  d.n = 0;
  d.ngroups = 0;
  return lay_out(loc, d, w, g);
}

// The independent fractions and the rest of the load, from its structure.
bool lay_out(i64 loc, PhaseData& d, Ws w, Ws g) {
  d.charged_structure = !d.s.charges.empty();
  d.zbar = d.s.sums[1];
  d.z2bar = d.s.sums[2];
  // At most one entry per constituent (the refusal below keeps n within
  // kMaxFractions); the lists only grow, the entries above n are not read.
  const std::size_t places =
      std::min(d.s.species.size(), static_cast<std::size_t>(kMaxFractions)) + 1;
  if (d.y.size() < places) {
    for (auto* list : {&d.sublattice, &d.group, &d.species}) list->resize(places);
    for (auto* list : {&d.y, &d.z, &d.sites}) list->resize(places);
  }
  std::size_t place = 0;
  for (i64 l = 0; l < d.s.nsub; ++l) {
    const i64 count = d.s.counts[static_cast<std::size_t>(l)];
    if (count < 2) {
      place += static_cast<std::size_t>(count);
      continue;
    }
    if (d.n + count > kMaxFractions) {
      st2err(1622, "QGETKP", "TOO MANY CONSTITUENTS");
      return false;
    }
    ++d.ngroups;
    for (i64 c = 0; c < count; ++c, ++place) {
      const auto i = static_cast<std::size_t>(++d.n);
      d.sublattice[i] = l + 1;
      d.group[i] = d.ngroups;
      d.species[i] = d.s.species[place];
      d.y[i] = d.s.fractions[place];
      d.z[i] = d.charged_structure ? d.s.charges[place] : 0.0;
      d.sites[i] = d.s.sites[static_cast<std::size_t>(l)];
    }
  }
  d.phase = w[loc + zpw::kPhase];
  d.set = w[loc + zpw::kSet];
  // A phase that may not be charged needs no charge constraint (the first
  // question the full test asks).
  d.charged =
      phase_bit(phase_bit::kMayBeCharged, d.phase, g) && phase_need_charge_constraint(loc, w, g);
  if (error_pending()) return false;
  d.loc = loc;
  return true;
}

// The load of a record whose lists d laid out from its whole structure
// before (reread_fractions), when the structure read again has the same
// sublattices and constituents: what lay_out would give again, with only
// the fractions, site numbers and sums taken anew. The phase takes no
// charges (structure_kept), so it needs no charge constraint and every
// charge is 0. False, with d left for lay_out, when the constituents differ.
bool refresh_laid_out(i64 loc, PhaseData& d) {
  if (d.charged_structure || d.charged) return false;
  std::size_t place = 0;
  i64 i = 0;
  i64 groups = 0;
  for (i64 l = 0; l < d.s.nsub; ++l) {
    const i64 count = d.s.counts[static_cast<std::size_t>(l)];
    if (count < 2) {
      place += static_cast<std::size_t>(count);
      continue;
    }
    if (i + count > d.n) return false;
    ++groups;
    const double sites = d.s.sites[static_cast<std::size_t>(l)];
    for (i64 c = 0; c < count; ++c, ++place) {
      const auto k = static_cast<std::size_t>(++i);
      if (d.sublattice[k] != l + 1 || d.group[k] != groups || d.species[k] != d.s.species[place]) {
        return false;
      }
      d.y[k] = d.s.fractions[place];
      d.sites[k] = sites;
    }
  }
  if (i != d.n || groups != d.ngroups) return false;
  d.zbar = d.s.sums[1];
  d.z2bar = d.s.sums[2];
  d.loc = loc;
  return true;
}

}  // namespace

i64 vector_record(i64 loc, i64 kind, Ws w) {
  for (const i64 v : chain(w, w[loc + zpw::kVectorRecords])) {
    if (w[v + vrw::kKind] == kind) return v;
  }
  return 0;
}

double vector_value(i64 record, i64 k, Ws w) { return loadr(record + vrw::kValues + k, w); }

void store_vector(i64 record, i64 count, const double* values, Ws w) {
  for (i64 k = 1; k <= count; ++k) storr(record + vrw::kValues + k, w, values[k - 1]);
}

i64 site_number_data(i64 loc, i64 m, Ws w) {
  return w[loc + zpw::kMatrixRecord] + 1 + w[loc + zpw::kMatrixDimension] + m * (m + 1) / 2;
}

namespace {

constexpr i64 kChemicalPotential = 7;

// The potential records found while a KeptPotentialRecords is open: the
// first `count` pairs of element and record, in workspace `ws` with
// current equilibrium `eq`.
struct PotentialRecords {
  bool open = false;
  const i64* ws = nullptr;
  i64 eq = 0;
  std::size_t count = 0;
  std::array<std::array<i64, 2>, 16> found{};
  // Raised whenever what is kept is forgotten: a species' sums below hold
  // while their generation is this one.
  i64 generation = 0;
};
PotentialRecords kept_potentials;

// The potential sums of a species formed while the records are kept, for
// the value word and the change word, each with the generation it was
// formed in (-1: none). Indexed by species.
struct KeptSums {
  std::array<i64, 2> generation{-1, -1};
  std::array<double, 2> sum{};
};
std::vector<KeptSums> kept_sums;

void forget_potentials(PotentialRecords& k) {
  k.count = 0;
  ++k.generation;
}

// The chemical potential record of the element (0: none, with the error of
// the search cleared, as qpfind and reserr leave it).
i64 potential_record(i64 element, Ws w) {
  PotentialRecords& k = kept_potentials;
  const bool keep = k.open && k.ws == w.data() && k.eq == w[r3h::kCurrent];
  if (keep) {
    for (std::size_t i = 0; i < k.count; ++i) {
      if (k.found[i][0] == element) return k.found[i][1];
    }
  }
  i64 p = 0;
  qpfind(p, kChemicalPotential, element, w);
  if (p == 0) {
    reserr();
    return 0;
  }
  if (keep && k.count < k.found.size()) k.found[k.count++] = {element, p};
  return p;
}

// The T and P records found while the records are kept (0: not yet), in
// the generation of kept_potentials they were found in.
struct KeptTp {
  i64 generation = -1;
  std::array<i64, 2> record{};
};
KeptTp kept_tp;

// A model query's answer, kept when it may be (the kept answers are
// given by the inline path of phase_bit and phase_in_ideal_form).
template <typename Query>
bool kept_model_answer(i64 phase, i64 slot, Ws g, Query query) {
  detail::ModelMemory& m = detail::kept_models;
  if (!m.open || slot < 0 || phase < 0 || phase >= detail::kMostKeptPhases || error_pending()) {
    return query();
  }
  if (m.ws != g.data()) {
    m.ws = g.data();
    m.phases.clear();
  }
  const auto place = static_cast<std::size_t>(phase);
  if (m.phases.size() <= place) m.phases.resize(place + 1);
  const bool answer = query();
  if (error_pending()) return answer;
  detail::KeptModel& k = m.phases[place];
  const unsigned mask = 1U << slot;
  k.known |= mask;
  if (answer) k.answer |= mask;
  return answer;
}

}  // namespace

i64 tp_record(i64 kind, Ws w) {
  PotentialRecords& k = kept_potentials;
  const bool keep = k.open && k.ws == w.data() && k.eq == w[r3h::kCurrent] &&
                    (kind == 1 || kind == 2) && !error_pending();
  if (keep && kept_tp.generation == k.generation) {
    const i64 found = kept_tp.record[static_cast<std::size_t>(kind - 1)];
    if (found != 0) return found;
  }
  i64 p = 0;
  qpfind(p, kind, 0, w);
  if (keep && p != 0 && !error_pending()) {
    if (kept_tp.generation != k.generation) {
      kept_tp.generation = k.generation;
      kept_tp.record = {};
    }
    kept_tp.record[static_cast<std::size_t>(kind - 1)] = p;
  }
  return p;
}

detail::ModelMemory detail::kept_models;

bool detail::read_phase_bit(i64 bit, i64 phase, Ws g) {
  return kept_model_answer(phase, model_slot(bit), g, [&] { return gstsph(bit, phase, g); });
}

bool detail::read_ideal_form(i64 phase, Ws g) {
  return kept_model_answer(phase, kIdealFormSlot, g, [&] { return ideal_form(phase, g); });
}

KeptPhaseModels::KeptPhaseModels() : before_(detail::kept_models.open) {
  detail::kept_models.open = true;
  detail::kept_models.phases.clear();
  keep_loads_between(true);
}

KeptPhaseModels::~KeptPhaseModels() {
  detail::kept_models.open = before_;
  detail::kept_models.phases.clear();
  keep_loads_between(before_);
}

KeptRecordStructure::KeptRecordStructure() : before_(kept_structure.open) {
  kept_structure.open = true;
  kept_structure.loc = 0;
}

KeptRecordStructure::~KeptRecordStructure() {
  kept_structure.open = before_;
  kept_structure.loc = 0;
}

KeptPotentialRecords::KeptPotentialRecords() {
  kept_potentials.open = true;
  forget_potentials(kept_potentials);
}

KeptPotentialRecords::~KeptPotentialRecords() { kept_potentials.open = false; }

namespace {

// potential_sum past a kept sum: the search and the sum, kept when they may
// be (out of line, so that the kept sums are given on a short path).
[[gnu::noinline]] double formed_potential_sum(i64 species, i64 word, Ws w) {
  PotentialRecords& k = kept_potentials;
  if (k.open && (k.ws != w.data() || k.eq != w[r3h::kCurrent])) {
    k.ws = w.data();
    k.eq = w[r3h::kCurrent];
    forget_potentials(k);
  }
  // The potentials stay as they are while the records are kept: a sum
  // formed once is the one the loop below forms again. A sum that met an
  // element without a record is formed each time, as the search it takes
  // clears the error it meets.
  KeptSums* kept = nullptr;
  std::size_t slot = 0;
  if (k.open && species >= 0 && (word == ptw::kValue || word == ptw::kChange)) {
    const auto place = static_cast<std::size_t>(species);
    if (kept_sums.size() <= place) kept_sums.resize(place + 1);
    kept = &kept_sums[place];
    slot = word == ptw::kValue ? 0 : 1;
    if (kept->generation[slot] == k.generation) return kept->sum[slot];
  }
  const SpeciesFormula f = formula_of(species);
  double sum = 0.0;
  for (i64 e = 0; e < f.n; ++e) {
    const i64 element = f.elements[e];
    if (element <= 0) continue;
    const i64 p = potential_record(element, w);
    if (p == 0) {
      kept = nullptr;
      continue;
    }
    sum += f.factors[e] * loadr(p + word, w);
  }
  if (kept != nullptr) {
    kept->generation[slot] = k.generation;
    kept->sum[slot] = sum;
  }
  return sum;
}

}  // namespace

double potential_sum(i64 species, i64 word, Ws w) {
  const PotentialRecords& k = kept_potentials;
  // A sum kept in this workspace and equilibrium: the one formed before.
  if (k.open && k.ws == w.data() && k.eq == w[r3h::kCurrent] && species >= 0 &&
      (word == ptw::kValue || word == ptw::kChange)) {
    const auto place = static_cast<std::size_t>(species);
    if (place < kept_sums.size()) {
      const KeptSums& kept = kept_sums[place];
      const std::size_t slot = word == ptw::kValue ? 0 : 1;
      if (kept.generation[slot] == k.generation) return kept.sum[slot];
    }
  }
  return formed_potential_sum(species, word, w);
}

void internal_stop(std::string_view routine, std::string_view text) {
  dstop(text);
  st2err(1645, routine, text);
}

bool ideal_form(i64 phase, Ws g) {
  constexpr i64 kDebyeHuckelModel = 1;
  constexpr i64 kHkfModel = 9;
  if (!gstsph(kIdealFormBit, phase, g)) return false;
  if (!gstsph(phase_bit::kAqueous, phase, g)) return true;
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, g);
  if (error_pending()) return true;
  const i64 model = g[rec + phw::kExcessModel];
  return model != kDebyeHuckelModel && model != kHkfModel;
}

bool t_free() { return qkod.temperature_status == 0; }
bool p_free() { return qkod.pressure_status == 0; }

}  // namespace vn::iteration
