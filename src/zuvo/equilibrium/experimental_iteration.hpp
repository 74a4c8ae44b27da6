// The experimental iteration pass, selected by bit 15 of header word 7: it
// differs from the standard pass in how a phase is chosen for addition.
// Every phase record outside the phase set carries an add mark, the number
// of consecutive iterations of the pass in which its driving force was
// positive; when the pass decides to add a phase it chooses among all
// marked records the one whose addition leaves the smallest driving force
// of the others, and returns it at once. The mark is kept in phase word 12
// (word 13 holds the feature block).
#pragma once

#include "support/types.hpp"

namespace vn {

// Phase word that holds the add mark.
inline constexpr i64 kAddMarkWord = 12;
// One pass; arguments as the standard pass.
void qthiss_experimental(i64 interval, i64& counter, i64& flag, i64& add, i64& remove, Ws w,
                         Ws g);
// Driving forces of the phase records and their add marks; result 1 when
// some status-0 record has a positive force above the tolerance, else 0.
void qptest_experimental(i64& result, Ws w, Ws g);
// Among the status-0 records of the equilibrium record that are not within
// 0.02 of a stable set of the same phase, the one with the largest driving
// force (the first on ties); 0 and 0.0 when there is none.
void findlargestforce(i64 eq, i64& record, double& dg, Ws w, Ws g);
// The marked phase whose tentative addition leaves the smallest largest
// force among the others; with no room in the phase set, the status-0
// record with the largest stored force. 0 when none.
void findbestphasetoadd(i64& record, Ws w, Ws g);
// Number of status-0 records with a mark and the largest mark.
void isaddphase(i64& count, i64& largest, Ws w);
// Clears the marks of the current equilibrium's phase records.
void clearaddphase(Ws w);

}  // namespace vn
