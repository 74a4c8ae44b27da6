// The steps that the TTT and CCT drivers share: the start of a diagram
// run, the result file of each point, the record loop's time step with
// its acceptance or redo, the end-of-record tests and the finish.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "precipitation/core/diagram_driver_state.hpp"
#include "support/fortran_format.hpp"

namespace vn {

// The steps of one diagram driver that differ between the TTT and the CCT
// run; the record loop, the step, the end of a record and of a point are
// shared, as are the abnormal exit and the timing line.
using DiagramStep = DiagramLabel (*)(DiagramRun&);
struct DiagramSteps {
  std::string_view routine;          // the driver's name in the interrupt poll
  void (*save_point)(DiagramRun&);   // the finished point into the TTT data
  DiagramStep start;
  DiagramStep run_point;
  DiagramStep equilibrium;
  DiagramStep nucleation;
  DiagramStep growth;
  DiagramStep next_point;
  DiagramStep finish;
};
// Runs a diagram driver from its start to its return; root := the root
// record, status := 1 once the run has started.
void run_diagram(const DiagramSteps& steps, i64 mode, i64& root, i64& status, Ws rova3, Ws rez,
                 Ws w, Ws scratch);

// One list-directed line on the output unit.
void say(std::initializer_list<FmtArg> items);
// The integer part of x (truncated towards zero) as a decimal number.
std::string point_number(double x);

// Start of a diagram run up to the step limits: the clock, the flags, the
// set-up of a new run (TTT data and file, start state, initial
// distributions and composition) unless a file series is continued, the
// newer time records dropped and the end time. False (error pending) when
// the set-up failed.
bool start_diagram_run(DiagramRun& r, std::string_view routine);
// The TTT file's newest image into the workspace; false (error cleared, a
// new TTT file started) when it could not be read.
bool load_ttt_data(DiagramRun& r);
// The result file of a point: an existing one gives its last state (the
// records, the time and the counts); a missing one is started with the
// workspaces and a fresh start state at time 0. True for an existing file.
bool open_point_file(DiagramRun& r);
// The result file name of the point: series base, integer part of x, "."
// and the extension.
void name_point_file(DiagramRun& r, double x);
// True, with the text sent to the host, when 50 points are finished.
bool data_array_full(const DiagramRun& r, std::string_view text);
// The classes' step bookkeeping reset before the first record of a run.
void start_point_records(DiagramRun& r);

enum class RecordStart { Made, Interrupted, Failed, PointEnds };
// Interrupt poll (a requested stop saves the TTT state) and the new time
// record.
RecordStart new_diagram_record(DiagramRun& r, std::string_view routine);
// Bins the distributions and chooses the step; false when the first step
// would pass the end time (no step is taken).
bool choose_diagram_step(DiagramRun& r);

enum class StepOutcome { Stands, Redo, PointEnds };
// Advances the classes, closes the mass balance and accepts the step, or
// sets it back and halves it.
StepOutcome take_diagram_step(DiagramRun& r);

enum class RecordEnd { Next, PointEnds, NextPoint, Failed, Finished };
// The classes' targets, the progress, the counts and the end tests of a
// record; Finished: the end time was reached with no class at a target.
RecordEnd end_diagram_record(DiagramRun& r);
// The results of a point saved when it has a single file; false when the
// save failed.
bool save_point_results(DiagramRun& r);
// The finish: the notice of a pending error, the result file name put
// back, the TTT file written and the closing lines (the abnormal-exit
// lines are the caller's).
void finish_diagram_run(DiagramRun& r, std::string_view no_workspace);

}  // namespace vn
