// Public declarations of the diffusion module.
#pragma once

#include "support/support.hpp"

namespace vn {

// Sum of squares of the Powell solver's latest evaluation (the best one when
// it ends by restoring the best point); the interface solver sets it first.
struct Vokcm5Block {
  double sum_of_squares = 0.0;
};
extern Vokcm5Block vokcm5;

// Set by the abort routine of the nonlinear-equation driver's message
// package when a message is fatal; the interface solver clears it before a
// solve and treats a non-zero value as a failed solution.
struct SnserrBlock {
  i64 code = 0;
};
extern SnserrBlock snserr;

// Debug settings of the diffusion module: word 1 the debug level (0 to 4).
using VokdbgBlock = WordBlock<2>;
extern VokdbgBlock vokdbg;

// Caches of the diffusion side that a changed REZ workspace invalidates:
// word 3 of dpst the key of the last phase look-up, dcgsph the phase key of
// the cached constitution (0 forces a new look-up or calculation).
using DpstBlock = WordBlock<3>;
extern DpstBlock dpst;
using DcgsphBlock = WordBlock<1>;
extern DcgsphBlock dcgsph;

}  // namespace vn
#include "diffusion/diffusion_services.hpp"
#include "diffusion/diffusion_setup.hpp"
#include "diffusion/external_variables.hpp"
#include "diffusion/fatal_stop.hpp"
#include "diffusion/phase_lookup.hpp"
#include "diffusion/u_fraction_services.hpp"
