// The showing of SHOW_VALUE, also run by the option that shows values at
// another temperature.
#pragma once

#include <string_view>

#include "support/types.hpp"
#include "zuvo/console/console_call.hpp"

namespace vn {

// Shows the items of the answer (80 characters) on the show-value unit and,
// when that is another unit, on the output unit: a text in double quotes,
// symbols, tables and state variables with wildcards and dot derivatives,
// until an item "NONE" or the end of the answer. With a kept temperature
// the T condition is set back to it after the last item.
CommandEnd show_value_step(Rova3Call& c, std::string_view answer,
                           const double* kept_temperature);

}  // namespace vn
