// Records that keep their size in word 0, in the REZ workspace (the
// diffusion data a database retrieval adds) and in the diffusion
// workspace: taking, releasing, and releasing a chain. A release with
// another size is refused.
#pragma once

#include "support/types.hpp"

namespace vn {

// Takes a zero record of n words; its address goes into l and n into its
// word 0. A full workspace writes the " DTAKE a:" and " DTAKE b:" lines and
// ends in the fatal stop " FATAL ERROR IN DTAKE" with l = 0.
void dtake(i64& l, i64 n, Ws iw);
// Releases the n-word record at l. Another size in word 0: error 1234
// "INCORRECT SIZE OF RECORD l n" (routine "DRELS", written at once), the
// fatal stop " FATAL ERROR IN DRELS", and nothing is released.
void drels(i64 l, i64 n, Ws iw);
// drels that tells whether the record went: false when it was refused or
// the release left an error.
bool release_record(i64 l, i64 n, Ws iw);
// Releases the chain of n-word records from l, linked through word k (k
// below 0: the first record only); l ends as 0.
void delrec(i64& l, i64 n, i64 k, Ws iw);

}  // namespace vn
