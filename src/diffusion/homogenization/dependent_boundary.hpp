// The dependent element's own boundary condition, asked for by the
// diffusion console: by default the dependent element of a boundary only
// balances the other substitutional fluxes; this dialogue stores a flux
// function, or the f, g and N of a potential or activity flux function,
// for it in the utilities settings record.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// side 1 the lower, 2 the upper boundary of cell `cell_number`; options
// the utilities settings record. failure 0 on success (also for a closed
// or gas-interface boundary, where nothing is asked), 1 with the message
// written. Answers are read from line after pos and asked when it is
// exhausted; an input that ends inside a question leaves the stored
// functions as they were.
void enter_bc_for_dependent(std::string& line, i64& pos, i64 side, i64& failure, i64 options,
                            i64 cell_number, Ws iw, Ws rez);

}  // namespace vn
