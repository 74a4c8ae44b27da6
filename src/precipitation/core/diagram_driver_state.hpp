// The places the TTT and CCT drivers move between, and what one diagram
// run carries besides the frame it shares with the isothermal driver.
#pragma once

#include <string>

#include "precipitation/core/isothermal_driver_state.hpp"

namespace vn {

// Where a diagram driver goes next. A "point" is one temperature of the
// TTT grid or one cooling rate of the CCT list.
enum class DiagramLabel {
  RunPoint,          // the diffusion factor and the step bookkeeping of a point
  RecordLoop,        // poll for an interrupt and copy the newest state
  Equilibrium,       // renew the matrix equilibria when due
  Nucleation,        // nucleate
  Growth,            // growth rates of the size classes
  StepLength,        // bin and choose the step
  Step,              // advance, close the mass balance, accept or redo
  EndOfRecord,       // targets, progress, counts and the end tests
  EndOfPoint,        // mark the point finished and save its results
  NextPoint,         // choose the next point and open its result file
  Finish,            // write the data file and the closing lines
  AbnormalExit,      // the abnormal-exit warnings, then the timing line
  Timing,            // the timing line, then leave
  Return,            // leave the driver
};

// One diagram run: the isothermal frame and the diagram's own locals.
struct DiagramRun : IsothermalRun {
  double t_lo = 0.0;         // TTT: lowest temperature of the grid, K
  double t_hi = 0.0;         // TTT: highest temperature of the grid, K
  double t_step = 0.0;       // TTT: temperature step of the grid, K
  double t_mid = 0.0;        // TTT: the grid point the run starts at, K
  i64 direction = 1;         // TTT: +1 upwards from t_mid, -1 downwards
  i64 temperatures = 0;      // TTT: temperatures taken, skipped ones too
  i64 rate_index = 1;        // CCT: the rate's place in the list
  double rate = 0.0;         // CCT: the cooling rate, K/s
  double multiplier = 1.0;   // CCT: the factor on the rate in file names
  bool cooling = false;      // CCT: the temperature follows the table
  i64 nucleating = 0;        // what ifnuc gave before the step
  bool any_record = false;   // some record was made in the run
  std::string saved_name;    // the result file name at the start
};

}  // namespace vn
