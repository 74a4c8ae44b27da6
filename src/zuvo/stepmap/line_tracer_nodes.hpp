// The node list that the line tracers share: nodes identified by their
// potentials, found, stored and cleared, the global test at a new node,
// and the deletion of the start point of a node that a line arrives at.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "support/error_state.hpp"
#include "support/text.hpp"
#include "support/types.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/line_tracer_state.hpp"
#include "zuvo/stepmap/mapping_step_helpers.hpp"

namespace vn {

// True when the console mode asks for the trace lines of mapping.
bool map_trace_on();
// The last stored point of the current region of the result store, 0 when
// there is none.
i64 last_region_point(Ws store);
// The last phase record of the current equilibrium with the status, 0
// when none.
i64 last_phase_with_status(i64 status, Ws w);

// The moles of atoms per formula unit of phase record rec (an error stays
// set for the caller).
double phase_moles(i64 rec, Ws w, Ws g);

// Runs `tidy` with a pending error put aside, then sets that error again
// when its code is positive, so that the tidying can neither clear nor
// replace it.
template <class F>
void keeping_pending_error(F tidy) {
  i64 kept = 0;
  std::string routine(6, ' ');
  std::string message(80, ' ');
  sg3err(kept, routine, message);
  reserr();
  tidy();
  if (kept > 0) st2err(kept, trim_blanks(routine), trim_blanks(message));
}

// Most potential values of one node (temperature, pressure and the
// chemical potentials of the components).
inline constexpr i64 kNodeValueRoom = 42;

// Codes that the node routines hand back to the tracer.
namespace node_code {
inline constexpr i64 kUnhandled = 500;
using vn::kNewSets;
using vn::kNotGlobal;
}  // namespace node_code

// Where the tracer goes after the search for the node where its phase set
// changes (qtipnps, qtipnps2): step again, a shorter step, the node behind
// the line, the first step failed; none when the current equilibrium is
// the node.
inline std::optional<LineLabel> node_search_answer(i64 code) {
  switch (code) {
    case tracer_code::kAgain:
      return LineLabel::StepLoop;
    case tracer_code::kGiveUp:
      return LineLabel::Rejected;
    case tracer_code::kBehind:
      return LineLabel::Behind;
    case tracer_code::kStartPhase:
      return LineLabel::Failed;
    default:
      return std::nullopt;
  }
}

// The global test at a new node: 0 when it passed (or is off), else 2008,
// 2009, or 500 after logging `unhandled` with the code. The error cleared.
i64 node_global_test(std::string_view unhandled, i64* newphl, Ws w, Ws g);
// Writes " Terminating at known equilibrium" on the output unit and, with
// `send`, sends it to the host.
void write_known_node(bool send);
// Writes and sends "Terminating at known equilibrium" and deletes the
// line's start point (the last of list 3).
void terminate_at_known_node(Ws w);
// p := the node values of the current equilibrium (n of them), node := the
// stored node they match, 0 when none; false with an error set.
bool find_node(std::array<double, kNodeValueRoom + 1>& p, i64& n, i64& node, Ws w);
// p := the node values of the current equilibrium in list order (the
// potentials of temperature, pressure and the chemical potentials), at
// most `room` of them; n their number. False when more were left out.
bool collect_node_values(double* p, i64 room, i64& n, Ws w);
// p := the node values of the current equilibrium, n their number; more
// than nmax gives error 99999 "TOO MANY POTENTIALS" (routine "QMJPOT").
void qmjpot(double* p, i64 nmax, i64& n, Ws w);
// The newest stored node whose n values y match p, |y - p| <= max(1, |p|)
// times the tolerance, 0 when none (or without a saved-equilibria head);
// q := the values of the last node looked at (n reals).
i64 matching_node(const double* p, double* q, i64 n, double tolerance, Ws w);
// node := the newest stored node whose n values match p within the
// required accuracy, 0 when none; q is work space of n reals.
void qmjmatch(i64& node, const double* p, double* q, i64 n, Ws w);
// Stores p as a new node (node := its record). A node count other than the
// stored one gives error 99999 "WRONG NUMBER OF VALUES AT NODE POINT"
// (in the name of `routine`) and stores nothing; a full workspace stores
// nothing and logs "TOO MANY NODES, CANNOT STORE THIS".
void qmjnewnode(i64& node, const double* p, i64 n, Ws w, std::string_view routine = "QNODE");
// The direction code of the start point that a line ending at an axis
// limit lays out (the other start points of a node name the phase record
// whose status they change).
inline constexpr i64 kAxisLimitExit = -1;
// The last axis with a direction (the axis the line stepped), `fallback`
// when none has one.
i64 stepped_axis(i64 fallback, Ws w);
// limit := the limit of axis k that its condition has passed; false with
// an error set, or with "PROBLEM IN SUBROUTINE QLNODE" logged when the
// value lies within the limits.
bool passed_axis_limit(i64 k, double& limit, Ws w, Ws g);
// Puts axis k at the limit and makes its condition the only one that
// moves.
void apply_axis_limit(i64 k, double limit, Ws w, Ws g);
// The point where the line crosses the limit that axis k passed: axis k at
// the limit and the confirmed calculation, which must leave no phase to add
// or remove. After a failure the point is calculated once more from the
// line's last stored point, once per line end (`retried`). False when the
// line ends here: with an error set, or without one when the point failed
// again (the line's start point deleted then).
bool limit_point_calculated(i64 k, bool& retried, Ws store, Ws w, Ws g);
// The point in front of a node stored on the line, the step axis iax
// moving in direction idir again; a line that began at a start point of its
// own (nodest 0) then drops the points of its region. False with an error.
bool store_point_before_node(i64 nodest, i64 iax, i64 idir, Ws store, Ws w, Ws g);
// The phase records that meet at the node that record `changing` makes:
// stable := the last of status 1, zero := the last of status 3 (held at
// zero amount). False with error 99999 "Not a fix and a stable phase !"
// when either is missing or no record makes the node.
bool node_phase_pair(i64 changing, i64& stable, i64& zero, Ws w);
// p, count := the node values of the current equilibrium and node := the
// stored node they match. False when the line ends here: at an error, or at
// a known node, where it terminates (its start point deleted) and, when it
// began at a node (nodest 1), the start point of the known node that would
// trace it again is deleted too, record `entered` (when positive) first
// given status 0. same_status as for delete_node_start_point.
bool node_is_new(std::array<double, kNodeValueRoom + 1>& p, i64& count, i64& node, i64 nodest, bool same_status,
                 i64 entered, Ws w, Ws g);
// The node where a line ends at an axis limit, after the limit point is
// calculated; a line that began at a start point of its own (nodest 0)
// first drops the current region's points. A node already known ends the
// line there (its start point deleted when the line began at a node,
// nodest 1); a new one is stored after the global test (code out: its
// answer, `unhandled` logged with an unhandled one, `passed` written when
// traced) and the line's start point deleted. True, with node := the new
// node, when nodest is 0 and the start point of the line that leaves the
// node is to be laid out. same_status as for delete_node_start_point.
bool new_limit_node(i64 nodest, bool same_status, std::string_view unhandled, std::string_view passed,
                    i64* newphl, i64& code, i64& node, Ws store, Ws w, Ws g);
// Stores the node values p (count of them) as a new node (node := its
// record) and deletes the line's start point. A line that began at a start
// point of its own (nodest 0) is traced again from the node backwards: its
// start point is laid out with the step axis iax in direction -idir and
// phase record rec back at the status it had before the node. False when
// an error stopped it.
bool store_node_and_line_back(const std::array<double, kNodeValueRoom + 1>& p, i64 count, i64& node, i64 nodest,
                              i64 iax, i64 idir, i64 rec, i64 rec_status, Ws w, Ws g);
// Deletes the start point of node `node` whose stable phases and their
// compositions are those of the current equilibrium, and with
// `same_status` whose phase statuses also are; node := -77 when there is
// none.
void delete_node_start_point(i64& node, bool same_status, Ws w, Ws g);
// d := the largest difference of the element mole fractions between phase
// entry e of a stored equilibrium and phase record q of the current
// equilibrium; 2.0 when e keeps no constitution.
void samex(double& d, i64 e, i64 q, Ws w, Ws g);
// Empties the node list of the current equilibrium (a MAP starts with none).
void clear_nodes(Ws w);

}  // namespace vn
