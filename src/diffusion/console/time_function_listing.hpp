// The listing of a piecewise function of the diffusion workspace, range by
// range.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Writes on `unit` the ranges whose first one `place` (a workspace word)
// holds: for each range its interval line (temperature or time interval;
// an infinite high time as " TO *") and "   <name> = <expression>".
// Without a range: " NO FUNCTION ENTERED FOR <name>". dwrtmp is the same
// listing under its second name.
void dwrtms(i64 unit, std::string_view name, i64 place, Ws iw);
void dwrtmp(i64 unit, std::string_view name, i64 place, Ws iw);

// The same listing for a function of the volume fraction of the matrix:
// each range's interval line " FUNCTION FOR <name> IN V_MATRIX INTERVAL
// <low> TO <high>" (" TO *" for a high limit of 1), its expression over
// the variables L<phase><set> and V<phase><set> of every phase and
// composition set (the phase's name up to its first "_"). More than 16
// variables: error 1234 "TOO MANY PHASES FOR THE VARIABLE TABLE"
// (routine "DWRVLS"), nothing written.
void dwrvls(i64 unit, std::string_view name, i64 place, Ws iw, Ws rez);

}  // namespace vn
