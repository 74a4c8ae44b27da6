// The state of one ROVA-3 equilibrium captured outside the workspace, so
// that the Scheil loop and the averaging of its results can go back to the
// equilibrium of an earlier temperature step. A record and all that hangs
// from it belong to whoever holds its pointer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/types.hpp"
#include "zuvo/stepmap/scheil_vocabulary.hpp"

namespace vn {

struct t_scheil_potential {
  std::unique_ptr<t_scheil_potential> next;
  double value = 0.0;
};

struct t_scheil_phase {
  std::unique_ptr<t_scheil_phase> next;
  i64 phase = 0;
  i64 composition_set = 0;
  i64 status = 0;
  double amount = 0.0;
  double np = 0.0;
  // Amount of the frozen solid of this entry summed over the steps up to
  // this one; 0 at capture.
  double accumulated_amount = 0.0;
  double driving_force = 0.0;
  double gibbs_energy = 0.0;
  i64 n_constituents = 0;
  std::vector<double> site_fractions;
  std::vector<double> site_fractions2;
  // N(phase, component) per component of `mu`; zeros below status 1.
  std::vector<double> moles;
  bool stable = false;
};

struct t_scheil_condition {
  std::unique_ptr<t_scheil_condition> next;
  i64 length = 0;
  std::string condition_text;  // length characters and a NUL
};

struct t_scheil_state {
  std::unique_ptr<t_scheil_potential> potentials;
  // A second potential list: empty at capture; the loop may keep the
  // potentials of the back-diffusing elements here.
  std::unique_ptr<t_scheil_potential> potentials2;
  std::unique_ptr<t_scheil_phase> phases;
  std::unique_ptr<t_scheil_condition> conditions;
  double state_temperature = 0.0;
  double state_pressure = 0.0;
  std::vector<double> mu;  // MU of each component in use but the vacancy
  i64 region = 0;
  // Amount accumulated over the steps up to this one; 0 at capture.
  double accumulated_amount = 0.0;
};

struct t_scheil_state_list {
  std::unique_ptr<t_scheil_state_list> next;
  std::unique_ptr<t_scheil_state> state;
};

// Captures the current equilibrium into a new record in the empty slot. A
// failing look-up of the equilibrium or of a component name leaves its
// error pending (and a partly filled record).
void scheil_get_rova3_state(std::unique_ptr<t_scheil_state>& slot, Ws w, Ws g);
// Restores the record into the current equilibrium; `use_second_fractions`
// restores site_fractions2 instead of site_fractions. An empty slot does
// nothing. Errors after the equilibrium look-up are cleared item by item.
void scheil_set_rova3_state(bool use_second_fractions, const std::unique_ptr<t_scheil_state>& slot,
                            Ws w, Ws g);

// The current value of one ROVA-3 state variable, 0 where it has none.
double scheil_state_value(const std::string& name, Ws w, Ws g);

namespace scheil_state_t {
void deallocate_scheil_state_list(t_scheil_state_list& root);
void deallocate_scheil_state_record(std::unique_ptr<t_scheil_state>& record);
void deallocate_scheil_potentials(std::unique_ptr<t_scheil_potential>& head);
void deallocate_scheil_phase_list(std::unique_ptr<t_scheil_phase>& head);
void deallocate_scheil_phase(std::unique_ptr<t_scheil_phase>& node);
void deallocate_conditions(std::unique_ptr<t_scheil_condition>& head);
}  // namespace scheil_state_t

}  // namespace vn
