// Start values of the potential unknowns of the classic sharp-interface
// model, kept in the time step's starting-value record: searched per inner
// interface by the old or the new scheme, then completed for the cell
// boundaries and the outer boundaries with an iterative activity condition.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Fills the undetermined start values of time step lts. isch chooses the
// scheme: 0 or less the new one only; 1 the old one, asking before falling
// back to the new one; 2 or more the old one, falling back without asking.
// cmd (len characters) is the command buffer of every ROVA-3 line and of
// the question; eqn, a5 and a6 go to the schemes unchanged. Errors come
// back reported through the error state; a cancellation sets main-record
// word 93 to 1.
void dchpot(i64 isch, i64 lts, std::string& cmd, i64 eqn, i64 a5, i64 a6, Ws iw, Ws rez, Ws p3,
            Ws ws2, i64 len);
// Releases the interface and potential entries of time step lts whose
// interface no longer exists.
void dchsav(i64 lts, Ws iw);

}  // namespace vn
