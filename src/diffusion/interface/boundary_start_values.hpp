// Start values of the potential unknowns at the outer boundaries with an
// iterative activity condition and at the right ends of the cells: a
// series of ROVA-3 equilibria of the phase touching the place, each with a
// window of its site fractions fixed at their current values, averaged.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Outer boundary iside (0 left, 1 right) of every cell of time step lts;
// nc the number of diffusion components. Out: n values, icarr[0..n-1]
// their elements and rmuval[0..n-1] in the kind of main-record word 72
// (both 80 places). A value no window equilibrium gave is the missing
// marker -1e-36. cmd is the caller's command buffer. Errors come back
// through the error state with n 0.
void dchapt(i64 lts, i64 iside, i64 nc, std::string& cmd, i64& n, i64* icarr, double* rmuval, Ws iw,
            Ws rez, Ws p3, Ws ws2);
// The same for the right end of every cell: potentials of the elements
// less that of the reference element (main-record word 87) for elements
// that are not zero-volume, in J/mol.
void dchcpt(i64 lts, i64 nc, std::string& cmd, i64& n, i64* icarr, double* rmuval, Ws iw, Ws rez,
            Ws p3, Ws ws2);

}  // namespace vn
