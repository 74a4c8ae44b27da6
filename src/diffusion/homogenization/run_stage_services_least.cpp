// The after-step services until the grid, interface and phase-set handling
// of a run is in place: nothing changes, no flag is raised, nothing is
// stored and every call succeeds.
#include "diffusion/homogenization/run_stage_services.hpp"

namespace vn {

void mrxinitinter(i64&, i64, Ws, Ws, Ws, Ws, double*, double, i64& error, bool& event,
                  bool& changed) {
  event = false;
  changed = false;
  error = 0;
}

void mrxintstate(i64, i64, double, double, Ws, Ws, Ws, Ws, double*, i64& error, bool) { error = 0; }

void mrxfiledump(bool, i64, i64, i64& error, Ws, Ws, Ws, Ws, double*) { error = 0; }

}  // namespace vn
