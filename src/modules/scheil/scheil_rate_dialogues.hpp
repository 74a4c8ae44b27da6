// The dialogues of the SCHEIL console for the rates of a run (the
// solidification speed of the solute-trapping model, the secondary dendrite
// arm spacing of back diffusion), and the hand-off of the below-solidus
// settings. The dialogues read from input buffers of their own, so that
// they never take answers from the line that started the run.
#pragma once

#include "support/types.hpp"

namespace vn {

// V = scanning speed * cos(alpha), in m/s.
void choose_solidification_speed(double& speed);

// CONSTANT (asked in m) or POWER_LAW c * (cooling rate)^-n; anything else
// keeps 5E-5 m.
void choose_secondary_dendrite_arm_spacing(double& spacing, double cooling_rate);

// Hands the below-solidus switch, final temperature (at least 298.15 K)
// and number of points (at least 1) to scheil_freeze_in, writing the raised
// values back.
void initialize_freeze_in(bool on, double& final_temperature, i64& points);

}  // namespace vn
