// Small utilities over the element list and the precipitate chain of a
// set-up: zeroing real arrays, the zero-volume (interstitial) flags of the
// elements, and the position of a precipitate in its chain.
#pragma once

#include "support/types.hpp"

namespace vn {

// n reals := 0 (nothing for n <= 0); n by m reals := 0.
void iniarray(i64 n, double* array);
void iniarr2d(i64 n, i64 m, double* array);
// Every element's zero-volume flag from the diffusion data of the REZ
// workspace: 1 for a zero-volume element, else 0.
void setzer(i64 root, Ws rez, Ws w);
// The element numbers of the zero-volume elements (fnumz) or of the others
// (fnumsub) in list order, and their count. A list shorter than NEL writes
// "ERROR IN FNUMZ, LELPOI EQUAL TO ZERO" and returns the count so far.
void fnumz(i64 root, i64* list, i64& count, Ws w);
void fnumsub(i64 root, i64* list, i64& count, Ws w);
// True (a logical word) when at least one element is zero-volume.
i64 hasspecl(i64 root, Ws w);
// True when the element at list position k of the set-up named by
// workspace word 4 is zero-volume.
i64 iszerovl(i64 k, Ws w);
// The position of the precipitate in the chain (at most condition word 17
// steps); 1 when it is not found.
i64 indexlpi(i64 root, i64 precipitate, Ws w);

}  // namespace vn
