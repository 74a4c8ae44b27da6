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

// The site fractions y at grid point ipt of phase iph, set ics, in the
// region numbered reg (link word 6) of the cell numbered `cell` of time
// step lts, and their u-fractions u (as spy2se gives them; main-record word
// 1 is set to the phase record). Not found (lts 0, no such cell, region,
// phase, or ipt beyond the region's points): error 1234 " PHASE NOT FOUND"
// (routine "DGFFTS"), set silently, nothing read.
void dgffts(i64 lts, i64 cell, i64 reg, i64 iph, i64 ics, i64 ipt, double* y, double* u, Ws iw,
            Ws p3, Ws rez);
// Stores y there; the same search and error.
void dsffts(i64 lts, i64 cell, i64 reg, i64 iph, i64 ics, i64 ipt, const double* y, Ws iw, Ws p3,
            Ws rez);

// The volume fraction at point ipt of a new grid of nnew points (offsets
// in the array record lnewx from the new region's position xoff) of phase
// iph, set ics, interpolated linearly from the old region numbered reg of
// the cell numbered `cell` of time step lts: the end points keep the new
// record's stored value, 0 at the first when the lower boundary moves up
// (vlo > 0) and at the last when the upper one moves down (vhi < 0); those
// boundary rules hold for the old end points inside too, and beyond the
// last old point the last old value holds. lnewp is the phase record of
// the same phase in the new region (the new matrix record when iph is the
// matrix, whose value is one minus the others'). Never below 0. Errors
// 1234 (routine "DGVFIP"), reported, result 0: lnewp 0 "NO PHASES", not
// found "PHASE NOT FOUND".
double dgvfip(i64 lts, i64 cell, i64 reg, i64 iph, i64 ics, i64 ipt, i64 nnew, double vlo,
              double vhi, i64& lnewp, double xoff, i64 lnewx, Ws iw);
// The site fractions y at point ipt of the new grid: at its end points those
// stored in the new record lnewp (laid out for nnew points), inside
// interpolated linearly from the old record; u their fractions of all
// elements (spy2ae; main-record word 1 set to the old record). Not found:
// error 1234 " PHASE NOT FOUND" (routine "DGIFTS"), set silently.
void dgifts(i64 lts, i64 cell, i64 reg, i64 iph, i64 ics, i64 ipt, i64 nnew, double* y, double* u,
            i64 lnewp, double xoff, i64 lnewx, Ws iw, Ws p3, Ws rez);

// res := the amount of element el per unit volume of the region of
// definition record ldef that the spheroids of the previous time step held
// in the parts of the region given up by its boundaries (the lower one
// moving up, the upper one moving down), over the matrix's share there; 0
// when both boundaries rest or move outwards. No current time step: error
// 1234 " NO TIMESTEP" (routine "DCATSP"), set silently, res 0. Grids of
// more than 1000 points: error 1234 " TOO MANY GRID POINTS" (routine
// "DCATSP").
void dcatsp(i64 ldef, i64 el, double& res, Ws p3, Ws rez, Ws iw);

}  // namespace vn
