// The SCHEIL module's command monitor `scheil_mon`: it keeps the settings
// of a Scheil solidification run, and START_WIZARD asks the run's last
// questions, chooses the liquid, gas and primary phases, runs `newsch` and
// draws the result through DIRI's one-line entry before handing over to
// the interactive DIRI monitor.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// next_module: -1 on EXIT, 0 on BACK, the module chosen by GOTO_MODULE.
// names/count: the host's module table (texts of name_length characters).
// a goes only to the system-definition hook; b, c and d are handed
// unchanged to `newsch` and the DIRI entries (c and d are DIRI's post and
// console arrays, b the run's further workspace).
void scheil_mon(i64& next_module, const std::string* names, i64 count, Ws a, Ws b, Ws rova3,
                Ws rez, Ws c, Ws d, i64 name_length);

}  // namespace vn
