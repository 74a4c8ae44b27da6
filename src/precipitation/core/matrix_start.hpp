// The matrix before a run: its molar volume, its composition once the
// initial particles have taken their share of the alloy, and the interface
// compositions and mobility data of general-model classes recomputed with
// an energy offset on the precipitate. Also the pieces that the start of a
// run shares with them: the debug lines of a failed alloy equilibrium and
// the storing of the matrix's kinetic matrices into a precipitate record.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// TR word 5 of the class-state record's time record := the matrix phase's
// molar volume at the composition x (NEL reals) from its site fractions at
// the alloy equilibrium. Nothing when the user gave the volume; a failed
// evaluation is cleared and the stored volume kept, so no error is ever
// left.
void calmatvol(i64 state, const double* x, Ws rova3, Ws scratch, Ws rez, Ws w);

// x (NEL reals) := the alloy composition less what the initial particles
// of every class (amount class word 46, composition class words 23 ..)
// take, per mole of the matrix that is left; the alloy composition itself
// when no class has an initial distribution. Changes nothing in w. Initial
// particles that take the whole system leave x as the alloy composition
// with an error pending. The class-state record is not read.
void calinicp(i64 root, i64 state, double* x, Ws w);

// The same once at the start of a run, for the set-up named by workspace
// word 4: the composition goes into the start state's time record, every
// class's initial amount is consumed (set to 0), and with grain growth the
// grain volumes are scaled and TR word 37 set to the matrix amount left.
void inicomp(Ws w);

// caleqwed for every class of growth model 5 whose value in d (one per
// class, in class-chain order from the class-state record `first_state`)
// is negative, with a tenth of its magnitude as the offset.
void calinmob(i64 root, i64 first_state, const double* d, Ws rova3, Ws scratch, Ws rez, Ws w);

// The interface composition of the matrix (class words 3686 ..) and the
// matrix's chemical mobilities and diffusion coefficients (precipitate
// words 274 .. and 674 ..) of the class of the class-state record, from
// the equilibrium of the matrix with its precipitate whose Gibbs energy is
// raised by e J per mole of substitutional atoms. A failed equilibrium is
// cleared; errors of the kinetic data stay pending. The energy addition is
// removed again in every case.
void caleqwed(i64 root, i64 state, double e, Ws rova3, Ws scratch, Ws rez, Ws w);

// e := e times the substitutional atoms per formula unit of the class's
// precipitate phase, which is handed to the current equilibrium as that
// phase's Gibbs-energy addition.
void addengtm(i64 root, i64 state, double& e, Ws rez, Ws rova3, Ws w);

// The lines that follow a failed alloy equilibrium: the heading, then
// "X(i)= value" for each component, each handed to `sink`.
void report_alloy_composition(void (*sink)(std::string_view), std::string_view heading,
                              const double* x, i64 elements);

// False with error 9002 set when the set-up has more elements (20),
// precipitates (10) or classes (60) than the start of a run works with.
bool within_start_limits(i64 root, std::string_view routine, Ws w);

// The matrix's chemical mobilities (getchmob) and diffusion coefficients
// (the user's binary value or getdc) over the independent components, at
// the current equilibrium, stored into precipitate words 274 .. and
// 674 ..: entry (a, b) at (a - 1) NEL + b. Errors stay pending and then
// nothing is stored; more than 20 elements are refused with error 9002.
void store_matrix_kinetics(i64 root, i64 precipitate, i64 matrix, i64 matrix_set, i64 dependent,
                           Ws rova3, Ws rez, Ws w);

}  // namespace vn
