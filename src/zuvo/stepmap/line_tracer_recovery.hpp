// The pieces of the recovery paths that the tie-line and isopleth tracers
// share: the global test of the current point, a restart with a watched
// phase, the answer to a point that is not the global equilibrium, the
// stored point nearest a node found behind the line and the end of such a
// line, and the checks of their searches over all phases.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "support/types.hpp"
#include "zuvo/stepmap/line_tracer_state.hpp"

namespace vn {

// The global test of the current equilibrium with NEWPHL word 1 cleared;
// the pending code (0 when it passed), the error cleared.
i64 line_global_test(LineTracerState& s, Ws w, Ws g);
// The phase that the global test's answer "new composition sets" names,
// after the sets are created (0 none).
i64 create_new_sets(LineTracerState& s, Ws w, Ws g);
// Restarts the line with phase f watched: its site fractions kept, the
// current region's points dropped; Attempt. Without a phase (f <= 0)
// NextStart, the watched phase set to f when `forget_watch`, else kept.
LineLabel restart_line(LineTracerState& s, i64 f, bool forget_watch, Ws store, Ws w, Ws g);

// Not-global answers to the points of a line before a shorter step.
inline constexpr i64 kMostNotGlobalAnswers = 4;
// The answer "not the global equilibrium" to the current point: counted,
// the last stored point checked and two sets of the named phase exchanged
// where the new-phase routine says so. The step is then calculated again
// (StepLoop) while fewer than kMostNotGlobalAnswers were counted, fewer than
// `most_after_exchange` after an exchange, else a shorter step is taken
// (Rejected, also when another phase wants in). None when the last stored
// point is wrong too: the line is to restart with NEWPHL word 1 watched.
std::optional<LineLabel> not_global_step(LineTracerState& s, i64 most_after_exchange, Ws store, Ws w, Ws g);

// The stored point of the line nearest the node at axval, by the distance
// scaled by the axis increments: its number k (0 without points), the
// points looked at, the squared distances to the node, from point k-1 to
// k and from k to k+1 (0 where there is no such point).
struct NearestLinePoint {
  i64 k = 0;
  i64 top = 0;
  double best = 0.0;
  double before = 0.0;
  double after = 0.0;
  // The node lies nearer to point k than one of k's neighbours does.
  bool nearer_than_a_neighbour() const { return best < before || best < after; }
};
NearestLinePoint nearest_line_point(const LineTracerState& s, Ws w);
// A node behind the line after the restarts of one call: when the point is
// still not the global equilibrium the line is skipped (DeleteStart), else
// the node is stored and the next start point taken.
LineLabel end_line_at_node_behind(LineTracerState& s, Ws store, Ws w, Ws g);
// The node of new phase NEWPH found behind the line, near one of its stored
// points: before the sixth attempt of a call the line restarts with NEWPH
// watched when the global test passes (Rejected when it fails), writing
// `restart_note` first when traced and the note is not empty; from the
// sixth attempt on the line ends at the node (end_line_at_node_behind).
LineLabel take_node_behind(LineTracerState& s, std::string_view restart_note, Ws store, Ws w, Ws g);

// LNAC of component k.
double component_lnac(i64 k, Ws w, Ws g);
// reference := the LNAC of components 1..n at the start point, with the
// start phase (record start_phase, when positive) held fixed at zero
// amount meanwhile; the error cleared.
void start_point_activities(std::vector<double>& reference, i64 n, i64 start_phase, Ws w, Ws g);
// True when the activities of the n components moved from `reference`
// and none is huge: the trial phase changed the equilibrium. The error
// cleared.
bool activities_moved(const std::vector<double>& reference, i64 n, Ws w, Ws g);
// A not-global answer to the node of a trial phase in a search: the
// count raised; at the first answer two close sets of the named phase
// exchanged; at the last the named phase watched and the global test made
// at every point. False when the trial phase is given up.
bool search_answer_not_global(LineTracerState& s, i64& nsrch, Ws w, Ws g);

// The step of a search walk from the start point, whose axis values are in
// AXVAL: BXVAL and CXVAL take them, the step axis alone moves (direction
// IDIR) and one step is taken. False when the step would leave the range of
// a fraction axis (code 500); an error stays set.
bool search_walk_step(LineTracerState& s, Ws w, Ws g);
// Trial phase p of a search held at zero amount as the line's new phase,
// the step axis free. False with the error of the axes' set-up set.
bool hold_trial_phase(LineTracerState& s, i64 p, Ws w, Ws g);
// The point of a trial phase of a search is near enough to be the line's
// node: the composition table X (evaluated) moved by at most 0.025 from the
// last accepted point, and the point lies within one and a half steps of
// it along the step axis.
bool trial_point_near(LineTracerState& s, Ws w, Ws g);
// What the node routine's answer `code` to the trial phase of a search
// comes to.
enum class TrialAnswer {
  Skip,     // the trial phase is given up (500, or a not-global answer too many)
  Again,    // not global (2009): calculate the trial phase again
  NewSets,  // new composition sets are needed (2008)
  Finish,   // another answer with an error set
  NextLine, // another answer: the line ended at the node (NOEQ cleared)
};
TrialAnswer trial_node_answer(LineTracerState& s, i64 code, i64& nsrch, Ws w, Ws g);

// The walks of a search over all phases: in the line's direction, then
// reversed, then both ways on another axis, then all of it again with a
// factor ten times larger, twice.
struct SearchWalks {
  bool flipped = false;
  bool switched = false;
  i64 boosts = 0;
};
// The search factor of the first walk.
inline constexpr double kFirstSearchFactor = 0.001;
// Sets the direction, axis and factor of the next walk: the other axis is
// the one before the step axis when `axis_downward`, else the one after.
// False when every walk is done.
bool next_search_walk(LineTracerState& s, SearchWalks& walks, bool axis_downward);

}  // namespace vn
