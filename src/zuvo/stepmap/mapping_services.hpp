// Small services around mapping that hosts and tracers call: default
// initial equilibria for a two-axis diagram, the present phases as one text,
// a one-term condition setter, and checks of the current equilibrium (new
// phases from the global minimisation, changes along an axis, all phases
// stoichiometric, a sudden drop of the potentials, the stable phase a new
// phase replaces). Errors go through the error state.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Adds eight initial equilibria at four points of a two-axis diagram (axis
// values at 1 %/1 %, 90 %/0 %, 5 %/90 % and 90 %/90 % of the axis ranges,
// directions 1 and 2, 2 and -1, -2 and 1, -1 and -2). A point whose
// calculation fails is left out. Other than two axes: 1404 "ADD WITH
// DEFAULT DIRECTION ALLOWED WITH 2 AXIS ONLY" (QBADI), silent.
void qbadi(Ws w, Ws g);

// The phases with a positive status in the current equilibrium: their
// number, and their names (with "#" and the set number above set 1)
// separated by one blank, ended by a NUL, written into text within its
// `length` characters. An error of the name look-up ends the walk.
void qmbphases(i64& count, std::string& text, Ws w, Ws g, i64 length);

// Sets the condition code(indices) = value, one term with factor 1.0; mode
// 0 makes it active with the value, -1 enters it switched off.
void qqcond(i64 code, const i64* indices, double value, i64 mode, Ws w, Ws g);

// Lets the global minimisation bring in new phases, recalculating after
// each phase it adds, until it accepts the result or fails. rec returns the
// last phase record it proposed. Global minimisation off: 2005 "GLOBAL
// MINIMIZATION TURNED OFF" (QBSCNNP), silent.
void qbscnnp(i64 unused, i64& rec, Ws w, Ws g);

// Watches the present phases along an axis. Mode 1 or less records the
// present phase records, their site fractions and T. Mode 2 or more: 1360
// "PHASE SET CHANGE ALONG AN AXIS" (QMBAXC) when another record stands at
// a recorded position; flag 1 when a site fraction changed or T rose
// (nothing recorded then); else flag 0 and the values are recorded. At
// most 5 records and 200 site fractions.
void qmbcsc(i64& flag, i64 mode, i64 unused1, i64 unused2, i64 unused3, Ws w, Ws g);

// flag 1 when no present phase has a sublattice with more than one
// constituent, else 0.
void qmstoich(i64& flag, Ws w);

// Watches the potentials of the current equilibrium for a sudden drop: with
// count 3 or more, flag 1 when the lowest potential (below -10) lies more
// than 5 under every other and rose by more than 1 since the last call.
// The potentials are kept for the next call in every case.
void qmjpotcheck(i64& flag, i64 count, Ws w);

// The one stable or fixed phase record that the new phase record `lph`
// replaces: the record that can be set aside with `lph` held at zero
// amount, all else equal. 0 when no single record qualifies. The workspace
// is left as it was found.
void qmjstable(i64& out, i64 lph, Ws w, Ws g);

// Hooks without effect, kept for the hosts that call them.
void qbtdca(Ws w, Ws g);
void qbtdc1(i64 rec, Ws w, Ws g);
void qmbclcc(Ws w, Ws g);
void qisnode(Ws w, Ws g);
// Keeps a copy of the error state (routine and message) and does nothing
// else.
void qmjtipnps();

// Forgets what qmbcsc and qmjpotcheck recorded (as at load).
void reset_mapping_watches();

}  // namespace vn
