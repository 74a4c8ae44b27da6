// Phase-region labels through the host: on a diagram mapped with two
// axes, the phases stable at a point given in diagram coordinates, as a
// text for the host or as a label of DIRI's work area. The point's axis
// values become conditions for the calculation; both axis conditions are
// inactive again whichever way a routine ends.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Whether labels can be placed on the current diagram (1, else 0), with
// the reason in the host's text (cut one short of it, then a NUL), from
// the axes collected last. Always 0.
i64 cfialp(i64& possible, std::string& message);
// True (-1) when the current diagram allows no labels: not two axes, a
// diagram axis missing or the X axis not a variable a label can take.
i64 cfp3cl();
// The label text at (x, y), NUL-terminated in the host's text: 0, 1234
// (not two axes, a diagram axis missing), 7777 (an axis a label cannot
// take) or 1235 (the point outside the valid region or not calculated).
i64 cfp3gp(double x, double y, std::string& label);
// The label at (x, y) appended to DIRI's label list: 0, 1234, 7777 or the
// code of the failure (a point outside the valid region gives 0 with the
// error pending).
i64 cfp3al(double x, double y);

}  // namespace vn
