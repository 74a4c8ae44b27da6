// Look-ups in the diffusion data that a database retrieval keeps with the
// thermodynamic data (REZ header word 35): the phase diffusion (LDD)
// records and their data types, and the order functions as text (the phase
// names with the mobility pseudo-phases left out: rez/data/phase_queries.hpp).
#pragma once

#include <string>
#include <string_view>

#include "database/mobility_parameters.hpp"
#include "database/database.hpp"
#include "support/record_chain.hpp"
#include "support/types.hpp"
#include "rez/data/phase_queries.hpp"

namespace vn {

// The phase diffusion (LDD) records, chained from the diffusion-data
// record through mobrec::kNext.
using PhaseMobilityRecord = LinkedThrough<mobrec::kNext>;

// True with the LDD record of REZ phase iph in ldd. False, with the error
// set silently: "No diffusion data" (DMCALC) without the header, "NO
// DIFFUSION DATA RECORD" (DFDDPH) and ldd = NONE when the phase has none.
bool dfddph(i64 iph, i64& ldd, Ws iw);
// The data type (LDD word 6) of the phase, -1 when it has no LDD record
// (the error of dfddph stays set).
i64 igpmod(i64 iph, Ws iw);
// Data type 3 (NONE) / 5 (SIMPLISTIC). A phase without LDD record is the
// fatal stop "DCIDN: LDD=0" / "NO LDD RECORD FOR THIS PHASE IN DCIDS" and
// false.
bool dcidn(i64 iph, Ws iw);
bool dcids(i64 iph, Ws iw);
// The Q (ifun 2) or F (ifun 3) function of the ordering record ord as a
// line "Q_ORDER_FUNCTION = ..." on unit lun, or into text when lun is
// negative. A compiled function without root: the fatal stop
// " WRTOFU : LROT=0".
void wrtofu(std::string& text, i64 lun, i64 ord, i64 ifun, Ws iw);

}  // namespace vn
