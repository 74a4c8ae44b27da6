// Iteration work records of the phase records of the current equilibrium:
// a matrix record (phase word 9; its word 0 its size) and a chain of vector
// records (phase word 10; words: link, size n + 3, kind, the vector).
#pragma once

#include "support/types.hpp"

namespace vn {

// Species table, constitutions to the Gibbs energy system and the missing
// work records; qcwrec skips phases with status below -2.
void qcwrec(Ws w, Ws g);
void qcwrec1(Ws w, Ws g);
// Releases the work records; qdwrek skips phases with status below -2.
void qdwrek(Ws w);
void qdwrek1(Ws w);
// Does nothing.
void qdwrec(Ws w);

}  // namespace vn
