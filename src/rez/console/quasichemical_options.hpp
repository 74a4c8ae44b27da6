// The phase-description amendments that switch a liquid to one of the
// quasichemical models: QUASICHEM_IONIC (quasi-species from an ionic
// liquid), QUASICHEM_FACT00 (bond-pair liquid) and QUASICHEM_IRSID (cell
// model), answered from the command line.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Runs the option when `option` abbreviates one of the three for phase
// record rec, reading its answers from line after pos; false (and nothing
// done) for any other option.
bool amend_quasichemical(std::string_view option, std::string_view line, i64& pos, i64 rec,
                         Ws w);

}  // namespace vn
