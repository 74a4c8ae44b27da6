#include "modules/scheil/scheil_support_modules.hpp"

#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace scheil_freeze_in {

namespace {
bool freeze_in_calculation = false;
double t_freeze_in_end = 0.0;
i64 n_freeze_in_steps = 0;
}  // namespace

void set_freeze_in_calculation_status(bool on) { freeze_in_calculation = on; }
bool is_freeze_in_calculation() { return freeze_in_calculation; }
void set_freeze_in_end_temperature(double t) { t_freeze_in_end = t; }
double get_freeze_in_end_temperature() { return t_freeze_in_end; }
void set_number_of_freeze_in_steps(i64 n) { n_freeze_in_steps = n; }
i64 get_number_of_freeze_in_steps() { return n_freeze_in_steps; }

void set_final_liquid_as_condition(const t_scheil_state& state, i64 liquid, i64 n_elements,
                                   const std::vector<std::string>& elements, Ws w, Ws g) {
  const std::size_t c = static_cast<std::size_t>(
      std::clamp<i64>(n_elements, 0, static_cast<i64>(elements.size())));
  std::vector<double> sums(c, 0.0);
  for (const t_scheil_phase* p = state.phases.get(); p != nullptr; p = p->next.get()) {
    if (p->phase != liquid) continue;
    for (std::size_t i = 0; i < c && i < p->moles.size(); ++i) sums[i] += p->moles[i];
  }
  for (std::size_t i = 0; i < c; ++i) {
    const std::string expression = concat({"N(", trim_blanks(elements[i]), ")"});
    i64 pos = 0;
    qbstcr(expression, pos, 1, sums[i], w, g);
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      return;
    }
  }
}

}  // namespace scheil_freeze_in

namespace scheil_gas {

bool gas_in_system = false;

namespace {
i64 gas_index = -1;
bool calculate_evaporation_temperature = false;
bool evaporation_property_calculation = false;

// A failed evaluation is written once and counts as 0.
double or_zero(double value) {
  if (!error_pending()) return value;
  i64 code = 0;
  sg1err(code);
  reserr();
  return 0.0;
}
}  // namespace

void set_gas_phase_index(i64 index) { gas_index = index; }
i64 get_gas_phase_index() { return gas_index; }
void set_gas_transition_calculation(bool on) { calculate_evaporation_temperature = on; }
bool is_gas_transition_calculation_on() { return calculate_evaporation_temperature; }
void set_evaporation_property_calculation(bool on) { evaporation_property_calculation = on; }
bool is_evaporation_property_calculation_on() { return evaporation_property_calculation; }

void scheil_heat_of_evaporation_and_driving_force(i64 n_elements,
                                                  const std::vector<std::string>& elements,
                                                  double t, std::vector<double>& gas_composition,
                                                  double& molar_mass, double& enthalpy,
                                                  double& driving_force, Ws w, Ws g) {
  const std::size_t c = static_cast<std::size_t>(
      std::clamp<i64>(n_elements, 0, static_cast<i64>(elements.size())));
  gas_composition.assign(c, 0.0);
  molar_mass = 0.0;
  enthalpy = 0.0;
  driving_force = 0.0;
  if (!gas_in_system) return;
  std::string gas(24, ' ');
  gsphb(gas, gas_index, g);
  if (error_pending()) {
    or_zero(0.0);
    return;
  }
  const std::string_view name = trim_blanks(gas);
  double sum_xh = 0.0;
  for (std::size_t i = 0; i < c; ++i) {
    const std::string_view el = trim_blanks(elements[i]);
    double h = 0.0;
    get_value_of_derivative(concat({"H.N(", el, ")"}), h, w, g);
    h = or_zero(h);
    double x = 0.0;
    qgval(concat({"X(", name, ",", el, ")"}), x, w, g);
    x = or_zero(x);
    gas_composition[i] = x;
    sum_xh += x * h;
  }
  qgval(concat({"BPM(", name, ")"}), molar_mass, w, g);
  molar_mass = or_zero(molar_mass);
  double hm = 0.0;
  qgval(concat({"HM(", name, ")"}), hm, w, g);
  hm = or_zero(hm);
  enthalpy = hm - sum_xh;
  double dgm = 0.0;
  qgval(concat({"DGM(", name, ")"}), dgm, w, g);
  dgm = or_zero(dgm);
  driving_force = rsi(g) * dgm * t;
}

}  // namespace scheil_gas

}  // namespace vn
