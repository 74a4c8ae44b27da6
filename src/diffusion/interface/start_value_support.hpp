// Small routines of the interface start-value code: a search in an integer
// array, the usable free space of a record workspace, the element amounts
// of a phase at given site fractions, and the chain of all K-subsets of
// 1..N.
#pragma once

#include "support/types.hpp"

namespace vn {

// The first position i in 1..n with iarr[i-1] = ival; 0 when none.
i64 ioeia(const i64* iarr, i64 ival, i64 n);
// min(2 x the largest free block, the sum of all free blocks) of the
// record workspace iw, in words.
i64 iwfree(Ws iw);
// b[e-1] (80 places) := the amount of element e per formula unit of phase
// iph, composition set ics, at the site fractions y (vacancies add
// nothing).
void dsumyn(i64 iph, i64 ics, const double* y, double* b, Ws lws);
// One record of nsize words per k-subset of 1..n, in lexicographic order,
// the numbers in words ioff..ioff+k-1, each record linked from word inext
// of the one before; lhead the first. work1 and work2 hold k words each.
void dcrcl(i64& lhead, i64 nsize, i64 ioff, i64 inext, i64 k, i64 n, i64* work1, i64* work2,
           Ws iw);

}  // namespace vn
