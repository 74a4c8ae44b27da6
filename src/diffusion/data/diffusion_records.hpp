// Taking, releasing and deleting the records of the diffusion workspace.
// Every record keeps its size in word 0; a release with another size is
// refused. The deletion family releases a time-step tree, or one of its
// sub-trees, in the order the tree is built.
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
// Releases the chain of n-word records from l, linked through word k (k
// below 0: the first record only); l ends as 0.
void delrec(i64& l, i64 n, i64 k, Ws iw);

// The deletion family; rez is needed only for the number of species.
void delets(i64 lts, Ws iw, Ws rez);
void ddcdt(i64 lc, Ws iw, Ws rez);
void ddiar(i64& li, Ws iw, Ws rez);
void ddidt(i64 lr, Ws iw, Ws rez);
void ddrdt(i64 lrg, Ws iw, Ws rez);
void ddpdt(i64 lap, i64 npt, Ws iw, Ws rez);
// The pearlite record of a region record; lrg below 1: error 100
// "ILLEGAL LRG RECORD POINTER" (routine "PEADEL", silent).
void peadel(i64 lrg, Ws iw);
// Releases the arrays of a condition record (not the record).
void ddldnb(i64 lb, Ws iw);
// New zero arrays for nnew entries and the condition type.
void dnwbnd(i64 lb, i64 nnew, i64 type, Ws iw);
// A copy of the condition record at lb with arrays of its own, sized by its
// entries and holding the same values; 0 when the workspace is full.
i64 copy_condition_record(i64 lb, Ws iw);
// Releases the condition record at lb with its arrays; lb ends as 0.
void release_condition_record(i64& lb, Ws iw);
// Deletes a chain of range records and their expression trees.
void ddlrrv(i64& link, Ws iw);
// The same for the chain whose first record is held in word `anchor` of
// IW, which ends as 0; anchor 0 does nothing.
void ddlrrs(i64 anchor, Ws iw);

}  // namespace vn
