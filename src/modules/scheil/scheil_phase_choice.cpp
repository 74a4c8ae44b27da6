// The liquid, gas and primary phases of a Scheil run as the SCHEIL console
// resolves them before it starts the run.
#include "modules/scheil/scheil_phase_choice.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "zuvo/console/scheil_log.hpp"
#include "modules/scheil/scheil_outside_services.hpp"
#include "modules/scheil/scheil_phase_sets.hpp"
#include "modules/scheil/scheil_support_modules.hpp"
#include "modules/scheil/solute_trapping_variables.hpp"
#include "rez/data/data.hpp"
#include "support/command_matching.hpp"
#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/number_reading.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

constexpr std::size_t kNameLength = 24;
// Sizes of the arrays that gsphs fills in scheil_check_gas_phase_elements. The call passes no
// lengths, so these limits have to hold for the gas phase itself.
constexpr std::size_t kMaxGasSublattices = 10;
constexpr std::size_t kMaxGasConstituents = 5000;

// An empty name first gets 24 blanks, because the copy works on the width the string already has.
void set_name(std::string& name, std::string_view text) {
  if (name.empty()) name.assign(kNameLength, ' ');
  copy_to_width(name, text);
}

// The phase of a name that may carry "#" and a set number; the set is
// checked for being a number only, since the liquid is a phase, not a set.
void look_up_phase(std::string_view text, i64& phase, Ws g) {
  std::string base(trim_blanks(text));
  const std::size_t hash = base.find('#');
  if (hash != std::string::npos) {
    i64 set = 0;
    // Reading starts at the 1-based position just after the "#": in "FCC_A1#2" the "#" has index
    // 6, so the digit stands at position 8, which is 6 + 2.
    i64 pos = static_cast<i64>(hash) + 2;
    getint(base, pos, set);
    // On this way out `phase` keeps the value the caller gave it, so callers test the pending
    // error before they use the index.
    if (error_pending()) return;
    base.resize(hash);
  }
  gspha(base, phase, g);
}

// When there is none, the name stays "DEFAULT", so that a later run chooses
// automatically again instead of looking up a blank name.
void automatic_liquid(std::string& name, i64& liquid, Ws g) {
  // gtliqn blanks the name before it searches and fills it only on success, which is why the zero
  // case has to write "DEFAULT" back.
  gtliqn(name, liquid, g);
  if (liquid == 0) {
    set_name(name, "DEFAULT");
    scheil_log_line("No valid liquid phase found, please set a liquid phase name and try again");
  }
}

}  // namespace

// Call this with no error pending: the test after the look-up cannot tell an older error from its
// own, and would clear it and fall back to the automatic choice.
void find_scheil_liquid_phase(std::string& name, i64& liquid, Ws g) {
  liquid = 0;
  // Only the first seven characters count and case matters: "DEFAULT" padded with blanks matches,
  // "DEFA" or "default" is looked up as a phase name.
  if (name.compare(0, 7, "DEFAULT") == 0) {
    automatic_liquid(name, liquid, g);
    return;
  }
  i64 phase = 0;
  look_up_phase(name, phase, g);
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    // Written before the name is overwritten, so that the message still quotes what the user gave.
    scheil_log_line(concat({"No phase named ", trim_blanks(name), ", using default liquid phase"}));
    reserr();
    set_name(name, "DEFAULT");
    automatic_liquid(name, liquid, g);
    return;
  }
  std::string full(kNameLength, ' ');
  gsphb(full, phase, g);
  // The index is already known here, so a failure to read the full name is not fatal: the error is
  // cleared and the user's own text stays as the name.
  if (error_pending()) {
    reserr();
  } else {
    set_name(name, trim_blanks(full));
  }
  liquid = phase;
  scheil_log_line(concat({" LIQUID PHASE NAME: ", trim_blanks(name)}));
}

// Has to run before find_scheil_gas_phase, which sets the gas index and the evaporation switch on
// success but does not reset them otherwise. Without this call the values of an earlier run would
// remain. The index -1 counts as "no gas phase" in scheil_prepare_calculate_from_gas, which
// accepts positive indices only.
void initialize_scheil_gas_variables(bool calculate_from_gas) {
  scheil_gas::set_gas_phase_index(-1);
  scheil_gas::set_gas_transition_calculation(calculate_from_gas);
  scheil_gas::gas_in_system = false;
  scheil_gas::set_evaporation_property_calculation(false);
}

void find_scheil_gas_phase(std::string_view gas_name, bool evaporation, i64 liquid, Ws g) {
  i64 phase = 0;
  {
    // Only this look-up's failure is handled here.
    const KeepPendingError keep;
    look_up_phase(gas_name, phase, g);
    // A name that finds nothing and a name that finds the liquid are treated alike: the error, if
    // there is one, is cleared and the phase marked as gas is taken instead.
    if (error_pending() || phase == liquid) {
      reserr();
      identify_gas_phase(phase, g);
      if (error_pending()) {
        // Left pending for the console, which then stops the run.
        phase = -1;
        scheil_gas::gas_in_system = false;
        return;
      }
    }
  }
  // The liquid is tested a second time because the phase may now come from identify_gas_phase, not
  // from the name. With no phase marked as gas that routine gives -1, which also ends in the "no
  // gas" branch.
  if (phase > 0 && phase != liquid) {
    scheil_gas::set_gas_phase_index(phase);
    scheil_gas::gas_in_system = true;
  } else {
    scheil_gas::gas_in_system = false;
  }
  if (scheil_gas::gas_in_system && evaporation) {
    scheil_gas::set_evaporation_property_calculation(true);
  }
}

// Reads the index and the flag that find_scheil_gas_phase records, so it comes after that call.
void scheil_prepare_calculate_from_gas(Ws g) {
  const i64 gas = scheil_gas::get_gas_phase_index();
  if (gas <= 0) {
    scheil_log_line("No valid gas phase in the system.");
  } else {
    std::string name(kNameLength, ' ');
    gsphb(name, gas, g);
    // The name is needed for the message alone, so a failed read is dropped and does not stop the
    // run.
    if (error_pending()) reserr();
    scheil_log_line(concat({" GAS PHASE NAME: ", trim_blanks(name)}));
  }
  // This replaces the switch given to initialize_scheil_gas_variables and turns the transition on
  // whenever a gas phase exists, even if it was off before. Call it only for a run that is to
  // calculate from the gas.
  scheil_gas::set_gas_transition_calculation(scheil_gas::gas_in_system);
}

// Collects the elements of the current equilibrium, then walks the gas constituents for each one
// until a species that contains it turns up. Errors of the data calls stay pending and end the
// check without a verdict.
void scheil_check_gas_phase_elements(Ws g, Ws w) {
  if (!scheil_gas::gas_in_system) return;
  const i64 gas = scheil_gas::get_gas_phase_index();
  i64 set = 1;
  i64 nsub = 0;
  std::array<i64, kMaxGasSublattices> counts{};
  std::vector<i64> species(kMaxGasConstituents, 0);
  std::vector<double> fractions(kMaxGasConstituents, 0.0);
  std::array<double, kMaxGasSublattices> sites{};
  std::array<double, 3> sums{};
  gsphs(gas, set, nsub, counts.data(), species.data(), fractions.data(), sites.data(),
        sums.data(), g);
  if (error_pending()) return;
  i64 listed = 0;
  // The constituents of all sublattices lie one after another in `species`, so the sum of the
  // counts is the length of the list: counts of 3 and 1 give 4 entries. The clamps keep both loops
  // inside the arrays.
  for (i64 k = 0; k < std::clamp<i64>(nsub, 0, static_cast<i64>(kMaxGasSublattices)); ++k) {
    listed += counts[static_cast<std::size_t>(k)];
  }
  listed = std::clamp<i64>(listed, 0, static_cast<i64>(kMaxGasConstituents));

  // The elements of the system: the components in use, without the vacancy
  // and the electron (index 0 and below), which databases select as system
  // components beside the real elements and which no neutral gas holds.
  std::vector<i64> elements;
  const i64 eq = iqpreq(w);
  if (error_pending()) return;
  for (const i64 c : chain(w, w[eq + eqw::kComponents])) {
    const i64 component = w[c + cmw::kElement];
    if (w[c + cmw::kStatus] <= 0 || component < 1) continue;
    std::string name(kNameLength, ' ');
    qgscmb(name, component, w, g);
    if (error_pending()) return;
    // Tests for the two letters "VA", so the element "V" is kept and only the vacancy is passed
    // over.
    if (trim_blanks(name).starts_with("VA")) continue;
    elements.push_back(component);
  }

  std::array<i64, kMaxSpeciesElements> in_species{};
  std::array<double, kMaxSpeciesElements> factors{};
  for (const i64 element : elements) {
    bool held = false;
    for (i64 k = 0; k < listed && !held; ++k) {
      i64 n = 0;
      double atoms = 0.0;
      double charge = 0.0;
      gssps(species[static_cast<std::size_t>(k)], n, in_species.data(), factors.data(), atoms,
            charge, g);
      if (error_pending()) return;
      // `in_species` is reused for each constituent without being cleared, so the search must stop
      // at n; entries beyond it can belong to a species read earlier.
      n = std::clamp<i64>(n, 0, static_cast<i64>(kMaxSpeciesElements));
      held = std::find(in_species.begin(), in_species.begin() + n, element) !=
             in_species.begin() + n;
    }
    // The first element without a constituent ends the check. A gas phase with no listed
    // constituents therefore fails at the first element.
    if (!held) {
      scheil_gas::set_gas_transition_calculation(false);
      scheil_log_line(
          "The selected gas phase is not viable. It does not contain all elements of the system.");
      st2err(6123, "scheil_check_gas_phase_elements", "Gas phase not viable");
      return;
    }
  }
}

void scheil_interpret_user_given_phasename(std::string& answer, i64& primary, i64& primary_set,
                                           i64 liquid, bool trapping, Ws w, Ws g) {
  capson(answer);
  // The pair -1, -1 is set before any test, so each early return below means the automatic choice.
  primary = -1;
  primary_set = -1;
  const std::string wanted(trim_blanks(answer));
  bool exact = false;
  // The empty answer has to be caught here, since an empty text is a prefix of every phase name.
  // An abbreviation of AUTOMATIC is accepted before the phases are searched, so it wins over a
  // phase name it would also fit.
  if (wanted.empty() || labbr(wanted, "AUTOMATIC", exact)) return;

  const i64 eq = iqpreq(w);
  if (error_pending()) return;
  i64 first = 0;
  bool ambiguous = false;
  for (const i64 rec : chain(w, w[eq + eqw::kPhases])) {
    std::string name(26, ' ');
    qbphn1(w[rec + zpw::kPhase], w[rec + zpw::kSet], name, g);
    if (!trim_blanks(name).starts_with(wanted)) continue;
    if (first == 0) {
      // Further sets of the same phase do not make the answer ambiguous; the first record stays.
      // With FCC_A1#1, FCC_A1#2 and FCC_L12#1 in the chain, "FCC_A" gives set 1 of FCC_A1,
      // "FCC_A1#2" gives set 2, and "FCC" is ambiguous.
      first = rec;
    } else if (w[rec + zpw::kPhase] != w[first + zpw::kPhase]) {
      ambiguous = true;
      break;
    }
  }
  if (ambiguous) {
    scheil_log_line("Phase name given is not unambigious, selecting primary phase automatically");
    return;
  }
  if (first == 0) {
    scheil_log_line("No phase with this name, selecting primary phase automatically");
    return;
  }
  const i64 phase = w[first + zpw::kPhase];
  const i64 set = w[first + zpw::kSet];
  if (!trapping) {
    bool without_mobility = true;
    {
      // A phase without a diffusion record counts as one without mobility
      // data; the look-up's error is not the caller's.
      const KeepPendingError keep;
      // dcidn has to be called before the error test, because it is the call that raises the
      // error. The error is then cleared while the guard is still in scope.
      without_mobility = diffusion_data_services::dcidn(phase, g) || error_pending();
      reserr();
    }
    if (without_mobility) {
      scheil_log_line("No diffusion data for this phase, selecting primary phase automatically");
      return;
    }
  }
  // Stored ahead of the last two tests; each of them puts -1 back when it refuses the phase.
  primary = phase;
  primary_set = set;
  if (trapping &&
      !scheil_solute_trapping_variables::primary_candidate_has_all_elements(phase, set, true, g)) {
    primary = -1;
    primary_set = -1;
    scheil_log_line(
        "All selected elements must be part of the phase definition, selecting primary phase "
        "automatically");
    return;
  }
  // This test comes last, so a liquid refused by an earlier test has already been reported with
  // that test's message.
  if (phase == liquid) {
    primary = -1;
    primary_set = -1;
    scheil_log_line(
        "Liquid phase can not be the primary phase, selecting primary phase automatically");
  }
}

}  // namespace vn
