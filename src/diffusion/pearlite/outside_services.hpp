// Services of the diffusion post-processor that the pearlite code calls:
// the stored site fractions of a phase at a grid point and the quantities
// built on them. Declared here, once, so that no file of the pearlite code
// includes a header of a folder above it; the owner's header includes
// this one.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// The state-variable descriptor: twelve words, word k at index k of an
// array of kWords + 1 places (index 0 not used).
namespace stvdesc {
inline constexpr i64 kWords = 12;
inline constexpr i64 kPhase = 1;      // -1 or -100: all phases
inline constexpr i64 kSet = 2;        // composition set
inline constexpr i64 kComponent = 3;  // element or constituent
inline constexpr i64 kSublattice = 4;
inline constexpr i64 kPoint = 5;  // grid point, filled in by the evaluator
inline constexpr i64 kReference = 6;
inline constexpr i64 kUnit = 7;
}  // namespace stvdesc

// Variable codes of X and W of a component in a phase.
namespace stvcode {
inline constexpr i64 kMoleFraction = 106;
inline constexpr i64 kMassFraction = 117;
}  // namespace stvcode

// Post-processor quantities (diffusion/post/post_processor_quantities.cpp).
// The first region record of the post-processor's current cell in time
// step lts; no such cell: 0 and error 1000 "FATAL ERROR IN IGTPFI. NO SUCH
// CELL" (routine "IGTPFI").
i64 igtpfi(i64 lts, Ws iw);

// yf = the site fractions (constituent order) of phase record lap at grid
// point `point`, read through its constituent records; yf[0] is "none"
// (-1E-36) when the record holds none there.
void rtvyfr(i64 lap, i64 point, double* yf, Ws iw, Ws rez);

// The u-fraction of element iel in phase iph at the site fractions yf
// (phase record lap, read for nothing else than a check that it is given).
void cnv2uf(i64 lap, i64 iph, i64 iel, const double* yf, double& value, Ws rez, Ws p3);

// The value of the state variable of code `code` and descriptor desc at
// grid point desc[5] of time step lts, lap the first phase record of the
// region, from the phases' constitutions as the caller has set them (the
// caller loads the grid point's or an interface's site fractions first);
// the missing-value marker (-1E-36) when it cannot be formed
// (diffusion/post/state_variable_values.hpp). A pending error is cleared
// on entry and told (" ERROR RESET ON ENTRY TO ROUTINE STVCAL").
void stvcal(i64 lap, i64 lts, i64 code, const i64* desc, double& value, Ws rez, Ws iw, Ws p3);

// The state variable of the question "State variable: " (default "NONE")
// on the command line, pos the last character read (0: none), parsed into
// the variable code and the descriptor (diffusion/post/
// state_variable_parsing.hpp, stvfnd). When the line holds the answer, pos
// moves past the parsed text only, so that the caller may read what
// follows it (such as a derivative).
void stvprs(std::string& line, i64& pos, i64& code, i64* desc, Ws rez, Ws p3);

}  // namespace vn
