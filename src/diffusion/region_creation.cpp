/*
 * Creates no region: both creation calls report true and leave their arguments alone, while dgiprf
 * answers false in both flags.
 */
#include "diffusion/region_creation.hpp"

namespace vn {

bool create_scheduled_regions(i64, RegionChange&, std::string&, Ws, Ws, Ws, Ws) { return true; }
bool follow_up_creation(RegionChange&, std::string&, double*, double*, Ws, Ws, Ws, Ws) {
  return true;
}
void dgiprf(i64, bool& ok, bool& inner, double*, i64, i64, i64, std::string&, i64, Ws, Ws, Ws,
            Ws) {
  ok = false;
  inner = false;
}
void dmviph(i64&, i64&, Ws) {}

}  // namespace vn
