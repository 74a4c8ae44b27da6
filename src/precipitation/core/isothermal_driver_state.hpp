// The places the isothermal and multi-stage driver moves between, and what
// one run of it carries from place to place.
#pragma once

#include <array>
#include <string>

#include "support/types.hpp"

namespace vn {

// Where the driver goes next.
enum class IsothermalLabel {
  RecordLoop,        // poll for an interrupt and copy the newest state
  EquilibriumCheck,  // bring the matrix equilibria up to date when due
  Nucleation,        // nucleate; decide whether anything can precipitate
  GrowthSetUp,       // growth rates of the size classes and the step length
  Step,              // advance, close the mass balance, accept or redo
  EndOfRecord,       // count the record and move on, or end
  EndOfRun,          // the normal end: save and say how it ended
  ErrorExit,         // drop the unfinished record, then save
  FinalSave,         // save and end
  AbnormalExit,      // the abnormal-exit warnings
  Timing,            // the timing line, then leave
  Return,            // leave the driver
};

// The nucleation-site kinds of a time record (0 bulk .. 5 subgrain
// boundaries).
inline constexpr i64 kPrecipitationSiteKinds = 6;

// One run of the driver: its arguments and its locals.
struct IsothermalRun {
  i64 mode = 0;
  i64 root = 0;
  i64* status = nullptr;
  Ws rova3;
  Ws rez;
  Ws w;
  Ws scratch;

  i64 type = 0;            // simulation type (condition word 5)
  double t = 0.0;          // time of the working state, s
  double t_end = 0.0;      // end time, s
  double dt = 0.0;         // the step, s
  double factor = 0.0;     // step factor of the mass balance (0: accepted)
  i64 nothing_to_precipitate = 0;  // the status flag g
  i64 stop = 0;            // stop flag
  double temperature = 0.0;        // T, K
  double equilibrium_temperature = 0.0;  // T of the last matrix equilibrium, K
  i64 classes = 0;         // number of precipitate classes
  i64 steps = 0;           // accepted steps (condition word 10)
  i64 records_in_file = 0; // records since the last file break
  i64 series = 1;          // number of the file of a series
  i64 steps_made = 0;    // steps this call of the driver has made
  i64 previous = 0;        // P: the state the next step is copied from
  i64 current = 0;         // C: the working copy
  i64 phase = 0;           // deciding phase and set of the step control
  i64 set = 1;
  i64 limit = 0;           // step-control state
  std::array<double, kPrecipitationSiteKinds> sites{};  // site numbers kept before a step
};

}  // namespace vn
