// The help of the post-processor's axis question while Scheil results are
// shown: the Scheil plot variables, their names right-aligned so that the
// dashes stand in one column.
#pragma once

#include <string>
#include <string_view>

namespace vn {

// The Scheil plot variables on the output unit; the prompt and the rest of
// the line are not read.
void scheil_plot_info(std::string_view prompt, std::string& rest);

}  // namespace vn
