#include "modules/scheil/scheil_phase_choice.hpp"

#include "support/error_state.hpp"

namespace vn {

void find_scheil_liquid_phase(std::string& /*name*/, i64& liquid, Ws /*g*/) {
  liquid = 0;
  st2err(1000, "FINDSL", "Liquid phase choice not available yet");
}
void initialize_scheil_gas_variables(bool /*calculate_from_gas*/) {
  st2err(1000, "INITSG", "Gas settings not available yet");
}
void find_scheil_gas_phase(std::string_view /*gas_name*/, bool /*evaporation*/, i64 /*liquid*/,
                           Ws /*g*/) {
  st2err(1000, "FINDSG", "Gas phase choice not available yet");
}
void scheil_prepare_calculate_from_gas(Ws /*g*/) {
  st2err(1000, "SCHPRE", "Gas settings not available yet");
}
void scheil_check_gas_phase_elements(Ws /*g*/, Ws /*w*/) {
  st2err(1000, "SCHCHK", "Gas check not available yet");
}
void scheil_interpret_user_given_phasename(std::string& /*answer*/, i64& primary, i64& primary_set,
                                           i64 /*liquid*/, bool /*trapping*/, Ws /*w*/, Ws /*g*/) {
  primary = -1;
  primary_set = -1;
  st2err(1000, "SCHINT", "Primary phase choice not available yet");
}

}  // namespace vn
