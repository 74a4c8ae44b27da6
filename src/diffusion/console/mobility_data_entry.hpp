// Mobility data entry and the questions asked of a phase's diffusion data.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// ENTER_MOBILITY_DATA (mode 2) and AMEND_MOBILITY_DATA (mode 1): one
// kinetic parameter named IDENT(PHASE&SPECIES,CONSTITUENTS;DEGREE) (the
// species may carry "#" and a number), followed by its function or its
// amendment. OQ and OF parameters go to the ordered-part phase
// PHASE@SPECIES, and the first "&" of the line becomes "@". The
// parameter is handed on with the mode plus 10, which the caller's mode
// keeps. Errors (code 1000, routine "DMPINP"): "ILLEGAL IDENTIFIER" for
// an identifier beginning with G, "USE xx(PHASE&SPECIE, ...) SYNTAX"
// without a separator, "NO SUCH DIFFUSING SPECIE, ...", "NO SUCH SPECIE
// MOBILITY" for a species that is no constituent, "PARAMETER TEXT TOO
// LONG" when the parameter does not fit the line; nothing is stored then.
void dmpinp(std::string& line, i64& pos, i64& mode, Ws rez, Ws iw, i64 length);

// True when the phase's diffusion data are dilute, simple or simplistic
// and so name reference species: simplistic data its one species in
// references[0], dilute and simple data one per sublattice, each of
// which must be a constituent of that sublattice (else error 1000 "NO
// SUCH CONSTITUENT", routine "DDILDF", with the result still true).
// False for other data, the array untouched; a phase without diffusion
// data gives false and error 1001 "NO SUCH PHASE".
bool ddildf(i64 phase, i64* references, Ws rez);

}  // namespace vn
