// Deleting the records of the diffusion workspace, which are taken and
// released through database/sized_records.hpp. The deletion family
// releases a time-step tree, or one of its sub-trees, in the order the
// tree is built.
#pragma once

#include "database/sized_records.hpp"
#include "support/types.hpp"

namespace vn {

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
