// What the global minimiser's steps need of a grid of phase constitutions:
// building it, the lowest-hyperplane search over it, the site fractions of
// a point, the test against a set of potentials and the testing dialogue.
// The grid module and the older grid kept by the minimiser itself each
// provide one; the steps between are the same.
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn {

// The key of the last grid built: the grid is used again while it holds.
struct GridKey {
  double t = 0.0;
  double p = 0.0;
  i64 mnrgpt = 0;
  i64 stic = 0;
  i64 equilibrium = 0;
  i64 stamp = 0;
  i64 changes = 0;
  i64 computed = 0;
  i64 points = 0;
};

class GridAccess {
 public:
  virtual ~GridAccess() = default;
  // True while a grid built earlier is still present.
  virtual bool present() const = 0;
  // Builds the grid of equilibrium `eq`; returns the number of points
  // computed for the progress line (-1: no line). An error is left
  // pending.
  virtual i64 build(i64 eq, i64 mnrgpt, i64 stic, Ws w, Ws g) = 0;
  // Number of points of the grid.
  virtual i64 points(Ws w) = 0;
  // Lowest hyperplane over the grid at the target: per element slot the
  // point and its phase (phase <= 0: no point), amounts and potentials.
  virtual void search(const double* target, i64* points, i64* phases, double* amounts,
                      double* potentials, i64 mnrgpt, i64 stic, Ws w, Ws g) = 0;
  // Site fractions of a grid point (count := their number).
  virtual std::vector<double> fractions(i64 phase, i64 point, i64& count) = 0;
  // The point below the potentials' hyperplane, point 0 for none.
  virtual void test(i64& point, i64& phase, const double* potentials, i64 mnrgpt, i64 stic,
                    Ws w, Ws g) = 0;
  // The testing dialogue before and after the grid.
  virtual void settings_dialogue(i64& mnrgpt, i64& stic, bool& from_file) = 0;
  virtual void save_dialogue(i64 elements, i64 mnrgpt, i64 stic) = 0;

  GridKey key;
  // Smallest site fraction of a point when points of one phase are merged
  // and when a point is given to a composition set (0: as they are).
  double merge_floor = 0.0;
  double assign_floor = 0.0;
  // Work records renewed before the per-phase preparation.
  bool renew_records = true;
  // The text of the line written when the test returns the same point.
  std::string repeated_point = "ROPTSTZ2 problem ";
};

// The steps of the global minimisation over the grid given.
void run_global_minimiser(GridAccess& grid, i64 mode, i64 message, i64* newphl, Ws w, Ws g);

}  // namespace vn
