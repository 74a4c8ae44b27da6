// Services that the global minimiser leans on and that are not built yet:
// the constitution improvement of mapping and the result store do nothing,
// and the older grid minimiser is not available. Also the highest phase
// number of the system and the largest number of elements the minimiser
// handles.
#pragma once

#include "support/types.hpp"

namespace vn {

// Most elements the global minimisation handles.
inline constexpr i64 kGlobalMaxElements = 80;

// Highest phase number of the system (0 with none); `unused` is ignored.
i64 nphi(Ws g, i64 unused);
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
