/*
 * Counts the degrees of freedom of the current equilibrium and fills two common gaps in its
 * conditions. iqfri walks the potentials, conditions and phases and leaves its tallies in qkod and
 * in the equilibrium record. conditions_complete accepts a count of 0; otherwise it lets P and
 * then N be added, counts again and sets an error if freedom remains. The pressure test reads
 * qkod, so iqfri must have run just before.
 */
#include "zuvo/equilibrium/degrees_of_freedom.hpp"

#include <initializer_list>
#include <string>

#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/record_chain.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/conditions.hpp"
#include "zuvo/equilibrium/equation_system.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn {

QkodBlock qkod;

namespace {

constexpr i64 PRESSURE_INDEX_CODE = 2;
constexpr double DEFAULT_PRESSURE = 100000.0;
constexpr i64 SYSTEM_SIZE_MOLE_CODE = 121;
constexpr double DEFAULT_SYSTEM_SIZE = 1.0;

// True when an active (non-zero activity) condition of the current
// equilibrium has one of the codes.
bool condition_with_code_exists(std::initializer_list<i64> codes, Ws w) {
  const i64 eq = w[r3h::kCurrent];
  if (eq == 0) return false;
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    if (w[c + cnw::kStatus] == 0) continue;
    for (const i64 code : codes) {
      if (w[c + cnw::kCode] == code) return true;
    }
  }
  return false;
}

void log_new_condition(const char* text) {
  std::string line = list_directed({text});
  logtofileandfirelogevent(output_unit(), line);
}

}  // namespace

i64 iqfri(Ws w) {
  const i64 eq = iqpreq(w);
  // Not 0, so a missing equilibrium is not taken for a complete one.
  if (eq == 0) return -99;
  qkod = QkodBlock{};
  for (const i64 p : chain(w, w[eq + eqw::kPotentials])) {
    if (w[p + ptw::kStatus] == 0) ++qkod.free_potentials;
  }
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    // Conditions on T and P carry -1 and are counted through their potentials instead.
    if (w[c + cnw::kStatus] != 1) continue;
    ++qkod.active_conditions;
    const i64 code = w[c + cnw::kCode];
    if (code <= 9) {
      ++qkod.potential_conditions;
    } else if (code > 10) {
      // The last digit sorts the code: 121 raises both tallies, 113 only the second.
      if (code % 10 == 1) ++qkod.total_conditions;
      if (code % 10 < 5) ++qkod.low_digit_conditions;
    }
  }
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    const i64 status = w[p + zpw::kStatus];
    if (status == 1) {
      ++qkod.entered_phases;
      w[p + zpw::kStablePosition] = qkod.entered_phases;
    }
    if (status > 0) ++qkod.phases_in_set;
  }
  // What remains are phases of status 2 or more: statuses 1, 1 and 2 give 3 in the set, 2 entered,
  // 1 fixed.
  qkod.fixed_phases = qkod.phases_in_set - qkod.entered_phases;
  w[eq + eqw::kFreePotentials] = qkod.free_potentials;
  w[eq + eqw::kStablePhases] = qkod.entered_phases;
  w[eq + eqw::kPositivePhases] = qkod.phases_in_set;
  w[eq + eqw::kActiveConditions] = qkod.active_conditions;
  i64 t = 0;
  qpfind(t, 1, 0, w);
  if (t != 0) qkod.temperature_status = w[t + ptw::kStatus];
  i64 p = 0;
  qpfind(p, 2, 0, w);
  if (p != 0) qkod.pressure_status = w[p + ptw::kStatus];
  // A fixed phase uses up one freedom just as a condition does. Four potentials with T and P set
  // leave 2 free; two active conditions and no fixed phase then give 0.
  return qkod.free_potentials - qkod.active_conditions - qkod.fixed_phases;
}

bool system_size_condition_exists(Ws w) {
  return condition_with_code_exists({21, 101, 121, 131}, w);
}

bool mass_fraction_or_mole_fraction_condition_exists(Ws w) {
  return condition_with_code_exists({113, 102}, w);
}

void create_condition_with_no_parameters(i64 code, double value, Ws w, Ws g) {
  const i64 indices[4] = {0, 0, 0, 0};
  const double factor = 1.0;
  // Value source 0 stores the given value, and uncertainty source -1 stores no uncertainty.
  qscond(1, code, indices, &factor, value, 0.0, 0, -1, 0, w, g);
}

void set_p_and_or_system_size_if_missing(i64 dof, Ws w, Ws g) {
  if (dof > 0 && qkod.pressure_status == 0) {
    log_new_condition("Creating condition P=1E5");
    create_condition_with_no_parameters(PRESSURE_INDEX_CODE, DEFAULT_PRESSURE, w, g);
    qcomix(w, g);
  }
  // Counted again because the new pressure condition may have used the last freedom; N=1 would
  // then be one too many.
  if (iqfri(w) <= 0) return;
  if (system_size_condition_exists(w)) return;
  // The size is added only when a condition with one of the fraction codes exists; otherwise the
  // freedom is left for the caller to report.
  if (!mass_fraction_or_mole_fraction_condition_exists(w)) return;
  log_new_condition("Creating condition N=1");
  create_condition_with_no_parameters(SYSTEM_SIZE_MOLE_CODE, DEFAULT_SYSTEM_SIZE, w, g);
}

bool conditions_complete(Ws w, Ws g) {
  i64 dof = iqfri(w);
  if (dof == 0) return true;
  if (error_pending()) return false;
  set_p_and_or_system_size_if_missing(dof, w, g);
  dof = iqfri(w);
  if (dof == 0) return true;
  // An error already pending is kept, as it tells more than the general message.
  if (!error_pending())
    st2err(kFreedomNotEqualZero, "QEQUIL", "DEGREES OF FREEDOM NOT EQUAL TO ZERO");
  return false;
}

}  // namespace vn
