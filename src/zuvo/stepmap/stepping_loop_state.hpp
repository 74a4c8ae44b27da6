// The saved state of the stepping loop, the actions of its state machine
// and the small services that the loop and its phase-change location and
// recovery share. Private to the stepping loop's files.
#pragma once

#include <array>
#include <string_view>

#include "support/types.hpp"
#include "zuvo/stepmap/tracer_measures.hpp"

namespace vn {

// What the stepping loop does next. Each section of the loop ends by
// naming the next one; a re-entrant run returns between lines and resumes
// at the action it saved.
enum class StepAction {
  kStartLine,             // a line after an axis limit, a failure or a call start
  kStartLineAfterChange,  // a line from a located phase-set change
  kLoadStartPoint,        // take the last start point
  kOpenLine,              // open the line of the loaded start point
  kComputePoint,          // apply the axis value and calculate
  kRecalculatePoint,      // calculate again at the present settings
  kAfterCalculation,      // dispatch on the point number
  kRegularPoint,          // accept a point without phase-set change
  kNextStep,              // step the axis
  kAxisLimit,             // the line reached the axis limit
  kProposals,             // the calculation wants to add or remove a phase
  kLocateAppearance,      // where phase irema appears
  kLocateDisappearance,   // where phase iremd disappears
  kReturnToCheckedPoint,  // a check found a missed phase
  kRecover,               // a calculation failed
  kSorry,                 // the line cannot go on
  kEndCall,               // the STEP ends
};

// Status of a composition set put aside as coinciding with a stable set
// of its phase: it takes no part in the iterations until a test separates
// it.
inline constexpr i64 kStatusPutAside = -5;

// Site fractions of the phase re-imposed while returning to a checked point.
inline constexpr i64 kSteppingFractions = 1000;

struct SteppingLoopState {
  // The workspaces of the running call.
  Ws store, w, g;

  i64 lokce = 0;    // the current equilibrium
  i64 modst = 0;    // 1: checks by the local search instead of the global minimiser
  i64 nostbck = 0;  // 1: no stability test at check points
  i64 mcsph = 10;   // check interval in points
  i64 mcsphsave = 10;
  double step01 = 0.0;  // the step of the call
  double steg = 0.0;    // the step taken last
  bool logax = false;   // logarithmic axis
  i64 noeq = 0;         // point number on the line
  double alast = 0.0;   // axis value of the last accepted point
  double axnew = 0.0;   // axis value of the point being computed
  double axcheck = 0.0;
  i64 lokaxcheck = 0;  // store record of the checked point, 0 none
  i64 irema = 0, iremd = 0;
  i64 lastirema = 0, lastiremd = 0;
  i64 iremd2 = 0;
  i64 lokphys = 0, llokphys = 0;
  std::array<double, kSteppingFractions> yfra{};
  bool yfra_known = false;  // yfra holds the constitution of the phase to find
  bool yfra_from_search = false;  // yfra was filled by the local search
  i64 ignore2 = 0;
  i64 noliq = 0;
  i64 iwv = 0;  // symbol index of the listed variable
  i64 mda = 0;  // room for values in CAV

  // Per call.
  i64 ncode = 1;
  bool reentrant = false;
  i64 icode = -1;
  double increment_before = 0.0;  // qaspax word 11 before the call
  bool bit14 = false;
  bool forced_tried = false;
  double h1 = kMissingReal, h2 = kMissingReal, h3 = kMissingReal, xq = kMissingReal;
  i64 found_last = 0;  // the phase last found by a check
  i64 list_code_state = 0;

  // Per line.
  i64 direction = 0;
  double line_start = 0.0;
  bool check_pending = false;
  bool backtracking = false;
  bool reduced_step = false;
  bool line_has_points = false;
  // The search for a phase that left between two points at once (a
  // region of zero width) was made since the last accepted point.
  bool zero_width_tried = false;
  // The last accepted point was tested by global minimisation after a
  // step beyond it failed (see stepping_recover).
  bool failed_step_checked = false;
  // Global tests made at the axis end of the line.
  i64 end_checks = 0;

  // Kept across lines.
  bool first_step = false;
  i64 stall = 0;
  i64 retry = 0;
  double last_appearance = kMissingReal;

  // One point.
  bool vanished_addition = false;
  bool stability_on = false;
  bool calculation_failed = false;
  i64 phase_to_find = 0;  // the phase the return to the checked point looks for
  i64 place = 0;          // where a line ended with "Sorry cannot continue"
  i64 lokphny = 0;

  // Compositions of the stable phases before and after a step.
  std::array<double, kTracerMaxValues> xa0{}, xb0{};
  std::array<i64, kTracerMaxPhases> listph{};
  i64 nx = 0, nph = 0;

  // Where a re-entrant run resumes.
  StepAction resume = StepAction::kStartLine;
  bool active = false;
};

// The state of the stepping loop (kept from call to call, as the re-entrant
// mode needs).
SteppingLoopState& stepping_loop_state();

// Shared services (stepping_loop.cpp).
namespace stepping {

// The three calculations of a point; false with the error set when the
// first fails. add and remove are the proposals of the last run.
bool calculate_point(SteppingLoopState& s, i64& add, i64& remove);
// One iteration pass (counter 0), proposals in add and remove.
bool iterate_once(SteppingLoopState& s, i64& add, i64& remove);
// The axis record of the first axis.
i64 axis_record_of_step(const SteppingLoopState& s);
// The value of the axis condition in the current equilibrium.
double axis_value(SteppingLoopState& s);
// Sets the axis record's value and direction and applies them.
void set_axis(SteppingLoopState& s, double value, i64 direction);
// Releases the axis condition (direction 0); returns the saved direction.
i64 release_axis(SteppingLoopState& s);
// Holds a phase record at zero amount (status 3, both amounts 0).
void hold_at_zero(Ws w, i64 loc);
void set_status(Ws w, i64 loc, i64 status);
void set_amounts(Ws w, i64 loc, double amount, double change);
// Liquid reference, G of all phases and the store of the point as the
// next point of the line; false with an error.
bool store_point(SteppingLoopState& s);
// Opens a new line in the store.
bool open_line(SteppingLoopState& s);
// The record of the last stored point of the current line, 0 none.
i64 last_stored_point(const SteppingLoopState& s);
// Loads a stored point and makes its axis value the axis record's value;
// false with an error.
bool load_point(SteppingLoopState& s, i64 record);
// Pushes the current equilibrium as a start point with the node code.
bool push_start_point(SteppingLoopState& s, i64 code);
// Hands yfra to the phase record and loads it into the record.
void impose_fractions(SteppingLoopState& s, i64 loc);
// Reads the site fractions of a phase record into yfra.
void read_fractions(SteppingLoopState& s, i64 loc);
// The global test of the current equilibrium; the phase it names (0 none)
// in phase; true when it holds.
bool global_test(SteppingLoopState& s, i64& phase);
// The axis value lies farther than one step from alast.
bool beyond_one_step(const SteppingLoopState& s, double x);
// The axis value lies outside the axis range.
bool outside_range(double x);
i64 pending_code();
void log_line(std::string_view text);
void send(i64 code, std::string_view text);
// " Calculated ", the count and " equilibria" on the output unit (and to
// the host with code 303 when send_host).
void write_count(i64 count, bool send_host);
// The listed variable of a re-entrant run: its symbol index into s.iwv
// (its value the first of cav), or its syntax checked as a state variable;
// 1777 "ILLEGAL DEPENDENT AXIS" (routine "QSTEPL") for a table or a
// derivative.
bool prepare_listed_variable(SteppingLoopState& s, std::string_view yaxel, i64& ncav, double* cav);
// The count and codes 10 * phase + set - 1 of the stable phases into npr;
// 1782 when they do not fit.
bool fill_phase_codes(SteppingLoopState& s, i64* npr);
// Appends s.alast and the listed variable's values to cav (nothing but a
// warning when s.mda values are there already); false with an error of the
// evaluation.
bool append_values(SteppingLoopState& s, std::string_view yaxel, i64& ncav, double* cav, i64& nyv);
// The end of a STEP run: a pending error reported on the output unit, the
// store written to the store file (with write_file and the file in use:
// the count of `points` above 2, "*** Buffer saved on file: " and the
// point dump's end marker), then the error set again; in the re-entrant
// mode 1673 and 1674 go into `reenter` as they are, other errors negated.
void end_step_run(bool write_file, bool reentrant, i64 points, i64& reenter, Ws store, Ws w, Ws g);

}  // namespace stepping

// Sections of the loop that locate phase-set changes and recover
// (stepping_recovery.cpp).
StepAction stepping_proposals(SteppingLoopState& s);
StepAction stepping_locate_appearance(SteppingLoopState& s);
StepAction stepping_locate_disappearance(SteppingLoopState& s);
StepAction stepping_return_to_checked_point(SteppingLoopState& s);
StepAction stepping_recover(SteppingLoopState& s);
// The points accepted since the last global test end in a step that cannot
// go on, or at the axis end: the last of them is tested now. True when a
// phase lies below its plane; the phase is then set up to be located from
// the last tested point, as the regular test does.
bool phase_below_plane_since_check(SteppingLoopState& s);

}  // namespace vn
