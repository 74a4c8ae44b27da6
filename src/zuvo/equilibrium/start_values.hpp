// Start values of the equilibrium iteration: temperature and pressure when
// they are free, which phases start stable with which amount, and the site
// fractions of every phase; set automatically, by a dialogue phase by
// phase, for one phase asked for by name, or one value at a time. Every
// question takes its answer from the rest of the command line and prompts
// only when the line is exhausted.
#pragma once

#include <string>

#include "support/types.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"

namespace vn {

// The start-value command. |mode| 3 makes "N" the default of the automatic
// question; a mode above 1 writes the messages.
void qstart(std::string& line, i64& pos, i64 mode, Ws w, Ws g);
// Automatic start values for the equilibrium record eq: unless some phase
// is already stable (or, with |mode| at most 1, enough phases are FIXED),
// every phase gets its default constitution and the best-scored phase (the
// two best with two conditions on normalised totals) starts stable.
void bqtstv(std::string& line, i64& pos, i64 eq, i64 mode, Ws w, Ws g);
// The majors question and the constitution rules for one phase and set:
// the structure is loaded into s and its fractions set; flag -1 asks the
// caller for the site fractions one by one, 0 when the constitution is
// settled; score rates the phase as a start phase.
void bqmajc(std::string& line, i64& pos, i64 phase, i64 set, PhaseStructure& s, i64& flag,
            i64 eq, i64& score, Ws w, Ws g);
// The constitution of one phase asked for by name.
void cqmajc(std::string& line, i64& pos, Ws w, Ws g);
// One question per site fraction of the phase into s (no smaller than the
// smallest site fraction; each sublattice sums to at most 1).
void dqmajc(std::string& line, i64& pos, i64 phase, i64 set, PhaseStructure& s, i64 eq, Ws w,
            Ws g);
// One start value: T (1), P (2), the amount NP (141) or a site fraction Y
// (10) of the phase, set, sublattice and species in indices; 1667 "VALUE
// OUT OF RANGE" (QSETST) for a fraction outside 0 to 1.
void qsetst(i64 code, const i64* indices, double value, Ws w, Ws g);
// Automatic start values without dialogue: qstart answered with the
// current value of each free temperature or pressure and "F", which forces
// automatic start values for every phase. Clears the error state first.
void qbstrt(i64 mode, Ws w, Ws g);

}  // namespace vn
