// Mass-conserving remap of one composition profile onto a grid whose ends
// moved over a timestep. The new grid follows the linear displacement
// field of the two ends; the profile is interpolated at the new points,
// smoothed where it bends, and corrected so that its trapezoid amount over
// the interior of the remapped part equals that of the old profile over
// the same span. The grid is split where the displacement vanishes:
// dnewgr remaps the part from point 1 to the split point, dnewgl the part
// from the split point to point n.
#pragma once

#include "support/types.hpp"

namespace vn {

// n points; dl and du the velocities of the two ends in the units of x
// (in/out: when they are equal within the tolerance dnewgr sets du and
// dnewgl sets dl to 0); g the geometry code; ksplit (out) the split index,
// 0 when nothing was remapped before the split was found; x the old,
// strictly increasing coordinates and p the old profile; xn and pn (out)
// the new coordinates and profile; w1 and w2 work space of n reals.
void dnewgr(i64 n, double& dl, double& du, double dt, i64 g, i64& ksplit, const double* x,
            const double* p, double* xn, double* pn, double* w1, double* w2);
void dnewgl(i64 n, double& dl, double& du, double dt, i64 g, i64& ksplit, const double* x,
            const double* p, double* xn, double* pn, double* w1, double* w2);

}  // namespace vn
