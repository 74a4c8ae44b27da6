// LIST_PLOT_SETTINGS of the diffusion post-processor: title, device, font,
// plot switches, scaling, axis texts and variables, plot condition,
// independent variable and current cell, on the output unit.
#pragma once

#include "support/types.hpp"

namespace vn {

void list_diffusion_plot_settings(Ws post);

}  // namespace vn
