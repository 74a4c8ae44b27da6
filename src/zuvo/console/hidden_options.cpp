// The options of ADVANCED_OPTIONS that its listing never shows: the map
// mode, the Gibbs energy benchmarks, alternative phase names, the run mode
// of the Gibbs energy system, a wall-clock timer, the report on convergence
// problems and two switches of the equilibrium iteration.
#include <array>
#include <string>

#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/outside_services.hpp"
#include "support/questions.hpp"
#include "support/random_and_timing.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/console/advanced_options.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/console/gibbs_energy_benchmarks.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

// The longest name, ALTERNAT_PHASE_NAME_VIEW, fills all 24 characters; a longer one needs a
// greater width.
constexpr std::size_t kOptionWidth = 24;
constexpr i64 kMostEvaluations = 10'000'000;
constexpr i64 kMostIterations = 100'000;

namespace hidden_row {
// Row numbers count from 1 in the order of the names in hidden_option_table. A name added or moved
// there needs the same change here, or the wrong option runs.
constexpr i64 kVerbose = 1;
constexpr i64 kBreakCondition = 2;
constexpr i64 kMapModeNew = 3;
constexpr i64 kMapModeOld = 4;
constexpr i64 kBenchmarkEnergy = 5;
constexpr i64 kBenchmarkDerivatives = 6;
constexpr i64 kAlternatePhaseNames = 7;
constexpr i64 kSetRunMode = 8;
constexpr i64 kReportDeltaTime = 9;
constexpr i64 kConvergenceProblems = 10;
constexpr i64 kRoundResults = 11;
constexpr i64 kChangeEquilibriumAlgo = 12;
constexpr i64 kChangeYmin = 13;
}  // namespace hidden_row

void message(std::string_view text) { console_message(list_directed({text})); }

CommandEnd map_mode(i64 mode, std::string_view text) {
  message(text);
  unit_flush(output_unit());
  // MAP reads this value later. It leaves -1 as it is and uses Version R, whereas from 0 it
  // chooses the version itself by the answer and qispax.count.
  mapmod.map_version = mode;
  return CommandEnd::loop;
}

// Asks for a count and runs the benchmark until an answer out of range
// ends the option or the benchmark fails.
template <class Run>
CommandEnd benchmark(i64& pos, std::string_view prompt, i64 most, Run run) {
  std::string& line = rova3_console_state().line;
  for (;;) {
    i64 n = 0;
    // The default of 0 is below the smallest count, so taking it ends the loop. With 1000 and then
    // 0 as answers the benchmark runs once and the option ends.
    gparid(prompt, line, pos, n, 0, filhlp);
    if (error_pending()) return CommandEnd::check;
    // A count above the limit is not cut down to it: it ends the option without a run, just as 0
    // does.
    if (n < 1 || n > most) return CommandEnd::loop;
    run(n);
    if (error_pending()) return CommandEnd::check;
  }
}

// One bit of the status word with the messages for on and off.
CommandEnd switch_bit(Rova3Call& c, i64& pos, std::string_view prompt, i64 b,
                      std::string_view on_text, std::string_view off_text) {
  // The present state of the bit is offered as the default. An answer of 0 means that no yes or no
  // was obtained, and the bit stays as it was.
  const char answer = ask_yes_no(prompt, pos, option_set(c, b));
  if (answer == 0) return CommandEnd::check;
  set_option(c, b, is_yes(answer));
  message(is_yes(answer) ? on_text : off_text);
  return CommandEnd::loop;
}

CommandEnd set_run_mode(i64& pos) {
  message("RUN MODES:");
  message("1: Prefer the engine's own Gibbs energy system");
  message("2: Prefer the Gibbs energy system of the Java side");
  message("3: Compare the two Gibbs energy systems");
  i64 mode = 0;
  // The mode in force is the default, so accepting it leaves the preference unchanged.
  gparid("RUN MODE ", rova3_console_state().line, pos, mode, get_preferred_run_mode(), filhlp);
  if (error_pending()) return CommandEnd::check;
  set_preferred_run_mode(mode);
  return CommandEnd::check;
}

}  // namespace

const std::string* hidden_option_table() {
  // Static, because the caller gets a bare pointer to the first name: the table is built at the
  // first call and stays in place afterwards. It has no end mark, so a reader must stop after
  // kHiddenOptions names.
  static const std::array<std::string, kHiddenOptions> table =
      fixed_width_table({"VERBOSE_MAP_AND_STEP", "BREAK_CONDITION", "MAP_MODE_NEW", "MAP_MODE_OLD",
                         "BENCHMARK_ENERGY", "BENCHMARK_DERIVATIVES", "ALTERNAT_PHASE_NAME_VIEW",
                         "SET_RUN_MODE", "REPORT_DELTA_TIME", "INFORM_CONVERGENCE_PROB",
                         "ROUND_RESULTS", "CHANGE_EQUILIBRIUM_ALGO", "CHANGE_YMIN"},
                        kOptionWidth);
  return table.data();
}

// Some rows are handed to run_advanced_option under its own row numbers, and the others are done
// here. Rows that may leave an error pending end with check, while plain settings end with loop.
CommandEnd run_hidden_option(Rova3Call& c, i64 row, i64& pos) {
  switch (row) {
    case hidden_row::kVerbose: return run_advanced_option(c, aopt_row::kVerbose, pos);
    case hidden_row::kBreakCondition: return run_advanced_option(c, aopt_row::kBreakCondition, pos);
    case hidden_row::kMapModeNew: return map_mode(0, "Version S map mode selected");
    case hidden_row::kMapModeOld: return map_mode(-1, "Version R map mode selected");
    case hidden_row::kBenchmarkEnergy:
      // The benchmark sets its own T, P and constitutions in the Gibbs energy system, so the
      // values there afterwards are not those of the current equilibrium.
      return benchmark(pos, "Number of energy calculations ", kMostEvaluations,
                       [&](i64 n) { benchmark_rez(n, c.rova3, c.rez); });
    case hidden_row::kBenchmarkDerivatives:
      return benchmark(pos, "Number of iterations ", kMostIterations,
                       [&](i64 n) { benchmark2_rez(n, c.rova3, c.rez); });
    case hidden_row::kAlternatePhaseNames: {
      // Asked here and not through switch_bit because this option writes no message after the
      // change.
      const char answer = ask_yes_no("VIEW ALTERNAT PHASE NAME? ", pos,
                                     option_set(c, option_bit::kAlternateNames));
      if (answer == 0) return CommandEnd::check;
      set_option(c, option_bit::kAlternateNames, is_yes(answer));
      return CommandEnd::loop;
    }
    case hidden_row::kSetRunMode: return set_run_mode(pos);
    case hidden_row::kReportDeltaTime:
      vntiming(output_unit());
      return CommandEnd::loop;
    case hidden_row::kConvergenceProblems:
      why(c.rova3, c.rez);
      return CommandEnd::check;
    case hidden_row::kRoundResults:
      // This row switches the bit of the experimental algorithm; the bit of the site fraction
      // limit belongs to the next row. Go by the bit and the question, not by the row name.
      return switch_bit(c, pos, "USE EXPERIMENTAL EQUILIBRIUM ALGORITHM? ",
                        option_bit::kExperimentalAlgorithm,
                        "USING EXPERIMENTAL EQUILIBRIUM ALGORITHM",
                        "USING STANDARD EQUILIBRIUM ALGORITHM");
    case hidden_row::kChangeEquilibriumAlgo:
      return switch_bit(c, pos, "CHANGE SITE FRACTION LIMIT WHEN THIS MIGHT HELP CONVERGENCY? ",
                        option_bit::kSiteFractionLimit, "CHANGING SITE FRACTION LIMIT AT WILL",
                        "USING STANDARD SITE FRACTION LIMIT");
    case hidden_row::kChangeYmin:
      return run_advanced_option(c, aopt_row::kToggleAlternateMode, pos);
    // An unknown row does nothing and raises no error.
    default: break;
  }
  return CommandEnd::loop;
}

}  // namespace vn
