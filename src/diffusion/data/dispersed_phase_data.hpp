// Volume fractions of the phases of a region at its grid points. A region
// holds one MATRIX phase (its first phase record) and may hold LAMINAR,
// SPHEROID and 2ND_MATRIX phases, each with a volume fraction at every
// point (phase-record word 5: an array of one real per point, the missing
// value where not yet set). The matrix's fraction is always one minus the
// others'; an array of the matrix record is never read for it.
#pragma once

#include "support/types.hpp"

namespace vn {

// The volume fraction of phase iph, set ics, at grid point ipt among the
// phase records chained from lfirst: the matrix one minus the others
// (a missing value, no array or a point outside it counts 0), any other
// phase its stored value (0 without one); never below 0. Errors 1234
// (routine "DGVFOP"), reported, result 0: lfirst 0 "NO PHASES", no such
// record "PHASE NOT FOUND".
double dgvfop(i64 iph, i64 ics, i64 ipt, i64 lfirst, Ws iw);
// Stores vf as the volume fraction at grid point ipt of the first phase
// record from lfirst of phase iph, set ics, that is not the matrix. Errors
// 1234 (routine "DSVFOP"), reported, nothing stored: lfirst 0 "NO
// PHASES"; no such record "PHASE NOT FOUND"; a record without an array "
// PHASE HAS NO VOLUME FRACTION ARRAY"; ipt outside the array " NO VOLUME
// FRACTION AT THIS POINT".
void dsvfop(i64 iph, i64 ics, i64 ipt, i64 lfirst, double vf, Ws iw);

}  // namespace vn
