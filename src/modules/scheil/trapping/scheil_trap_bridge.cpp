#include "modules/scheil/trapping/scheil_trap_bridge.hpp"

#include "support/error_state.hpp"

namespace vn {

namespace scheil_solute_trapping_variables {

namespace {

void not_ready() {
  st1err(7899, "STBRIDGE", "Solute trapping bridge not available");
  fatal_solute_trap_error = true;
}

}  // namespace

void initialize_solute_trapping_variables(i64, i64, std::span<const std::string>, i64, std::span<const double>,
                                          i64, double, double, double, Ws, Ws, Ws) {
  not_ready();
}

void scheil_solute_trapping_calculation(i64&, i64&, std::span<double>, bool& done, i64,
                                        std::span<const std::string>, double, bool, double, bool, Ws, Ws,
                                        Ws) {
  done = false;
  not_ready();
}

bool solute_trap_loop_should_stop() { return fatal_solute_trap_error; }
void solute_trap_check_primary_phase_status() {}
bool above_liquidus_in_solute_trap() { return no_solids_have_formed_yet; }
void solute_trap_check_primary_phase(i64&, i64&) { not_ready(); }
void solute_trapping_step_has_primary_phase(i64, i64) { hasprimy = false; }
void inipart(double) { not_ready(); }
void transfer_solute_trap_data_to_zuvo(Ws, Ws) { not_ready(); }
void single_phase_eq_after_solute_trap(i64, i64, const t_trap_store&, double*, i64, double&, double&, double&) {
  not_ready();
}
void solute_trap_set_zuvo_phase_data(i64, i64, i64, const double*, i64, double, double, double, Ws, Ws) {
  not_ready();
}

}  // namespace scheil_solute_trapping_variables

}  // namespace vn
