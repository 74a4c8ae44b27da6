// The derived chains of a phase record (element records, short element
// records, site records), their look-ups, and the global list of cells'
// boundary-condition records.
#pragma once

#include "support/types.hpp"

namespace vn {

// Element-record chain at phase-record word 17; iref the reference element
// (0 or below for none). lap below 1: the fatal stop "DCRLCI: LAP=0".
void dcrlci(i64 lap, i64 iref, Ws iw, Ws rez);
// Short element-record chain at phase-record word 18; the fatal stop
// "DCRLEI: LAP=0".
void dcrlei(i64 lap, i64 iref, Ws iw, Ws rez);
// Site-record chain from the link word at index `link` of iw (the caller
// passes lap + 7), from the structure in varges1/varges2. base: the
// site-fraction array of the phase record (0 for none) of npt points;
// species: the constituent species in varges2 order; iel: the element
// whose own species is not independent. sum: substitutional sites per
// formula unit; ratio[i-1]: sites of sublattice i over sum.
void dcrlsr(i64 link, i64 base, i64 npt, double& sum, double* ratio, const i64* species, i64 iel,
            Ws iw, Ws rez);
// Boundary-condition record of the cell `key` in the global list, made
// when missing / 0 when missing.
i64 idgalb(i64 key, Ws iw);
i64 idglbc(i64 key, Ws iw);
// Running number (element-record word 11) / position among the
// independent elements of iel in lap; lrec its element record. Not found:
// lrec 0 and NONE.
i64 idxcmp(i64 lap, i64& lrec, i64 iel, Ws iw);
i64 ixccmp(i64 lap, i64& lrec, i64 iel, Ws iw);

}  // namespace vn
