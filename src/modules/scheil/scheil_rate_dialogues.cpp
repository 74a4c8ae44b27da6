#include "modules/scheil/scheil_rate_dialogues.hpp"

#include "support/error_state.hpp"

namespace vn {

void choose_solidification_speed(double& speed) {
  speed = 1.0;
  st2err(1000, "CHOOSS", "Solidification speed dialogue not available yet");
}
void choose_secondary_dendrite_arm_spacing(double& spacing, double /*cooling_rate*/) {
  spacing = 5e-5;
  st2err(1000, "CHOOSD", "Arm spacing dialogue not available yet");
}
void initialize_freeze_in(bool /*on*/, double& /*final_temperature*/, i64& /*points*/) {
  st2err(1000, "INITFI", "Freeze-in settings not available yet");
}

}  // namespace vn
