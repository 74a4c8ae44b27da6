// The ghost phase of the homogenization model.
#include "diffusion/homogenization/ghost_phase.hpp"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/database_text_mirroring.hpp"
#include "rez/data/setter_entries.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/phase_lookup.hpp"
#include "diffusion/homogenization/record_arrays.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "rez/console/rez_monitor.hpp"
#include "rez/data/data.hpp"
#include "rez/data/database_store.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/tp_function_entry.hpp"
#include "support/support.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "rez/gibbs/getter_entries.hpp"

namespace vn {

namespace {

// Enters a fallback phase in REZ for systems where some phase cannot vary every element, and later
// sets its energy level. mrxvolkenghost sorts the elements, rebuilds the phase list in the system
// record and passes on to mrxvolkenghost_1, which marks the limited phases and enters the phase by
// command lines. mrxvolkenghost_2 belongs after that: it replaces the provisional zero energy by a
// value above the end members of the given phases, through amend_ghostfun. The steps share the
// system record and the pending error state, which some helpers clear and others leave for their
// caller.
constexpr std::size_t kCommandWidth = 128;
constexpr std::size_t kNameWidth = 24;
// Keeps the minor site fractions of an end member just above zero, where the logarithms of ideal
// mixing are still finite.
constexpr double kEndMemberTrace = 1e-8;

std::string element_name(i64 index, Ws rez) {
  std::string name(kNameWidth, ' ');
  gselb(name, index, rez);
  return std::string(trim_blanks(name));
}
// The stored name of a phase or species, taken from its index table.
std::string table_name(i64 index, i64 table, Ws rez) {
  i64 rec = 0;
  ixind(index, table, rec, rez);
  // A failed lookup clears the error and gives an empty name, so the comparisons made with it
  // simply do not match.
  if (error_pending() || rec <= 0) {
    reserr();
    return {};
  }
  return std::string(trim_blanks(loadc(static_cast<i64>(kNameWidth), rez.at(rec))));
}
std::string phase_name(i64 index, Ws rez) { return table_name(index, rezh::kPhaseTable, rez); }
std::string species_name(i64 index, Ws rez) { return table_name(index, rezh::kSpeciesTable, rez); }

std::vector<i64> rez_phases(Ws rez) {
  std::vector<i64> phases;
  i64 p = 0;
  for (ffph(p, rez); p != kMissingInt && p > 0; fnph(p, rez)) phases.push_back(p);
  return phases;
}

// The structure of composition set 1 of a phase, sized from the REZ
// workspace.
struct Structure {
  i64 nsub = 0;
  // species and fractions run through the sublattices end to end, with counts giving each one's
  // length. Readers advance an offset by counts[sub] to reach the next sublattice.
  std::vector<i64> counts, species;
  std::vector<double> fractions, sites;
};
Structure structure_of(i64 phase, Ws rez) {
  Structure s;
  // Room for every species on every sublattice, with one spare place for each.
  const std::size_t room = static_cast<std::size_t>(kMaxSublattices * (nsp(rez) + 1));
  s.counts.assign(static_cast<std::size_t>(kMaxSublattices), 0);
  s.sites.assign(static_cast<std::size_t>(kMaxSublattices), 0.0);
  s.species.assign(room, 0);
  s.fractions.assign(room, 0.0);
  std::array<double, 3> sums{};
  i64 set = 1;
  gsphs(phase, set, s.nsub, s.counts.data(), s.species.data(), s.fractions.data(), s.sites.data(),
        sums.data(), rez);
  return s;
}

struct SpeciesElements {
  i64 n = 0;
  std::array<i64, kMaxSpeciesElements> elements{};
  std::array<double, kMaxSpeciesElements> factors{};
  double atoms = 0.0;
};
SpeciesElements elements_of(i64 species, Ws rez) {
  SpeciesElements e;
  double charge = 0.0;
  gssps(species, e.n, e.elements.data(), e.factors.data(), e.atoms, charge, rez);
  // Capped at the array length, so loops up to n stay inside elements and factors.
  e.n = std::min<i64>(e.n, kMaxSpeciesElements);
  return e;
}

// The vacancy species: the last species whose name begins with "VA".
i64 vacancy_species_of(Ws rez) {
  i64 vacancy = 0;
  i64 s = 0;
  for (ffsp(s, rez); s != kMissingInt && s > 0; fnsp(s, rez)) {
    if (species_name(s, rez).starts_with("VA")) vacancy = s;
  }
  return vacancy;
}

// True when a phase is named exactly as the ghost phase. Every phase index
// is looked at: ROVA-3 suspends the ghost phase, and the phase iterator
// passes over suspended phases.
bool ghost_phase_entered(Ws rez) {
  const i64 count = nph(rez);
  for (i64 p = 1; p <= count; ++p) {
    if (phase_name(p, rez) == kGhostPhaseName) return true;
  }
  return false;
}

// Runs one REZ command line; false (the error reported and left set) when
// it failed.
bool rez_command(const std::string& text, Ws rez, Ws iw) {
  // The line is padded to the command width, or to one more than the text when that is longer, so
  // it ends in at least one blank.
  std::string line = fixed_width(text, std::max(kCommandWidth, text.size() + 1));
  i64 pos = 0;
  gscmnd2(line, pos, rez, iw);
  i64 code = 0;
  return !sg1err(code);
}

// The phase list of the system record, large enough for m phases.
bool phase_list(Ws iw, const RecordView<HomSystemRecord>& system, i64 m) {
  const i64 length = system[hsys::kGhostPhaseListLength];
  if (system[hsys::kGhostPhaseList] > 0 && length >= m + 1) return true;
  // The old contents are not carried over; the caller fills the list again right after this.
  release_hom_array(system, hsys::kGhostPhaseList, length);
  if (!take_hom_array(iw, system[hsys::kGhostPhaseList], m + 1)) return false;
  system[hsys::kGhostPhaseListLength] = m + 1;
  return true;
}

RecordView<HomSystemRecord> system_of(Ws iw) {
  return RecordView<HomSystemRecord>(
      iw, RecordView<HomRootRecord>(iw, iw[dws::kHomogenization])[hroot::kSystemRecord]);
}

}  // namespace

void mrxvolkenghost(bool forced, Ws iw, Ws rova3, Ws rez, Ws scratch, i64& status) {
  bool vacancy = false;
  bool electron = false;
  i64 vacancy_element = 0;
  i64 electron_element = 0;
  i64 n = 0;
  i64 e = 0;
  for (ffel(e, rez); e != kMissingInt; fnel(e, rez)) {
    const std::string name = element_name(e, rez);
    if (name == "VA") {
      vacancy = true;
      vacancy_element = e;
    } else if (name == "\\-" || name == "ZE") {
      electron = true;
      electron_element = e;
    } else {
      ++n;
    }
  }
  const std::vector<i64> phases = rez_phases(rez);
  const RecordView<HomSystemRecord> system = system_of(iw);
  // The list follows the REZ phases: it grows when phases were added since
  // it was made.
  if (!phase_list(iw, system, static_cast<i64>(phases.size()))) {
    reserr();
    status = 1;
    return;
  }
  const i64 list = system[hsys::kGhostPhaseList];
  // Entries start out positive because mrxvolkenghost_1 marks a phase by negating its entry. Each
  // call thus wipes the earlier marks.
  for (std::size_t k = 0; k < phases.size(); ++k) iw[list + static_cast<i64>(k)] = phases[k];
  // Tested before any command is issued, since the phase and its function are to be entered only
  // once.
  if (ghost_phase_entered(rez)) {
    hom_say("GHOST PHASE ALREADY ENTERED");
    return;
  }
  mrxvolkenghost_1(forced, vacancy, electron, n, vacancy_element, vacancy_species_of(rez),
                   electron_element, iw, rova3, rez, scratch, status);
}

void mrxvolkenghost_1(bool forced, bool vacancy, bool electron, i64 n, i64 vacancy_element,
                      i64 vacancy_species, i64 electron_element, Ws iw, Ws rova3, Ws rez,
                      Ws scratch, i64& status) {
  qseleq(1, rova3);
  if (error_pending()) {
    reserr();
    hom_say("INITIALIZATION ERROR");
    return;
  }
  std::vector<i64> elements;
  i64 e = 0;
  for (ffel(e, rez); e != kMissingInt; fnel(e, rez)) {
    if (vacancy && e == vacancy_element) continue;
    if (electron && e == electron_element) continue;
    const std::string name = element_name(e, rez);
    if (name == "VA" || name == "\\-" || name == "ZE") continue;
    elements.push_back(e);
  }
  (void)n;
  const RecordView<HomSystemRecord> system = system_of(iw);
  const i64 list = system[hsys::kGhostPhaseList];
  const i64 entries = system[hsys::kGhostPhaseListLength];
  bool all_soluble = true;
  for (const i64 phase : rez_phases(rez)) {
    std::vector<bool> soluble(elements.size(), false);
    const Structure s = structure_of(phase, rez);
    i64 first = 0;
    for (i64 sub = 0; sub < s.nsub; ++sub) {
      // A sublattice with a single constituent cannot change composition, so its elements do not
      // count as soluble. In a phase (A,B)(C), A and B are soluble but C is not, and the phase is
      // marked.
      if (s.counts[sub] > 1) {
        for (i64 c = 0; c < s.counts[sub]; ++c) {
          const i64 species = s.species[first + c];
          if (species == vacancy_species) continue;
          const SpeciesElements se = elements_of(species, rez);
          for (i64 k = 0; k < se.n; ++k) {
            for (std::size_t j = 0; j < elements.size(); ++j) {
              if (elements[j] == se.elements[k]) soluble[j] = true;
            }
          }
        }
      }
      // Single-constituent sublattices must advance the offset too, or the next one would read the
      // wrong species.
      first += s.counts[sub];
    }
    for (std::size_t j = 0; j < elements.size(); ++j) {
      if (soluble[j]) continue;
      all_soluble = false;
      i64 at = 0;
      for (i64 k = 0; k < entries && at == 0; ++k) {
        // The absolute value matters when a phase lacks several elements: the first has already
        // negated the entry, and the second must still find it.
        if (std::abs(iw[list + k]) == phase) at = list + k;
      }
      if (at == 0) {
        status = 1;
        return;
      }
      iw[at] = -phase;
    }
  }
  // The marks in the list are already made here, so they stand even when no ghost phase is
  // entered.
  if (all_soluble && !forced) return;
  const RecordView<HomUtilitiesSettings> utilities(
      iw, RecordView<HomRootRecord>(iw, iw[dws::kHomogenization])[hroot::kUtilitiesSettings]);
  if (utilities[hutil::kExcludeGhost] == 1) return;

  if (forced) {
    hom_say("PHASE ZZVOLKEN_GHOST ENTERED");
  } else {
    hom_say({"INFO: PHASE WITH LIMITED SOLUBILITY OF ELEMENT(S) ", "EXIST"});
    hom_say("A FALLBACK PHASE ZZVOLKEN_GHOST WILL BE DEFINED");
  }
  hom_say("ALONG WITH THE FOLLOWING PARAMETERS:");

  std::vector<std::string> names;
  std::string constituents;
  for (const i64 el : elements) {
    names.push_back(element_name(el, rez));
    constituents += names.back() + ",";
  }
  const std::string failed = "ERROR ENTERING ZZVOLKEN_GHOST PHASE";
  // The order of the commands matters: the parameters below name both this phase and GHOSTFUN, so
  // these two must exist first.
  if (!rez_command(concat({"ENTER_PHASE ZZVOLKEN_GHOST,@,1,", constituents, ",,,,,!"}), rez, iw)) {
    hom_say(failed);
    return;
  }
  // The function starts at 0 as a placeholder until mrxvolkenghost_2 amends it.
  if (!rez_command("ENTER_SYMBOL FUNCTION GHOSTFUN 298.15 0.0; 6000.0 N,,,,!", rez, iw)) {
    unit_write_line(output_unit(), list_directed({failed}));
    return;
  }
  // Each end member refers to the same function, so amending GHOSTFUN shifts the whole phase at
  // once.
  for (const std::string& name : names) {
    if (!rez_command(concat({"ENTER_PARAMETER G(ZZVOLKEN_GHOST,", name, ";0) 298.15 GHOSTFUN; 6000.0 N,,,,!"}),
                     rez, iw)) {
      hom_say(failed);
      return;
    }
  }
  for (std::size_t a = 0; a < names.size(); ++a) {
    // Starting at a + 1 enters each pair once: three elements give the pairs 1-2, 1-3 and 2-3.
    for (std::size_t b = a + 1; b < names.size(); ++b) {
      if (!rez_command(concat({"ENTER_PARAMETER L(ZZVOLKEN_GHOST,", names[a], ",", names[b],
                               ";0) 298.15 -1.0; 6000.0 N,,,,!"}),
                       rez, iw)) {
        hom_say(failed);
        return;
      }
    }
  }
  // Suspended, the phase stays out of equilibria until its status is changed. The phase iterator
  // then skips it, which is why lookups by name go through every index.
  std::string line = fixed_width("CH-ST PH ZZVOLKEN_GHOST=SUS;!", kCommandWidth);
  i64 pos = 0;
  qequic(line, pos, rova3, scratch, rez, static_cast<i64>(kCommandWidth));
  i64 code = 0;
  if (sg1err(code)) hom_say(failed);
}

void mrxvolkenghost_2(i64 root_at, i64 pairs, const i64* phases, Ws /*rova3*/, Ws rez, Ws iw,
                      double p_low, double p_high, double t_low, double t_high) {
  const RecordView<HomSystemRecord> system(iw, RecordView<HomRootRecord>(iw, root_at)[hroot::kSystemRecord]);
  // The level is set once per system record; later calls return here.
  if (system[hsys::kGhostFunctionDone] == 1) return;
  i64 ghost = 0;
  for (i64 p = 1; p <= nph(rez); ++p) {
    if (phase_name(p, rez) == kGhostPhaseName) ghost = p;
  }
  const i64 vacancy = vacancy_species_of(rez);
  bool any = false;
  double largest = 0.0;
  for (i64 j = 0; j < pairs; ++j) {
    const i64 phase = phases[j];
    // The ghost phase must not contribute to the maximum that defines its own energy.
    if (phase == ghost) continue;
    Structure s = structure_of(phase, rez);
    // The number of end members is the product of the constituent counts: 2 and 3 give 6. No
    // sublattices, or an empty one, gives 0 and the phase is skipped.
    i64 members = s.nsub > 0 ? 1 : 0;
    for (i64 sub = 0; sub < s.nsub; ++sub) members *= s.counts[sub];
    if (members < 1) continue;
    std::vector<i64> pick(static_cast<std::size_t>(s.nsub), 0);
    for (i64 m = 0; m < members; ++m) {
      i64 first = 0;
      for (i64 sub = 0; sub < s.nsub; ++sub) {
        const i64 c = s.counts[sub];
        for (i64 k = 0; k < c; ++k) {
          // The fractions of a sublattice still sum to 1: three constituents get 0.99999998, 1e-8
          // and 1e-8.
          s.fractions[first + k] =
              k == pick[sub] ? 1.0 - static_cast<double>(c - 1) * kEndMemberTrace : kEndMemberTrace;
        }
        first += c;
      }
      i64 set = 1;
      // This sets the phase's constitution in the workspace, and puttp below sets temperature and
      // pressure. Neither is put back here, so callers must not count on their former values.
      gspyf(phase, set, s.fractions.data(), rez);
      double atoms = 0.0;
      first = 0;
      for (i64 sub = 0; sub < s.nsub; ++sub) {
        double in_sublattice = 0.0;
        for (i64 k = 0; k < s.counts[sub]; ++k) {
          const i64 species = s.species[first + k];
          if (vacancy != 0 && species == vacancy) continue;
          in_sublattice += s.fractions[first + k] * elements_of(species, rez).atoms;
        }
        // Counts the atoms in one formula unit, vacancies adding none. Dividing by it makes phases
        // with different site numbers comparable.
        atoms += s.sites[sub] * in_sublattice;
        first += s.counts[sub];
      }
      // The energy is sampled at the four corners of the temperature and pressure ranges only.
      for (const double t : {t_low, t_high}) {
        for (const double p : {p_low, p_high}) {
          const double tp[2] = {t, p};
          puttp(tp, rez);
          double g = 0.0;
          gmc(phase, 1, g, rez);
          if (atoms <= 0.0) continue;
          const double per_atom = g / atoms;
          // The first value is taken whatever its sign. Starting the maximum from 0 would hide the
          // case where all energies are negative.
          largest = any ? std::max(largest, per_atom) : per_atom;
          any = true;
        }
      }
      // Counts through the combinations like an odometer, first sublattice fastest. Counts 2 and 3
      // give (0,0), (1,0), (0,1), (1,1), (0,2), (1,2).
      for (i64 sub = 0; sub < s.nsub; ++sub) {
        if (++pick[sub] < s.counts[sub]) break;
        pick[sub] = 0;
      }
    }
  }
  const i64 elements = nelnova(rez);
  // The logarithm is negative, so this raises the level by R T ln(n), the most that ideal mixing
  // of n elements can lower it. Four elements at 1000 K add about 11526. The lower bound of 1
  // avoids a division by zero.
  const double value =
      largest - kMolarGasConstant * t_high * std::log(1.0 / static_cast<double>(std::max<i64>(elements, 1)));
  amend_ghostfun(trim_blanks(fmt_e(value, 24, 15)), rez);
  // Set before the error check, so a failed amendment is reported but not tried again.
  system[hsys::kGhostFunctionDone] = 1;
  i64 code = 0;
  if (sg1err(code)) {
    reserr();
    hom_say("ERROR AMENDING GHOSTFUN");
  }
}

void amend_ghostfun(std::string_view value, Ws rez) {
  i64 index = 0;
  i64 rec = 0;
  ixnam(kGhostFunctionName, rezh::kSymbolTable, index, rec, rez);
  // The error stays pending, and the check at the end of mrxvolkenghost_2 reports it.
  if (error_pending()) return;
  std::string line = fixed_width(concat({"298.15 ", trim_blanks(value), "; 6000.0 N"}), 256);
  i64 pos = 0;
  {
    // The guard lives only in this block, so the restriction to the line's own answers ends once
    // the expression has been read.
    AnswersFromLineOnly line_only;
    gsrnew("*", line, pos, {"T", "P"}, {1.0, 1.0}, rezh::kSymbolTable, rec + tpsymw::kRecord, rez);
  }
  if (error_pending()) return;
  link_symbol_function(rec, rez);
  gsfc(rez);
  java_set_symbol(kGhostFunctionName, rez);
  i64 code = 0;
  sg1err(code);
}

}  // namespace vn
