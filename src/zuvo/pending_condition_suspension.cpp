// Suspension helpers of the conditions that this build does not have yet:
// each sets an error that says so.
#include <string>

#include "support/error_state.hpp"
#include "zuvo/condition_suspension.hpp"

namespace vn {

namespace {
void not_yet(const char* name) { st2err(1000, "QBSETC", std::string(name) + " IS NOT AVAILABLE YET"); }
}  // namespace

void unsuspend_component_in_condition(i64, const i64*, Ws, Ws) { not_yet("UNSUSPEND_COMPONENT"); }
void enter_suspended_constituents_of_species(i64, Ws, Ws) { not_yet("ENTER_SUSPENDED_CONSTITUENTS"); }
void clear_suspended_component_conditions(i64, Ws, Ws) { not_yet("CLEAR_SUSPENDED_CONDITIONS"); }
void clear_condition_with_suspended_species(i64, i64, i64, Ws) { not_yet("CLEAR_CONDITION"); }
void clear_all_component_conditions(Ws) { not_yet("CLEAR_ALL_CONDITIONS"); }
void get_zuvo_codes_for_local_use(i64*, i64*) { not_yet("GET_ZUVO_CODES"); }
i64 kbqph(i64, i64, Ws) {
  not_yet("KBQPH");
  return 0;
}

}  // namespace vn
