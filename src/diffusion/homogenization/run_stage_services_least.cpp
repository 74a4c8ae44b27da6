// The after-step services until the grid, interface and phase-set handling
// of a run is in place: nothing changes, no flag is raised, nothing is
// stored and every call succeeds.
#include "diffusion/homogenization/run_stage_services.hpp"

#include "diffusion/homogenization/grid_geometry.hpp"

namespace vn {

void mrxcheck_phase_set(bool& found, i64, i64, i64, i64, i64, const i64*, const i64*, const i64*,
                        const i64*, double, double, const double*, Ws, Ws, Ws, Ws, i64& error) {
  found = false;
  error = 0;
}

void mrxchkdelreg(i64, Ws, bool& remove, bool& overdue) {
  remove = false;
  overdue = false;
}

void mrxchkinactph(i64, Ws, Ws, Ws, Ws, bool& changed, double, i64& error) {
  changed = false;
  error = 0;
}

void mrxgridupdate(i64, Ws, Ws, Ws, Ws, double*, i64& error, bool& grid_changed, i64&, bool&,
                   bool) {
  grid_changed = false;
  error = 0;
}

void mrxgridupdate_cell(i64 settings, i64 cell, Ws iw, Ws, Ws, Ws, double* work, i64& error,
                        bool& changed, bool, i64&, bool) {
  mrxgridupdate_coord(settings, cell, iw, work);
  changed = false;
  error = 0;
}

}  // namespace vn
