// The engine's own SET_CONDITION: conditions read from a command line (an
// expression, "=", a value and, when experiments are read, an uncertainty)
// and set in the current equilibrium; the alternate conditions of the
// experiment editor; one condition set from code.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"

namespace vn {

// As native_qbsetc; every condition read is stored and made inactive at
// once, keeping its value.
void qbseta(std::string& line, i64& pos, i64 mode, Ws zw, Ws w);
// Sets the expression (the whole text, or "*" to remove all) equal to the
// value without questions; in modes 2 and 3 an uncertainty is taken after
// the end of the text. pos ends at the end of the text.
void qbstcr(std::string_view expression, i64& pos, i64 mode, double value, Ws zw, Ws w);

}  // namespace vn
