// What the equilibrium console's experiment modes use of the assessment
// module: the alternate-mode block, the exchange of values with the
// optimising variables, the alternate calculation and the evaluation of
// experiments. Least forms until the assessment module is built: they
// calculate nothing and leave the workspaces as they are.
#pragma once

#include "support/types.hpp"

namespace vn {

// Word 1 the alternate-mode switch (1: every equilibrium in the alternate
// mode); word 2 the count of equilibria calculated in that mode by the
// last COMPUTE_ALL_EQUILIBRIA.
using QbaltBlock = WordBlock<2>;
extern QbaltBlock qbalt;

// Moves values between the optimising variables of the assessment
// workspace and the symbols that import or export them.
void qexter(Ws rova3, Ws assessment);
// Calculates equilibrium record `eq` in the alternate mode; done is
// non-zero when it did. `work` holds 6 reals.
void eqalt(i64 eq, i64& done, double* work, Ws rova3, Ws rez);
// Evaluates the experiments of the current equilibrium: the two sums and
// the third result; work1 and work2 are work arrays.
void qexpcl(i64 mode, double& sum1, double& sum2, double* work1, double* work2, double& result3,
            Ws rova3, Ws rez);

}  // namespace vn
