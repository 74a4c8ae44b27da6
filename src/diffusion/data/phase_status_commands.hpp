// Phase and component statuses of an equilibrium by ready-made command
// lines handed to the ROVA-3 one-line command entry.
#pragma once

#include "ips/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

// dsetst and dsphst (phase statuses; a code outside 1 to 4 is refused with
// error 1000 "ILLEGAL PHASE STATUS CODE" and sends nothing) are declared in
// ips/outside_services.hpp. Their status codes:
namespace phstatus {
inline constexpr i64 kFix = 1;
inline constexpr i64 kDormant = 2;
inline constexpr i64 kEntered = 3;
inline constexpr i64 kSuspend = 4;
}  // namespace phstatus

// Enters, one "CHANGE-STATUS COMP" line each, the components of the
// elements of phase iph other than the vacancy; nothing while an error is
// pending, and the lines stop at the first that leaves an error. iw is not
// read.
void dsecfp(i64 iph, Ws iw, Ws rova3, Ws rez, Ws store);

}  // namespace vn
