#include "precipitation/core/alloy_equilibrium.hpp"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "precipitation/core/equilibrium_steps.hpp"
#include "precipitation/core/rova3_helpers.hpp"
#include "precipitation/core/run_services.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/default_constitutions.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/equilibrium/text_writers.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/global/global_minimiser.hpp"
#include "zuvo/stepmap/paraequilibrium.hpp"

namespace vn {
namespace {

constexpr double kWholeSystem = 1e-15;
constexpr double kAmountTolerance = 1e-10;

// The phase's name with its composition set, without trailing blanks.
std::string phase_set_name(i64 phase, i64 set, Ws rova3, Ws rez) {
  std::string text(50, ' ');
  i64 pos = 1;
  qphasw(phase, set, text, pos, rova3, rez);
  return std::string(trim_blanks(text));
}

std::string phase_name(i64 phase, Ws rez) {
  std::string name(24, ' ');
  gsphb(name, phase, rez);
  return std::string(trim_blanks(name));
}

// A miscibility gap of the phase so that a precipitate on it gets a
// composition set of its own.
void miscibility_gap(std::string_view name, std::string_view routine, Ws rova3, Ws scratch,
                     Ws rez) {
  if (error_pending() || !one_command_item(name, routine)) return;
  send_line(concat({"SPECIAL_OPTION SET_MISCIBILITY_GAP ", name, " 2,,,,,,,"}), rova3, scratch,
            rez);
}

void global_minimisation(Ws rova3, Ws rez) {
  NewPhaseList newphl;
  qmjbsv1(0, 6, newphl.words(), rova3, rez);
}

// How far set `set` of the phase is ordered: the difference of the
// dependent element's site fractions on the first two sublattices (0 when
// it cannot be read).
double order_of(i64 phase, i64 set, i64 dependent, Ws rova3, Ws rez) {
  std::string element(2, ' ');
  gselb(element, dependent, rez);
  const std::string set_name = phase_set_name(phase, set, rova3, rez);
  const std::string stem = concat({"Y(", set_name.find('#') == std::string::npos
                                             ? concat({set_name, "#", std::to_string(set)})
                                             : set_name,
                                   ",", trim_blanks(element), "#"});
  double first = 0.0;
  double second = 0.0;
  qgval(stem + "1)", first, rova3, rez);
  if (!error_pending()) qgval(stem + "2)", second, rova3, rez);
  if (error_pending()) {
    reserr();
    return 0.0;
  }
  return std::abs(first - second);
}

// An ordered precipitate in its own disordered matrix (gamma' in gamma):
// the global minimisation of the alloy places the two states in the
// phase's sets; the more ordered one becomes the precipitate's set, and
// the major constituents of both are marked from the fractions found, so
// that the local calculations keep each state in its own set.
void ordered_and_disordered_sets(i64 phase, i64& matrix_set, i64& precipitate_set, i64 dependent,
                                 Ws rova3, Ws rez) {
  global_minimisation(rova3, rez);
  if (error_pending()) return;
  if (order_of(phase, matrix_set, dependent, rova3, rez) >
      order_of(phase, precipitate_set, dependent, rova3, rez))
    std::swap(matrix_set, precipitate_set);
  gssmc(phase, matrix_set, rez);
  if (!error_pending()) gssmc(phase, precipitate_set, rez);
}

double& composition_entry(double* compositions, i64 i, i64 j) {
  return compositions[(i - 1) + kPrecipitateLead * (j - 1)];
}

}  // namespace

void preqcalc(i64* matrix, i64* matrix_set, const i64* precipitates, i64* precipitate_sets,
              i64 npre, i64 dependent, i64 elements, const double* cond, const double* x,
              double* amounts, double& matrix_amount, double* volumes, double& matrix_volume,
              double* matrix_x, double* precipitate_x, Ws rova3, Ws scratch, Ws rez) {
  // The message of the last calculation that failed, kept for the report.
  static std::string last_message(512, ' ');
  const auto fail = [&] {
    std::string line = fixed_width("**** Calculation failed in PREQCALC!", 80);
    swarnmes(line);
    swarnmes(last_message);
    clear_conditions_keeping_error(rova3);
  };
  const auto keep_message = [&] {
    last_message = pending_message(512);
  };

  send_line("             !;", rova3, scratch, rez);
  if (!error_pending()) clear_and_suspend(rova3);
  alloy_conditions(cond[0], cond[1], dependent, elements, x, rova3, rez);
  if (!error_pending()) qphsts(matrix[0], matrix_set[0], kPhaseEntered, 1.0, rova3, rez);
  if (matrix[1] != 0 && !error_pending())
    qphsts(matrix[1], matrix_set[1], kPhaseEntered, 0.0, rova3, rez);
  // Precipitates of an ordered phase sharing its matrix phase: (index,
  // matrix position).
  std::vector<std::pair<i64, int>> ordered_shared;
  for (i64 i = 0; i < npre && !error_pending(); ++i) {
    for (int m = 0; m < 2; ++m) {
      if (matrix[m] == 0 || precipitates[i] != matrix[m]) continue;
      // A set of its own from an earlier run is kept.
      if (precipitate_sets[i] == matrix_set[m]) {
        const std::string name = phase_set_name(matrix[m], matrix_set[m], rova3, rez);
        precipitate_sets[i] = 2;
        miscibility_gap(name, "PREQCALC", rova3, scratch, rez);
      }
      if (gstsph(phase_bit::kOrdered, matrix[m], rez)) ordered_shared.emplace_back(i, m);
      break;
    }
    if (!error_pending())
      qphsts(precipitates[i], precipitate_sets[i], kPhaseEntered, 0.0, rova3, rez);
  }
  for (const auto& [i, m] : ordered_shared) {
    if (error_pending()) break;
    ordered_and_disordered_sets(matrix[m], matrix_set[m], precipitate_sets[i], dependent, rova3,
                                rez);
  }
  if (error_pending()) return fail();
  // Automatic start values would put the ordered and the disordered state
  // into one set again: those sets start from the global minimisation.
  if (ordered_shared.empty()) send_line("SET-ALL-START F;!", rova3, scratch, rez);
  if (!error_pending()) {
    rova3[r3h::kDrivingForces] = -1;
    send_line(concat({rova3_command::kComputeEquilibrium, " -;"}), rova3, scratch, rez);
  }
  keep_message();
  if (error_pending()) {
    qfhqeui(rova3, rez);
    keep_message();
    if (error_pending()) return fail();
  }

  double first = state_value(pvar::kNp, matrix[0], matrix_set[0], 0, rova3, rez);
  if (!error_pending() && std::abs(first - 1.0) <= kWholeSystem) {
    // The matrix takes everything: the global minimisation may find a
    // precipitate the local calculation missed.
    global_minimisation(rova3, rez);
    first = state_value(pvar::kNp, matrix[0], matrix_set[0], 0, rova3, rez);
    if (!error_pending() && std::abs(first - 1.0) <= kWholeSystem)
      write_list(output_unit(), {"**** AT EQUILIBRIUM, NO PRECIPITATE PRESENTS"});
  }
  const double second =
      matrix[1] != 0 ? state_value(pvar::kNp, matrix[1], matrix_set[1], 0, rova3, rez) : 0.0;
  if (error_pending()) return fail();
  if (first != 0.0) {
    if (second != 0.0) write_list(output_unit(), {"**** WARNING ! SECOND MATRIX PHASE INTERRUPTING !"});
    matrix_amount = first + second;
  } else {
    if (second == 0.0) {
      st1err(9000, "PREQCALC", "NO MATRIX PHASE !");
      return fail();
    }
    matrix_amount = second;
    std::swap(matrix[0], matrix[1]);
    std::swap(matrix_set[0], matrix_set[1]);
  }
  if (first <= 0.0) {
    write_list(output_unit(),
               {concat({"SECOND MATRIX TAKING OVER: ", phase_name(matrix[0], rez)}), second});
  } else if (second > 0.0) {
    write_list(output_unit(),
               {concat({"SECOND MATRIX IGNORED: ", phase_name(matrix[1], rez)}), second});
  }

  for (i64 i = 1; i <= npre; ++i) {
    for (i64 j = 1; j <= elements; ++j) {
      composition_entry(precipitate_x, i, j) =
          state_value(pvar::kPhaseX, precipitates[i - 1], precipitate_sets[i - 1], j, rova3, rez);
    }
  }
  phase_composition(matrix[0], matrix_set[0], elements, matrix_x, rova3, rez);
  double sum = 0.0;
  for (i64 i = 0; i < npre; ++i) {
    amounts[i] = state_value(pvar::kNp, precipitates[i], precipitate_sets[i], 0, rova3, rez);
    sum += amounts[i];
  }
  if (error_pending()) return fail();
  if (std::abs(sum - 1.0 + matrix_amount) > kAmountTolerance)
    write_list(output_unit(), {"WARNING! TOTAL AMOUNT NOT EQUAL TO 1 (PREQCALC)"});
  for (i64 i = 0; i < npre; ++i) {
    volumes[i] = state_value(pvar::kVpm, precipitates[i], precipitate_sets[i], 0, rova3, rez);
  }
  // With a second matrix phase its volume per mole of system is added,
  // which leaves the first phase's molar volume while the second is absent.
  matrix_volume = state_value(pvar::kVpm, matrix[0], matrix_set[0], 0, rova3, rez);
  if (matrix[1] != 0) matrix_volume += state_value(pvar::kVp, matrix[1], matrix_set[1], 0, rova3, rez);
  if (error_pending()) return fail();
  qclearc(rova3);
}

void findstable(i64& matrix, i64& matrix_set, const i64* precipitates, i64* precipitate_sets,
                i64 npre, const i64* components, i64 ncomponents, i64 dependent, i64 elements,
                const double* cond, const double* x, Ws rova3, Ws rez) {
  qclearc(rova3);
  alloy_conditions(cond[0], cond[1], dependent, elements, x, rova3, rez);
  global_minimisation(rova3, rez);
  const i64 eq = error_pending() ? 0 : iqpreq(rova3);
  if (error_pending() || eq <= 0) {
    write_list(output_unit(), {"Calculation failed in FINDSTABLE!"});
    return;
  }
  // The stable phase records: the matrix phase's are only counted.
  std::vector<std::pair<i64, i64>> stable;
  i64 matrix_records = 0;
  for (const i64 rec : chain(rova3, rova3[eq + eqw::kPhases])) {
    if (rova3[rec + zpw::kStatus] != 1) continue;
    if (rova3[rec + zpw::kPhase] == matrix) {
      ++matrix_records;
    } else {
      stable.emplace_back(rova3[rec + zpw::kPhase], rova3[rec + zpw::kSet]);
    }
  }
  if (matrix_records > 1)
    write_list(output_unit(), {"MATRIX PHASE HAS MORE THAN ONE COMPOSITION SET !"});
  bool matrix_taken = false;
  for (i64 i = 0; i < npre; ++i) {
    std::vector<i64> sets;
    for (const auto& [phase, set] : stable) {
      if (phase == precipitates[i]) sets.push_back(set);
    }
    if (sets.size() == 1) {
      precipitate_sets[i] = sets.front();
      continue;
    }
    if (sets.empty() || ncomponents <= 0) continue;
    for (const i64 set : sets) {
      double s = 0.0;
      for (i64 c = 0; c < ncomponents; ++c) {
        s += state_value(pvar::kPhaseX, precipitates[i], set, components[c], rova3, rez);
      }
      if (s > 0.4) {
        precipitate_sets[i] = set;
      } else if (s < 0.05 && matrix_records == 0 && !matrix_taken) {
        matrix = precipitates[i];
        matrix_set = set;
        matrix_taken = true;
      }
    }
  }
  if (error_pending()) write_list(output_unit(), {"Calculation failed in FINDSTABLE!"});
}

void calcequil(i64& matrix, i64& matrix_set, const i64* precipitates, i64* precipitate_sets,
               i64 npre, const i64* components, i64 ncomponents, i64 main_component,
               i64 elements, const double* cond, const double* x, double* amounts,
               double& matrix_amount, double* volumes, double& matrix_volume, double* matrix_x,
               double* precipitate_x, Ws rova3, Ws scratch, Ws rez) {
  const auto fail = [&] {
    write_list(output_unit(), {"Calculation failed in CALCEQUIL!"});
    clear_conditions_keeping_error(rova3);
  };
  const auto enter_all = [&] {
    if (!error_pending()) qphsts(matrix, matrix_set, kPhaseEntered, 1.0, rova3, rez);
    for (i64 i = 0; i < npre && !error_pending(); ++i) {
      qphsts(precipitates[i], precipitate_sets[i], kPhaseEntered, 0.0, rova3, rez);
    }
  };
  clear_and_suspend(rova3);
  enter_all();
  bool shares = false;
  for (i64 i = 0; i < npre; ++i) shares = shares || precipitates[i] == matrix;
  const std::string name = phase_set_name(matrix, matrix_set, rova3, rez);
  std::string main_name(2, ' ');
  if (!error_pending()) gselb(main_name, main_component, rez);
  if (shares && !error_pending()) {
    if (main_name.substr(0, 2) == "FE") {
      send_line("SPECIAL_OPTION SET_MISCIBILITY_GAP FCC_A1 2 ,, C FE VA;", rova3, scratch, rez);
    } else {
      miscibility_gap(name, "CALCEQUIL", rova3, scratch, rez);
    }
    for (i64 i = 0; i < npre && !error_pending(); ++i) {
      if (precipitates[i] != matrix) continue;
      precipitate_sets[i] = 2;
      qphsts(precipitates[i], precipitate_sets[i], kPhaseEntered, 0.0, rova3, rez);
    }
  }
  if (error_pending()) return fail();
  findstable(matrix, matrix_set, precipitates, precipitate_sets, npre, components, ncomponents,
             main_component, elements, cond, x, rova3, rez);
  if (!error_pending()) qsuspha(rova3);
  enter_all();
  if (!error_pending()) {
    rova3[r3h::kDrivingForces] = -1;
    send_line(concat({rova3_command::kComputeEquilibrium, " -;"}), rova3, scratch, rez);
  }
  if (error_pending()) {
    reserr();
    global_minimisation(rova3, rez);
  }
  if (error_pending()) return fail();
  for (i64 i = 1; i <= npre; ++i) {
    for (i64 j = 1; j <= elements; ++j) {
      composition_entry(precipitate_x, i, j) =
          state_value(pvar::kPhaseX, precipitates[i - 1], precipitate_sets[i - 1], j, rova3, rez);
    }
  }
  phase_composition(matrix, matrix_set, elements, matrix_x, rova3, rez);
  if (error_pending()) return fail();
  if (shares && matrix_x[main_component - 1] < 0.6)
    write_list(output_unit(), {"WARNING! FCC - MC IN CALCEQUIL"});
  double sum = 0.0;
  for (i64 i = 0; i < npre; ++i) {
    amounts[i] = state_value(pvar::kNp, precipitates[i], precipitate_sets[i], 0, rova3, rez);
    sum += amounts[i];
  }
  matrix_amount = state_value(pvar::kNp, matrix, matrix_set, 0, rova3, rez);
  if (error_pending()) return fail();
  if (std::abs(sum - 1.0 + matrix_amount) > kAmountTolerance)
    write_list(output_unit(), {"WARNING! TOTAL AMOUNT NOT EQUAL TO 1 (CALCEQUIL)"});
  for (i64 i = 0; i < npre; ++i) {
    volumes[i] = state_value(pvar::kVp, precipitates[i], precipitate_sets[i], 0, rova3, rez);
  }
  matrix_volume = state_value(pvar::kVp, matrix, matrix_set, 0, rova3, rez);
  if (error_pending()) return fail();
  qclearc(rova3);
}

}  // namespace vn
