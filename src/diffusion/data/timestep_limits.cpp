#include "diffusion/data/timestep_limits.hpp"

#include <cstdio>

namespace vn {

std::string timestep_advance_fault(double end_time, double largest) {
  // A largest step that, added to the end time, leaves it as it was
  // cannot move a run on near its end: the loop would repeat it without
  // end. (The smallest acceptable step is only a floor below which a
  // failing step ends the run, so it may be as small as the user likes.)
  if (end_time + largest == end_time) return "TIMESTEP TOO SMALL TO ADVANCE THE TIME";
  if (end_time / largest > kMostTimesteps) {
    char text[96];
    std::snprintf(text, sizeof text, "TIMESTEP TOO SMALL: MORE THAN %.0f TIMESTEPS TO THE END TIME", kMostTimesteps);
    return text;
  }
  return {};
}

}  // namespace vn
