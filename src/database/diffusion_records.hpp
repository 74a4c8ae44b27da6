// DIFFUSION records and the completion of the mobility data after a
// retrieval: shadow-phase indices in the phase mobility records,
// zero-volume flags and phase classes; NONE records and default volumes;
// the diffusion models of the DIFFUSION texts; the general model forced
// for complex phases; and the removal of all diffusion data read.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Completes the phase mobility records (called first).
void tdbmup(Ws rez);
// NONE records and volumes, then the DIFFUSION texts (called second).
void tdbdfc(Ws rez, Ws diffusion, Ws rova3);
// The general model for complex phases (called third).
void tdbctm(Ws rez, Ws diffusion);
// Every phase without a mobility record gets a NONE record; every phase
// its volume.
void tdbadn(Ws rez, Ws diffusion);
// Removes all diffusion data read from a database.
void delldd(Ws rez);
// Unlinks a phase mobility record from the chain and releases it with its
// sub-records.
void unlink_mobility_record(i64 rec, Ws rez);

// Links ordered and disordered partners and adds NONE records (announced
// unless quiet).
void dadnph(bool quiet, i64 unused, Ws rez);
// True when some species occurs in two different sublattices of the phase.
bool dcicph(i64 phase, i64 unused, Ws rez);
// Compiles the order function text of word `which` (2 or 3) of an ordering
// record. Errors: 1000 " DFORDP: ILLEGAL FUNCTION", 1002 "NO SUCH
// VARIABLE/SYMBOL DEFINED".
void dfordp(i64 ordering, i64 which, Ws rova3, Ws rez);

}  // namespace vn
