// The central-atom model (excess model code 30): an oxide phase with one
// substitutional sublattice whose constituents come from a fixed list of
// oxides. Setting the model prepares the phase; the Gibbs energy engine then
// takes the phase's whole contribution from gsxmc instead of its parameters.
//
// A phase prepared for the model has phase bit 1 (ideal phase) cleared and
// phase bit kCentralAtomBit set. The flag is a bit of its own so that the
// phase's addition chain (phase word 11) stays as it is: a phase may carry
// fraction limits or other additions as well.
#pragma once

#include "rez/data/data.hpp"
#include "support/types.hpp"
#include "rez/gibbs/outside_services.hpp"

namespace vn {

// Phase status bit (word 12) that marks a phase set up for the model.
inline constexpr i64 kCentralAtomBit = 33;
// Number of oxides the model accepts: SIO2, TIO2, TI2O3, CR2O3, AL2O3,
// FE2O3, CRO, FEO, MNO, MGO, CAO (model constituent numbers 1 to 11).
inline constexpr i64 kCentralAtomOxides = 11;

// The model's set-up of the last phase prepared.
struct CamttBlock {
  // The model constituent number of the i-th constituent of the phase in
  // list order; 0 beyond its constituents.
  WordBlock<40> model_constituent;
};
extern CamttBlock camtt;

// Sets the phase (record pointer) up for the central-atom model when code
// is 30, does nothing otherwise. Errors 7001 (not one sublattice) and 7002
// (a constituent outside the model's list) leave the phase unmarked.
void gscmc(i64 code, i64 rec, Ws w);


}  // namespace vn
