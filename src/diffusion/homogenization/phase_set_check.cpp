// Whether a phase, in any composition set, that the run does not simulate
// becomes stable at the composition of some finite volume: one
// equilibrium (with global minimisation when asked) per volume, with every
// phase entered but the excluded ones.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "database/database.hpp"
#include "diffusion/data/phase_lookup.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/homogenization/grid_equilibria.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/run_stage_services.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/equilibrium/condition_by_name.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"

namespace vn {

namespace {

// Composition sets are named by one digit.
constexpr std::string_view kSetDigits = "123456789";
constexpr i64 kMostSets = 9;
// The exclusion list holds at most 20 entries (system words 38-57, 58-77).
constexpr i64 kMostExcluded = 20;

struct CheckPair {
  i64 phase = 0;
  i64 set = 0;
  std::string name;
  bool simulated = false;
  bool stable = false;
};

bool failed() {
  i64 code = 0;
  return sg2err(code);
}

bool command(std::string_view text, Ws rova3, Ws scratch, Ws rez) {
  hom_rova3_command(text, rova3, scratch, rez);
  return !failed();
}

// The ROVA-3 global-minimisation settings as they stand, put back when
// the object goes: a retry with global minimisation leaves them as the
// run (or the user) had them.
class GlobalMinimisationSettings {
 public:
  explicit GlobalMinimisationSettings(Ws rova3)
      : rova3_(rova3),
        words_{rova3[r3h::kOptions], rova3[r3h::kOptions + 1]},
        mode_(roptim2.mode) {}
  ~GlobalMinimisationSettings() {
    rova3_[r3h::kOptions] = words_[0];
    rova3_[r3h::kOptions + 1] = words_[1];
    roptim2.mode = mode_;
  }
  GlobalMinimisationSettings(const GlobalMinimisationSettings&) = delete;
  GlobalMinimisationSettings& operator=(const GlobalMinimisationSettings&) = delete;

 private:
  Ws rova3_;
  std::array<i64, 2> words_;
  i64 mode_;
};

// The equilibrium of one volume. A local minimisation can fail where the
// state is plain (a dilute single-phase volume with phases entered that
// it does not hold, among them the ghost phase, ends at the iteration
// limit): it is tried again with global minimisation, as the run's own
// equilibrium fallback does, and the settings go back as they were.
bool volume_equilibrium(bool global, Ws rova3, Ws scratch, Ws rez) {
  const std::string compute = concat({rova3_command::kComputeEquilibrium, ";!"});
  if (command(compute, rova3, scratch, rez)) return true;
  if (global) return false;
  reserr();
  const GlobalMinimisationSettings kept(rova3);
  // Not the user's choice being overridden: no warning about it.
  clrb(rova3_option::kGlobalOffByUser, rova3.at(r3h::kOptions));
  if (!command("ADVANCED_OPTIONS GLOBAL_MINIMIZATION Y,,,,,,,;!", rova3, scratch, rez)) {
    return false;
  }
  return command(compute, rova3, scratch, rez);
}

// The line that names the state at which the check failed and the error
// it met (pending on entry).
std::string failed_state(double t, double p, const std::vector<std::string>& elements,
                         const double* x) {
  const auto number = [](double v) {
    const std::string text = fmt_g(v, 12, 5);
    const std::string_view kept = trim_blanks(text);
    return std::string(kept.substr(std::min(first_non_blank(kept, 0), kept.size())));
  };
  i64 code = 0;
  std::string routine(6, ' ');
  std::string message(120, ' ');
  sg3err(code, routine, message);
  std::string line = concat({"at T=", number(t), " P=", number(p)});
  for (std::size_t i = 0; i < elements.size(); ++i) {
    line += concat({" N(", elements[i], ")=", number(x[i])});
  }
  return concat({line, ": ERROR ", std::to_string(code), " IN ", trim_blanks(routine), ": ",
                 trim_blanks(message)});
}

std::string set_name(std::string_view phase, i64 set) {
  return concat({phase, "#", kSetDigits.substr(static_cast<std::size_t>(set - 1), 1)});
}

}  // namespace

void mrxcheck_phase_set(bool& found, i64 points, i64 nel, i64 nph, i64 global_minimisation,
                        i64 excluded, const i64* phases, const i64* sets,
                        const i64* excluded_phases, const i64* excluded_sets, double t, double p,
                        const double* compositions, Ws rez, Ws /*iw*/, Ws rova3, Ws scratch,
                        i64& error) {
  found = false;
  error = 0;
  const auto error_exit = [&](bool say) {
    if (say) hom_say("Error checking phase set");
    reserr();
    error = 1;
  };
  // The equilibria hold the disordered part of an ordered phase as that
  // ordered phase, which is the one the walk below meets.
  const auto computed = [&](i64 phase) { return equilibrium_phase(phase, rez); };
  std::vector<i64> rez_phases;
  std::vector<std::string> names;
  i64 ph = 0;
  for (ffph(ph, rez); ph != kMissingInt; fnph(ph, rez)) {
    rez_phases.push_back(ph);
    names.push_back(rez_phase_name(ph, rez));
    // The names go into command lines: each must be one item there.
    if (!one_command_item(names.back(), "MRXCPS")) return error_exit(true);
  }
  qseleq(1, rova3);

  // How many composition sets each phase has: the first set that cannot
  // be suspended is one too many.
  std::vector<i64> set_counts;
  for (const std::string& name : names) {
    i64 c = 2;
    for (;;) {
      if (!command(concat({rova3_command::kChangeStatus, " PHASES ", name, "#", std::to_string(c),
                           "=SUSPENDED,,,,;!"}),
                   rova3, scratch, rez)) {
        reserr();
        break;
      }
      if (++c > kMostSets) {
        error = 1;
        hom_say("Composition set numbers >9 not supported");
        return;
      }
    }
    set_counts.push_back(c - 1);
  }
  i64 total = 0;
  for (const i64 c : set_counts) total += c;
  if (total == nph) return;

  hom_rova3_command(concat({rova3_command::kSetCondition, " *=NONE;!"}), rova3, scratch, rez);
  if (!command(concat({rova3_command::kChangeStatus, " PHASES *=ENTERED,,,,;!"}), rova3, scratch,
               rez))
    return error_exit(false);
  if (global_minimisation == 1 &&
      !command("ADVANCED_OPTIONS GLOBAL_MINIMIZATION Y,,,,,,,;!", rova3, scratch, rez))
    return error_exit(false);

  std::vector<std::string> elements;
  i64 e = 0;
  for (ffel(e, rez); e != kMissingInt && static_cast<i64>(elements.size()) < nel; fnel(e, rez)) {
    if (e < 1) continue;
    std::string name;
    gselb(name, e, rez);
    elements.emplace_back(trim_blanks(name));
  }

  std::vector<CheckPair> pairs;
  for (std::size_t k = 0; k < rez_phases.size(); ++k)
    for (i64 c = 1; c <= set_counts[k]; ++c) {
      CheckPair pair{rez_phases[k], c, set_name(names[k], c)};
      for (i64 j = 0; j < nph; ++j) pair.simulated = pair.simulated || (computed(phases[j]) == pair.phase && sets[j] == c);
      pairs.push_back(pair);
    }
  for (i64 x = 0; x < std::min(excluded, kMostExcluded); ++x) {
    bool simulated = false;
    for (i64 j = 0; j < nph; ++j)
      simulated = simulated || (computed(phases[j]) == computed(excluded_phases[x]) && sets[j] == excluded_sets[x]);
    if (simulated) continue;
    for (CheckPair& pair : pairs) {
      if (pair.phase != computed(excluded_phases[x]) || pair.set != excluded_sets[x]) continue;
      pair.simulated = true;
      if (!command(
              concat({rova3_command::kChangeStatus, " PHASES ", pair.name, "=SUSPENDED,,,,;!"}),
              rova3, scratch, rez))
        return error_exit(true);
    }
  }

  dscond("T", t, rova3, rez);
  dscond("P", p, rova3, rez);
  if (failed()) return error_exit(false);
  for (i64 point = 0; point < points; ++point) {
    for (std::size_t i = 0; i < elements.size(); ++i)
      dscond(concat({"N(", elements[i], ")"}), compositions[point * nel + static_cast<i64>(i)], rova3, rez);
    if (!volume_equilibrium(global_minimisation == 1, rova3, scratch, rez)) {
      hom_say("Error checking phase set");
      hom_say(failed_state(t, p, elements, compositions + point * nel));
      return error_exit(false);
    }
    for (CheckPair& pair : pairs) {
      if (pair.simulated || pair.stable) continue;
      double amount = 0.0;
      qgval(concat({"NPM(", pair.name, ")"}), amount, rova3, rez);
      if (failed()) return error_exit(true);
      if (amount > 0.0) pair.stable = true;
    }
  }
  for (const CheckPair& pair : pairs) {
    if (pair.simulated || !pair.stable) continue;
    found = true;
    hom_say(concat({"INFO: ", pair.name, " is stable but not entered in the simulation"}));
  }
  if (global_minimisation == 1 &&
      !command("ADVANCED_OPTIONS GLOBAL_MINIMIZATION N,,,,,,,;!", rova3, scratch, rez))
    return error_exit(false);
}

}  // namespace vn
