// Scratch phase records: a phase record of the diffusion workspace for a
// REZ phase, made on first use outside a simulation (kinetic variables,
// flux evaluations) so that the routines that work on phase records can
// be used there. One record per REZ phase, chained from workspace header
// word 19 and kept; the site and element records follow the phase-record
// layout of a simulation.
#pragma once

#include "support/types.hpp"

namespace vn {

// The post-processor's flag: 1 after dmklap succeeded, 0 after it failed
// or after dchem2 could not read a phase's structure.
struct PstiwkBlock {
  i64 phase_structure_read = 0;
};
extern PstiwkBlock pstiwk;

// The phase structure dmklap reads when it makes a record (as gsphs gives
// it: constituents per sublattice, their species, sites, site fractions
// and the three sums). Callers size the arrays for the system.
struct PhaseStructureOut {
  i64 sublattices = 0;
  i64* counts = nullptr;
  i64* species = nullptr;
  double* sites = nullptr;
  double* fractions = nullptr;
  double* sums = nullptr;
};

// True when the phase's structure fits arrays of the given room (site
// fractions, sublattices); otherwise error 1000 "PHASE TOO LARGE FOR THE
// DIFFUSIVITY BUFFERS" under the routine name given, or the error of the
// structure query.
bool structure_fits(i64 iph, i64 fractions, i64 sublattices, const char* routine, Ws iwg);

// lap := the scratch phase record of iph, made when there is none
// (composition set indy word 5, dependent species indy word 4). Only a new
// record fills nind (the independent constituent fractions: constituents
// of sublattices with several, not the dependent species nor the vacancy)
// and the structure out. No independent fraction: error 1001 "PHASE IS
// STOCHIOMETRIC" (routine "DMKLAP"), lap 0 and nothing left of the record.
void dmklap(i64 iph, i64& lap, const i64* indy, i64& nind, PhaseStructureOut& out, Ws iwp,
            Ws iwg, Ws iwd);

}  // namespace vn
