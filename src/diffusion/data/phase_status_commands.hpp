// Component statuses of an equilibrium by ready-made command lines handed
// to the ROVA-3 one-line command entry, beside the phase statuses of
// zuvo/console/phase_status_lines.hpp.
#pragma once

#include "zuvo/console/phase_status_lines.hpp"
#include "zuvo/equilibrium/condition_by_name.hpp"
#include "support/types.hpp"

namespace vn {

// Enters, one "CHANGE-STATUS COMP" line each, the components of the
// elements of phase iph other than the vacancy; nothing while an error is
// pending, and the lines stop at the first that leaves an error. iw is not
// read.
void dsecfp(i64 iph, Ws iw, Ws rova3, Ws rez, Ws store);

}  // namespace vn
