// What the stepping procedures share: the call's curve array and counters,
// storing one point with its unit conversion, the stored time steps a
// history walks, the temperature and pressure of a step, and whether a
// region holds the axis variable's phase.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "diffusion/pearlite/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

// The arguments of one stepping call. `next` is the curve position of the
// next point (from 1); `status` becomes -1 when the array is full;
// progress[0] -1 when the time steps are exhausted, -2 when a time lies
// after the last step.
struct SteppingCall {
  i64& status;
  i64* progress;
  i64 code;
  i64* desc;
  i64& next;
  double* curve;
  i64 value_index;
  i64 room;
  Ws iw, diri, rez, p3;

  // Stores value (the missing-value marker as the no-value marker, the
  // axis unit applied once); false when the array is full afterwards.
  bool store(double value);
  bool has_room(i64 points) const { return next + points - 1 <= room; }
  i64 condition(i64 word) const;
  double condition_real(i64 word) const;
  std::string condition_text(i64 chars) const;
  double condition_value() const;
};

// The descriptor as the call got it, for a fresh copy per point.
using SteppingDescriptor = std::array<i64, stvdesc::kWords + 1>;
SteppingDescriptor save_descriptor(const i64* desc);
void restore_descriptor(const SteppingDescriptor& saved, i64* desc);

// The time steps of a history by the independent variable: -L the step L
// only, 1 every step from the first. Another setting: 1001 "FATAL ERROR IN
// STEPPING PROCEDURE" of the routine, and no steps.
std::vector<i64> history_steps(const SteppingCall& c, std::string_view routine);
// The step becomes the main record's current one when the history walks
// every step.
void make_current(i64 lts, Ws iw);

double step_time(i64 lts, Ws iw);
// T from the temperature function at time t and position x, P from the
// pressure function at time tp, handed to the REZ workspace; failures are
// reported and cleared.
void set_point_conditions(double t, double x, double tp, Ws iw, Ws rez);

// Whether the descriptor names no particular phase (-1, -100 or none):
// such a variable has a value in every region.
bool wild_phase(const i64* desc);
// Whether the region (link record) holds the descriptor's phase: a wild
// phase word, or a phase record of the phase with a matching composition
// set (0 on either side matches any).
bool region_holds_phase(i64 region, const i64* desc, Ws iw);

// Definition, point count, lower and upper end of a region link.
struct StoredRegionSpan {
  i64 def = 0, n = 0;
  double lower = 0.0, upper = 0.0;
};
StoredRegionSpan region_span(i64 region, Ws iw);
double grid_coordinate(i64 def, i64 point, Ws iw);

// The axis value at point `point` of a region, the marker when it cannot
// be formed; w-weighted with point b when w is not 1.
double value_at(const SteppingCall& c, i64 kind, i64 lts, i64 region, i64 index, i64 point,
                double independent);
double value_between(const SteppingCall& c, i64 kind, i64 lts, i64 region, i64 index, i64 a,
                     i64 b, double w, double independent);
// w*va + (1-w)*vb, the marker when either is.
double weighted(double w, double va, double vb);

// The two points where the interface between the previous step's region
// and this step's crosses distance d: for TIME the crossing time twice,
// else the old region's and the new region's value at their ends there.
// Regions that are no neighbours in either step: 1000 "FATAL ERROR.
// REGION NAME MISMATCH" (PSTFIV).
void pstfiv(i64 lts, i64 previous_lts, i64 region, i64 previous_region, double d,
            std::string_view previous_name, std::string_view name, SteppingCall& c);

}  // namespace vn
