// Node points of the tie-line tracer: the end of a line at the axis box
// and at a new phase, the store of nodes identified by their potentials,
// and the removal of the start point that would trace an arriving line a
// second time from its other end.
#pragma once

#include <array>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Most potential values of one node (temperature, pressure and the
// chemical potentials of the components).
inline constexpr i64 kNodeValueRoom = 42;

// Codes that the node routines hand back to the tracer.
namespace node_code {
inline constexpr i64 kUnhandled = 500;
inline constexpr i64 kNewSets = 2008;
inline constexpr i64 kNotGlobal = 2009;
}  // namespace node_code

// The global test at a new node: 0 when it passed (or is off), else 2008,
// 2009, or 500 after logging `unhandled` with the code. The error cleared.
i64 node_global_test(std::string_view unhandled, i64* newphl, Ws w, Ws g);
// Writes and sends "Terminating at known equilibrium" and deletes the
// line's start point (the last of list 3).
void terminate_at_known_node(Ws w);
// p := the node values of the current equilibrium (n of them), node := the
// stored node they match, 0 when none; false with an error set.
bool find_node(std::array<double, kNodeValueRoom + 1>& p, i64& n, i64& node, Ws w);

// Ends a line at the axis box. iaxl in: the axis whose limit was passed
// (qaxlim), or N+1 when the tie-line left a box of two composition axes;
// out: 0 when the tracer is to store the line's last point. code out: 0,
// 500, 2008 or 2009. newphl: the tracer's phase list for the global test.
void qlnode(i64& iaxl, i64 nodest, i64 idir, i64* newphl, i64& code, Ws store, Ws w, Ws g);
// Ends a line at the node where phase record newph appears and leaves the
// start points of the lines that leave it. l: the number of the next new
// line of the result store, raised when the node is stored as a line.
void qtipnode(i64 nodest, i64 newph, i64 iax, i64& l, i64 idir, i64* newphl, i64& code, Ws store,
              Ws w, Ws g);
// p := the node values of the current equilibrium, n their number; more
// than nmax gives error 99999 "TOO MANY POTENTIALS" (routine "QMJPOT").
void qmjpot(double* p, i64 nmax, i64& n, Ws w);
// node := the newest stored node whose n values match p within the
// required accuracy, 0 when none; q is work space of n reals.
void qmjmatch(i64& node, const double* p, double* q, i64 n, Ws w);
// Stores p as a new node (node := its record). A node count other than the
// stored one gives error 99999 "WRONG NUMBER OF VALUES AT NODE POINT"
// (routine "QNODE") and stores nothing; a full workspace stores nothing
// and logs "TOO MANY NODES, CANNOT STORE THIS".
void qmjnewnode(i64& node, const double* p, i64 n, Ws w);
// Deletes the start point of node `node` whose stable phases and their
// compositions are those of the current equilibrium; node := -77 when
// there is none.
void qtipdex(i64& node, Ws w, Ws g);
// d := the largest difference of the element mole fractions between phase
// entry e of a stored equilibrium and phase record q of the current
// equilibrium; 2.0 when e keeps no constitution.
void samex(double& d, i64 e, i64 q, Ws w, Ws g);
// Empties the node list of the current equilibrium (a MAP starts with none).
void clear_nodes(Ws w);

}  // namespace vn
