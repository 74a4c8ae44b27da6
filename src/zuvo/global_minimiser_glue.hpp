// Services of the equilibrium module that the global minimiser leans on:
// translating the conditions into a target composition, the composition of
// the current result, component to element fractions, storing potentials,
// a small linear solver, creating a composition set with its phase record,
// the suspended-element test and the highest phase number. Automatic start
// values only check the degrees of freedom for now; the reassignment of
// composition sets, the constitution improvement of mapping and the
// result store do nothing yet.
#pragma once

#include "support/types.hpp"

namespace vn {

// Most elements the global minimisation handles.
inline constexpr i64 kGlobalMaxElements = 80;

// flag := element `element` has a component record of status 0 (suspended)
// in the current equilibrium; an error finding the equilibrium is left
// pending and the flag stays false.
void iselementsuspended(bool& flag, i64 element, Ws w);
// Highest phase number of the system (0 with none); `unused` is ignored.
i64 nphi(Ws g, i64 unused);
// Target mole fractions of the n components from the conditions T, P, N,
// X(c) and W(c) of the current equilibrium (a component without a
// condition takes the rest when it is the only one); T and P are set in
// REZ. 1313 "TEMPERATURE NOT SET", 1314 "Condition for a component
// missing", 2004 "Condition not supported for global equilibrium" (routine
// "QBZMBV3") for any other condition. code receives the error code (0).
void qbzmbv3(i64& code, double* target, Ws w, Ws g);
// Overall mole fractions of the n components of the current result.
void qbzmbv2(i64& n, double* x, Ws w, Ws g);
// Component fractions into element fractions (elements without the
// vacancy, by element number), normalised to sum 1; 2141 "Problem
// converting component to atomic fractions" or "Number of components
// inconsistent" (routine "QMJBSV2").
void rc2a(double* x, Ws w, Ws g);
// Stores the potentials (divided by RT) as the values of the chemical-
// potential records of the current equilibrium's components 1..n;
// "POTENTIAL inconsistency" when their number differs from n.
void rp3zur(const double* mu, Ws w, Ws g);
// Solves a y = b (a is n x n by columns, kept) with dgesvx; status is its
// INFO; more than 80 components set an error (routine "RX2X").
void rx2x(i64 n, const double* a, double* y, const double* b, i64& status);
// Creates composition set (number of sets + 1) of the phase and its phase
// record after the phase's last record, renews the work records and, when
// give > 0, gives the set the site fractions y and marks its majors.
void qbsncs(i64 phase, i64& set, i64 flag, i64 give, const double* y, Ws w, Ws g);
// Reassigns the stable phases to composition sets: nothing yet.
void qbsacs(i64 unused, Ws w, Ws g);
// Stores the current equilibrium in the result store: nothing yet.
void qsstor(i64 index, i64 a, i64 b, Ws w, Ws w2, Ws g);
// Improves the constitutions of the phase records: nothing yet.
void qbrsph2(double* work, i64 eq, Ws w, Ws g);

}  // namespace vn

namespace vn {

// The older grid and its search, kept by the older driver itself; they are
// not available yet and set an error (code 2016, "Older grid minimiser not
// available").
// Mode 1 builds the grid (count1, count2: capacities of points and
// elements in, numbers out); mode 2 returns the site fractions of point
// count1 (count2 := their number).
void qmjbsv2(i64 mode, i64 equilibrium, const double* tp, i64& count1, i64& count2,
             double* energies, float* molefractions, i64* identifiers, double* fractions,
             i64 mnrgpt, i64& stic, Ws w, Ws g);
void roptim(i64 mode, i64 ng, i64 ne, const double* energies, const float* molefractions,
            const double* target, const i64* identifiers, i64* members, double* amounts,
            i64 mnrgpt, i64 stic, double* potentials, Ws w, Ws g);
void roptst(i64 ne, i64 ng, const float* molefractions, const double* energies,
            const double* potentials, i64& result);
void roptstz(i64& result, i64 ne, i64 ng, const float* molefractions, const double* energies,
             const double* potentials, const i64* identifiers, i64 mnrgpt, i64 stic, Ws w, Ws g);

}  // namespace vn
